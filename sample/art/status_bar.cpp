// The status bar's pictures: the three bars, big digits, weapons in their seven states, ammunition, armour,
// items, sigils and the player's faces.
#include <string>

#include "art/art.h"
#include "art/canvas.h"
#include "art/font.h"
#include "art/palette.h"

namespace {

// Pictures are drawn in full colours taken from the palette; they turn into indices only when
// AddLump converts the finished canvas.
ArtColour Shade(ArtRamp ramp, int level) {
    return Canvas_Rgb(Art_Shade(ramp, level));
}

// Icons keep flat colours; only the bars' gradients are dithered.
void AddLump(SampleBuild& build, const std::string& name, const ArtCanvas& c, bool dither = false) {
    // The name must be new, in lower case and at most 16 characters long, or Sample_AddLump
    // throws.
    Sample_AddLump(build, kit::WadPictureLump(name, Canvas_Indexed(c, false, dither)));
}

// A recess in the bar where a number or icon sits.
void Recess(ArtCanvas& c, int x, int y, int w, int h) {
    // The fill covers the whole rectangle, so it has to come before the bevel. The darker shade
    // goes first here and the brighter one first in BarBase, which makes this sunken and the bar
    // raised.
    Canvas_Fill(c, x, y, w, h, Shade(RAMP_SLATE, 1));
    Canvas_Bevel(c, x, y, w, h, Shade(RAMP_SLATE, 0), Shade(RAMP_SLATE, 5));
}

// The common background of the three bars. Each step paints over the one before: the grain
// roughens the gradient, and the bevel comes last to keep its edges clean of grain.
ArtCanvas BarBase() {
    ArtCanvas c = Canvas_Make(320, 24, {});
    Canvas_VerticalGradient(c, 0, 0, 320, 24, Shade(RAMP_SLATE, 6), Shade(RAMP_SLATE, 3));
    Canvas_Grain(c, 0, 0, 320, 24, 3, 31);
    Canvas_Bevel(c, 0, 0, 320, 24, Shade(RAMP_BRONZE, 8), Shade(RAMP_BRONZE, 3));
    return c;
}

// The main row: armour icon and number, face, health, ammunition icon and number.
ArtCanvas MainBar() {
    ArtCanvas c = BarBase();
    // The four recesses span x 24-97, 111-136, 136-209 and 248-318. The second and third share
    // column 136, where the later one wins.
    Recess(c, 24, 1, 74, 22);
    Recess(c, 111, 0, 26, 24);
    Recess(c, 136, 1, 74, 22);
    Recess(c, 248, 1, 71, 22);
    for (int x : {104, 216}) {
        // Canvas_Ring takes its centre and radii in half pixels, so 2 * x, 24 is the point x, 12,
        // halfway down the bar. The studs at 104 and 216 sit in the gaps between recesses, and the
        // single bright pixel up and left of the centre is their highlight.
        Canvas_Ring(c, 2 * x, 24, 0, 5, Shade(RAMP_BRONZE, 10));
        Canvas_Blend(c, x - 1, 11, Shade(RAMP_BRONZE, 14));
    }
    return c;
}

// The inventory row: seven weapon slots, four ammunition counters, item and sigil slots.
ArtCanvas InventoryBar() {
    ArtCanvas c = BarBase();
    // The slots repeat every 24 pixels, the width of a weapon picture; the last one covers x
    // 145-166. They fill the lower 16 rows, and the counters the 8 rows above.
    for (int i = 0; i < 7; ++i) Recess(c, 24 * i + 1, 8, 22, 16);
    for (int i = 0; i < 4; ++i) Recess(c, 8 + 48 * i, 0, 28, 8);
    // 96 pixels hold the six item pictures of 16, and the 32 after them the four sigils of 8.
    Recess(c, 192, 8, 96, 16);
    Recess(c, 288, 8, 32, 16);
    return c;
}

ArtCanvas ScoreBar() {
    ArtCanvas c = BarBase();
    Recess(c, 4, 2, 312, 20);
    return c;
}

// Big digits: colour 0 in bronze, colour 1 (low values) in red.
ArtCanvas BigCharacter(char ch, int width, bool low) {
    // Starts fully transparent, so the bar shows around the glyph. Digits and minus signs are made
    // 24 wide, the colon and slash 16.
    ArtCanvas c = Canvas_Make(width, 24, {}, false);
    const ArtColour top = low ? Shade(RAMP_BLOOD, 13) : Shade(RAMP_GOLD, 14);
    const ArtColour bottom = low ? Shade(RAMP_BLOOD, 6) : Shade(RAMP_BRONZE, 6);
    // Measuring and drawing must get the same size, 3, or the glyph would no longer be centred.
    Font_DrawTitle(c, (width - Font_TitleWidth(std::string(1, ch), 3)) / 2 + 1, 0, std::string(1, ch), 3, top, bottom);
    return c;
}

// The seven weapon slots, drawn side on, pointing right, in 24 x 16. The game has the first two.
void DrawWeapon(ArtCanvas& c, int weapon, ArtColour metal, ArtColour dark, ArtColour accent) {
    // The case numbers follow the order of `weapons` in Art_AddStatusBar, and the last slot, 6,
    // takes the default. Later shapes cover earlier ones, so the order of the calls within a case
    // matters. The caller supplies the colours, which lets one drawing serve all seven rows.
    switch (weapon) {
        case 0:  // pulse rifle: a slim body with three coils
            Canvas_Fill(c, 3, 6, 19, 2, metal);
            for (int x = 8; x < 18; x += 4) Canvas_Fill(c, x, 4, 2, 2, accent);
            Canvas_Fill(c, 5, 8, 3, 5, dark);
            break;
        case 1:  // ember launcher: a wide tube with a glowing mouth
            Canvas_Fill(c, 3, 4, 17, 6, dark);
            Canvas_Fill(c, 3, 4, 17, 1, metal);
            // Two thirds of the way from the accent to orange, so the mouth stays warm although
            // the accent changes with the row.
            Canvas_Fill(c, 20, 4, 2, 6, Canvas_Mix(accent, {255, 140, 40}, 2, 3));
            Canvas_Fill(c, 7, 10, 3, 4, dark);
            break;
        case 2:  // spiker: a drum and a short barrel
            Canvas_Fill(c, 4, 6, 17, 2, metal);
            Canvas_Ring(c, 18, 18, 0, 9, accent);
            Canvas_Fill(c, 4, 10, 3, 4, dark);
            break;
        case 3:  // heavy spiker: two drums
            Canvas_Fill(c, 3, 5, 18, 3, metal);
            Canvas_Ring(c, 14, 18, 0, 8, accent);
            Canvas_Ring(c, 28, 18, 0, 8, accent);
            Canvas_Fill(c, 3, 10, 3, 4, dark);
            break;
        case 4:  // launcher: a wide tube
            Canvas_Fill(c, 3, 4, 18, 6, metal);
            Canvas_Fill(c, 19, 3, 3, 8, dark);
            Canvas_Fill(c, 8, 10, 3, 4, dark);
            break;
        case 5:  // twin launcher
            Canvas_Fill(c, 2, 2, 18, 5, metal);
            Canvas_Fill(c, 2, 8, 18, 5, metal);
            // Drawn last, this joins both tubes: they end at x 19, where it starts, and it spans
            // their full height and the gap between them.
            Canvas_Fill(c, 19, 1, 3, 13, dark);
            break;
        default:  // arc caster: a coil between two prongs
            Canvas_Fill(c, 3, 7, 12, 3, dark);
            for (int x = 6; x < 15; x += 2) Canvas_Fill(c, x, 5, 1, 7, accent);
            Canvas_Fill(c, 15, 4, 7, 1, metal);
            Canvas_Fill(c, 15, 12, 7, 1, metal);
            break;
    }
}

// Row 0 plain, 1 selected, 2-6 the fading flash of a new pickup.
ArtCanvas WeaponPicture(int weapon, int row) {
    // The background is opaque and fills the slot, unlike the ammunition and item icons, which
    // start transparent.
    ArtCanvas c = Canvas_Make(24, 16, Shade(RAMP_SLATE, 1));
    if (row == 1) Canvas_VerticalGradient(c, 0, 0, 24, 16, Shade(RAMP_GOLD, 6), Shade(RAMP_GOLD, 3));
    if (row >= 2) {
        const int flash = 7 - row;  // 5 at the pickup, fading to 1
        // Row 2 is 5/7 of the way to the pale flash colour and row 6 is 1/7, so the last flash is
        // already close to the plain background.
        Canvas_Fill(c, 0, 0, 24, 16, Canvas_Mix(Shade(RAMP_SLATE, 1), {255, 240, 200}, flash, 7));
    }
    // Only the plain row uses the dull colours; the selected row and all flash rows share the
    // bright set.
    const ArtColour metal = row == 0 ? Shade(RAMP_SLATE, 9) : Shade(RAMP_GREY, 14);
    const ArtColour dark = row == 0 ? Shade(RAMP_BRONZE, 5) : Shade(RAMP_BRONZE, 8);
    const ArtColour accent = row == 0 ? Shade(RAMP_TEAL, 7) : Shade(RAMP_ICE, 11);
    DrawWeapon(c, weapon, metal, dark, accent);
    // The frame goes on after the weapon, so that no shape can cover the slot's edge.
    Canvas_Bevel(c, 0, 0, 24, 16, row == 1 ? Shade(RAMP_GOLD, 12) : Shade(RAMP_SLATE, 6), Shade(RAMP_SLATE, 0));
    return c;
}

ArtCanvas AmmoPicture(int kind) {
    ArtCanvas c = Canvas_Make(24, 24, {}, false);
    switch (kind) {
        case 0:  // shells
            // Two shells, at x 5-10 and 13-18. The lighter strip lies over the left third of the
            // body, and the gold base joins on below at row 16.
            for (int x : {5, 13}) {
                Canvas_Fill(c, x, 5, 6, 11, Shade(RAMP_BLOOD, 8));
                Canvas_Fill(c, x, 5, 2, 11, Shade(RAMP_BLOOD, 11));
                Canvas_Fill(c, x, 16, 6, 4, Shade(RAMP_GOLD, 11));
            }
            break;
        case 1:  // spikes
            for (int i = 0; i < 5; ++i) {
                Canvas_Fill(c, 3 + 4 * i, 6, 2, 13, Shade(RAMP_SLATE, 11));
                // Two single pixels, one column and one row apart, give each spike a slanted tip
                // above its shaft, which starts at row 6.
                Canvas_Blend(c, 3 + 4 * i, 4, Shade(RAMP_SLATE, 13));
                Canvas_Blend(c, 4 + 4 * i, 5, Shade(RAMP_SLATE, 13));
            }
            Canvas_Fill(c, 2, 12, 20, 3, Shade(RAMP_BRONZE, 7));
            break;
        case 2:  // shell of the launcher
            // A disc of radius 5 around 12, 6. The body drawn next starts at row 6 and hides the
            // lower half, leaving a round nose.
            Canvas_Ring(c, 24, 12, 0, 10, Shade(RAMP_BLOOD, 10));
            Canvas_Fill(c, 7, 6, 10, 12, Shade(RAMP_SLATE, 9));
            Canvas_Fill(c, 7, 6, 3, 12, Shade(RAMP_SLATE, 12));
            Canvas_Fill(c, 5, 18, 14, 3, Shade(RAMP_BRONZE, 8));
            break;
        default:  // cell
            Canvas_Fill(c, 4, 4, 16, 17, Shade(RAMP_SLATE, 6));
            Canvas_Fill(c, 9, 2, 6, 2, Shade(RAMP_SLATE, 10));
            Canvas_Fill(c, 6, 7, 12, 12, Shade(RAMP_ICE, 10));
            Canvas_Fill(c, 8, 9, 3, 8, Shade(RAMP_ICE, 14));
            break;
    }
    return c;
}

// A breastplate in the armour's colour.
ArtCanvas ArmourPicture(ArtRamp ramp) {
    ArtCanvas c = Canvas_Make(24, 24, {}, false);
    for (int y = 2; y < 22; ++y) {
        // Half the plate's width: 10 down to row 14, then one less per row, so row 15 is 18 wide
        // and row 21 only 6.
        const int half = y < 15 ? 10 : 10 - (y - 14);
        Canvas_Fill(c, 12 - half, y, 2 * half, 1, Canvas_Mix(Shade(ramp, 13), Shade(ramp, 5), y, 21));
    }
    // Cuts a V that is 12 wide at row 2 and 2 wide at row 7. It must follow the body, which it
    // cuts into; the top row clears x 6-17, exactly what the shoulder plates at 2-5 and 18-21
    // leave free.
    for (int y = 2; y < 8; ++y) Canvas_Clear(c, 12 - (8 - y), y, 2 * (8 - y), 1);  // the neck
    Canvas_Fill(c, 2, 2, 4, 4, Shade(ramp, 14));                                   // shoulder plates
    Canvas_Fill(c, 18, 2, 4, 4, Shade(ramp, 14));
    Canvas_Fill(c, 11, 9, 2, 11, Shade(ramp, 3));
    return c;
}

ArtCanvas ItemPicture(int item) {
    ArtCanvas c = Canvas_Make(16, 16, {}, false);
    switch (item) {
        case 0:
        case 1: {  // keys: iron and gold
            // Both keys share one drawing and differ only in their ramp.
            const ArtRamp ramp = item == 0 ? RAMP_ICE : RAMP_GOLD;
            Canvas_Ring(c, 10, 10, 3, 8, Shade(ramp, 12));
            Canvas_Fill(c, 8, 4, 7, 2, Shade(ramp, 11));
            Canvas_Fill(c, 12, 6, 2, 3, Shade(ramp, 9));
            Canvas_Fill(c, 9, 6, 1, 2, Shade(ramp, 9));
            break;
        }
        case 2:  // veil: an eye
            Canvas_Ring(c, 16, 16, 0, 13, Shade(RAMP_VIOLET, 9));
            Canvas_Ring(c, 16, 16, 0, 6, Shade(RAMP_VIOLET, 14));
            Canvas_Ring(c, 16, 16, 0, 3, {10, 0, 20});
            // Clearing the top and bottom four rows after the discs are drawn cuts them down to
            // rows 4-11, which gives the eye its flat, wide shape.
            Canvas_Clear(c, 0, 0, 16, 4);
            Canvas_Clear(c, 0, 12, 16, 4);
            break;
        case 3:  // ward: a glowing shield
            Canvas_Ring(c, 16, 16, 10, 15, Shade(RAMP_BLOOD, 12));
            Canvas_Ring(c, 16, 16, 0, 10, Shade(RAMP_BLOOD, 7));
            Canvas_Fill(c, 7, 4, 2, 8, Shade(RAMP_GOLD, 13));
            break;
        case 4:  // diving suit: a helmet with a round window
            Canvas_Ring(c, 16, 16, 0, 14, Shade(RAMP_PINE, 8));
            Canvas_Ring(c, 16, 14, 0, 7, Shade(RAMP_ICE, 13));
            break;
        default:  // fury: a four-pointed star
            // Each pass moves all four arms one pixel inwards and one level brighter, from level 9
            // at the tips to 15 beside the centre. Seven passes are the limit, since 15 is the top
            // level.
            for (int i = 0; i < 7; ++i) {
                Canvas_Fill(c, 7, 1 + i, 2, 1, Shade(RAMP_BLUE, 9 + i));
                Canvas_Fill(c, 7, 14 - i, 2, 1, Shade(RAMP_BLUE, 9 + i));
                Canvas_Fill(c, 1 + i, 7, 1, 2, Shade(RAMP_BLUE, 9 + i));
                Canvas_Fill(c, 14 - i, 7, 1, 2, Shade(RAMP_BLUE, 9 + i));
            }
            Canvas_Ring(c, 16, 16, 0, 5, Shade(RAMP_BLUE, 15));
            break;
    }
    return c;
}

// A stone tablet with one of four runes.
ArtCanvas SigilPicture(int sigil) {
    ArtCanvas c = Canvas_Make(8, 16, Shade(RAMP_SLATE, 5));
    Canvas_Bevel(c, 0, 0, 8, 16, Shade(RAMP_SLATE, 9), Shade(RAMP_SLATE, 2));
    const ArtColour rune = Shade(RAMP_GOLD, 13);
    // All four runes share this upright; the sigil number decides where it is crossed: at the top,
    // the middle, the bottom, or twice.
    Canvas_Fill(c, 3, 3, 2, 10, rune);
    if (sigil == 0) Canvas_Fill(c, 1, 3, 6, 1, rune);
    if (sigil == 1) Canvas_Fill(c, 1, 7, 6, 1, rune);
    if (sigil == 2) Canvas_Fill(c, 1, 12, 6, 1, rune);
    if (sigil == 3) {
        Canvas_Fill(c, 1, 5, 6, 1, rune);
        Canvas_Fill(c, 1, 10, 6, 1, rune);
    }
    return c;
}

// AddFaces fills this by position, as in {0, false, eyes, 200, true}, so reordering the fields
// would change the faces.
struct FaceLook {
    int wounds;         // 0 unhurt to 4 nearly dead
    bool pain = false;  // the flinch after a hit
    ArtColour eyes{20, 24, 30};
    int fade = 0;  // 0-256 towards transparent-looking grey
    bool aura = false;
};

// The helmeted face of the player.
ArtCanvas FacePicture(const FaceLook& look) {
    ArtCanvas c = Canvas_Make(24, 24, {}, false);
    // Drawn first, so the helmet covers whatever it overlaps and the ring shows only around it.
    if (look.aura) Canvas_Ring(c, 24, 24, 20, 24, Shade(RAMP_LAVA, 10));
    Canvas_Ring(c, 24, 22, 0, 20, Shade(RAMP_SLATE, 8));
    Canvas_Ring(c, 20, 16, 0, 8, Shade(RAMP_SLATE, 11));
    Canvas_Fill(c, 11, 1, 2, 6, Shade(RAMP_TEAL, 10));
    Canvas_Fill(c, 3, 20, 18, 3, Shade(RAMP_SLATE, 5));
    // Wounds run to 4 but are divided by 6, so even the worst face goes only two thirds of the way
    // to the darker skin.
    const ArtColour skin = Canvas_Mix(Shade(RAMP_SAND, 9), Shade(RAMP_SAND, 5), look.wounds, 6);
    Canvas_Fill(c, 6, 8, 12, 11, look.pain ? Canvas_Mix(skin, Shade(RAMP_BLOOD, 9), 1, 2) : skin);
    Canvas_Fill(c, 6, 8, 12, 1, Shade(RAMP_SLATE, 3));
    if (look.pain) {
        Canvas_Fill(c, 8, 12, 3, 1, look.eyes);
        Canvas_Fill(c, 13, 12, 3, 1, look.eyes);
        Canvas_Fill(c, 10, 15, 4, 3, {40, 10, 8});
    } else {
        // From three wounds on the eyes narrow from two rows to one.
        const int open = look.wounds >= 3 ? 1 : 2;
        Canvas_Fill(c, 8, 11, 3, open, look.eyes);
        Canvas_Fill(c, 13, 11, 3, open, look.eyes);
        Canvas_Fill(c, 9, 16, 6, 1, Shade(RAMP_SAND, 3));
    }
    // Three spots per wound: none on the unhurt face, twelve on the worst. The hash does not
    // depend on `pain`, so a face and its flinch carry the same spots. Columns stay within 6-17
    // and rows within 9-18, which is the face below its brow line.
    for (int i = 0; i < look.wounds * 3; ++i) {
        const uint32_t h = Art_Hash(i, look.wounds, 41);
        Canvas_Blend(c, 6 + static_cast<int>(h % 12), 9 + static_cast<int>(h / 12 % 10), Shade(RAMP_BLOOD, 5 + i % 4));
    }
    if (look.fade > 0) {
        // Tints every other opaque pixel towards dark violet in a checkerboard. 24 is the canvas
        // width, so i / 24 is the row and shifts the pattern by one on each: pixel 24 gives 25 and
        // is skipped, pixel 25 gives 26 and is tinted.
        for (size_t i = 0; i < c.colour.size(); ++i)
            if (c.opaque[i] && (i + i / 24) % 2 == 0)
                c.colour[i] = Canvas_Mix(c.colour[i], Shade(RAMP_VIOLET, 4), look.fade, 256);
    }
    return c;
}

void AddFaces(SampleBuild& build) {
    // Names count from 1 and wounds from 0, so face1 is unhurt and face5 has four wounds.
    for (int f = 1; f <= 5; ++f) {
        AddLump(build, "face" + std::to_string(f), FacePicture({f - 1}));
        AddLump(build, "face_p" + std::to_string(f), FacePicture({f - 1, true}));
    }
    // The special faces are all unwounded and differ in eye colour, fade and aura; face_inv2
    // combines the fade of the first with the aura of the second.
    AddLump(build, "face_invis", FacePicture({0, false, Shade(RAMP_VIOLET, 13), 200}));
    AddLump(build, "face_invul2", FacePicture({0, false, Shade(RAMP_LAVA, 15), 0, true}));
    AddLump(build, "face_inv2", FacePicture({0, false, Shade(RAMP_LAVA, 15), 200, true}));
    AddLump(build, "face_quad", FacePicture({0, false, Shade(RAMP_LIGHTS, 12), 0}));
}

}  // namespace

void Art_AddStatusBar(SampleBuild& build) {
    for (int i = 0; i < 10; ++i) {
        AddLump(build, "num_" + std::to_string(i), BigCharacter(static_cast<char>('0' + i), 24, false));
        AddLump(build, "anum_" + std::to_string(i), BigCharacter(static_cast<char>('0' + i), 24, true));
    }
    AddLump(build, "num_minus", BigCharacter('-', 24, false));
    AddLump(build, "anum_minus", BigCharacter('-', 24, true));
    AddLump(build, "num_colon", BigCharacter(':', 16, false));
    AddLump(build, "num_slash", BigCharacter('/', 16, false));

    // The position in each list is the number passed on to the drawing code: `weapons` must match
    // the cases of DrawWeapon and `rows` the rows of WeaponPicture. Together they make 49 lumps,
    // with names of up to 14 characters, such as inva1_snailgun.
    const char* const weapons[7] = {"shotgun", "sshotgun", "nailgun", "snailgun", "rlaunch", "srlaunch", "lightng"};
    const std::string rows[7] = {"inv_", "inv2_", "inva1_", "inva2_", "inva3_", "inva4_", "inva5_"};
    for (int row = 0; row < 7; ++row)
        for (int w = 0; w < 7; ++w) AddLump(build, rows[row] + weapons[w], WeaponPicture(w, row));

    const char* const ammo[4] = {"sb_shells", "sb_nails", "sb_rocket", "sb_cells"};
    for (int i = 0; i < 4; ++i) AddLump(build, ammo[i], AmmoPicture(i));
    AddLump(build, "sb_armor1", ArmourPicture(RAMP_MOSS));
    AddLump(build, "sb_armor2", ArmourPicture(RAMP_GOLD));
    AddLump(build, "sb_armor3", ArmourPicture(RAMP_BLOOD));
    // In the order of ItemPicture's cases; the last name gets its default, the star.
    const char* const items[6] = {"sb_key1", "sb_key2", "sb_invis", "sb_invuln", "sb_suit", "sb_quad"};
    for (int i = 0; i < 6; ++i) AddLump(build, items[i], ItemPicture(i));
    for (int i = 0; i < 4; ++i) AddLump(build, "sb_sigil" + std::to_string(i + 1), SigilPicture(i));
    AddFaces(build);
    AddLump(build, "sbar", MainBar(), true);
    AddLump(build, "ibar", InventoryBar(), true);
    AddLump(build, "scorebar", ScoreBar(), true);
}
