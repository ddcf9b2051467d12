// The pictures of the menus, the screen and the intermission: titles, item lists, the text-box frame, the
// player preview, help pages and the plaques of loading and pausing.
#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "art/art.h"
#include "art/canvas.h"
#include "art/font.h"
#include "art/palette.h"

namespace {

// Gives a full colour for canvas calls. PlayerPreview writes palette indices itself and so calls
// Art_Shade directly.
ArtColour Shade(ArtRamp ramp, int level) {
    return Canvas_Rgb(Art_Shade(ramp, level));
}

void AddPicture(SampleBuild& build, const std::string& name, const kit::Picture& picture) {
    Sample_AddFile(build, "gfx/" + name + ".lmp", kit::PictureBytes(picture));
}

// Dither is off unless asked for, the opposite of Canvas_Indexed's own default. The callers below
// turn it on for the plaques, the help pages and the big box, which have gradients.
void AddPicture(SampleBuild& build, const std::string& name, const ArtCanvas& c, bool dither = false) {
    AddPicture(build, name, Canvas_Indexed(c, false, dither));
}

// The gold to bronze finish shared by titles, plaques, help headings and the tally; menu items use
// slate instead.
const ArtColour kTitleTop = Shade(RAMP_GOLD, 15);
const ArtColour kTitleBottom = Shade(RAMP_BRONZE, 7);

// A title in metal letters over a thin rule with diamond ends; `width` 0 fits the text.
ArtCanvas Title(const std::string& text, int width = 0) {
    const int text_width = Font_TitleWidth(text, 2);
    // Any width below that of the text is replaced, not just 0, so the letters always fit, with 8
    // pixels to spare on each side. "MULTIPLAYER" needs about 143 at 13 a letter and so keeps the
    // 200 it asks for.
    if (width < text_width) width = text_width + 16;
    // The text with its outline takes rows 0-17, and the rule with its diamonds rows 19-21.
    ArtCanvas c = Canvas_Make(width, 22, {}, false);
    Font_DrawTitle(c, (width - text_width) / 2, 0, text, 2, kTitleTop, kTitleBottom);
    Canvas_Fill(c, 4, 20, width - 8, 1, Shade(RAMP_BRONZE, 8));
    // Each end is a row of three pixels with one above and one below. Centred on 2 and width - 3,
    // they just touch the rule, which runs from 4 to width - 5.
    for (int end : {2, width - 3}) {
        Canvas_Fill(c, end - 1, 20, 3, 1, Shade(RAMP_GOLD, 12));
        Canvas_Blend(c, end, 19, Shade(RAMP_GOLD, 12));
        Canvas_Blend(c, end, 21, Shade(RAMP_GOLD, 12));
    }
    return c;
}

// The items of a picture menu, one row of 20 pixels each.
ArtCanvas ItemList(const std::vector<std::string>& items, ArtColour top, ArtColour bottom) {
    // The widest item sets the width and all items start at the left edge. Letters are 18 high
    // with their outline, which leaves two clear rows between items.
    int width = 0;
    for (const std::string& item : items) width = std::max(width, Font_TitleWidth(item, 2));
    ArtCanvas c = Canvas_Make(width, 20 * static_cast<int>(items.size()), {}, false);
    for (size_t i = 0; i < items.size(); ++i) Font_DrawTitle(c, 0, 20 * static_cast<int>(i), items[i], 2, top, bottom);
    return c;
}

ArtCanvas MenuItems(const std::vector<std::string>& items) {
    return ItemList(items, Shade(RAMP_SLATE, 15), Shade(RAMP_SLATE, 8));
}

// The tall plaque left of every menu: a bronze-framed stone slab with the emblem and the game's name down it.
ArtCanvas Plaque() {
    ArtCanvas c = Canvas_Make(32, 160, Shade(RAMP_SLATE, 4));
    // The slab is inset by two pixels, the thickness of the bevel that frames it, so the grain
    // stays off the bronze.
    Canvas_VerticalGradient(c, 2, 2, 28, 156, Shade(RAMP_SLATE, 6), Shade(RAMP_SLATE, 2));
    Canvas_Grain(c, 2, 2, 28, 156, 4, 51);
    Canvas_Bevel(c, 0, 0, 32, 160, Shade(RAMP_BRONZE, 11), Shade(RAMP_BRONZE, 3), 2);
    // The rune of the deep, as on the console: a stem with two rising arms over a diamond.
    const ArtColour rune = Shade(RAMP_BRONZE, 10);
    Canvas_Fill(c, 15, 8, 2, 20, rune);
    // The arms start at columns 8 and 22 in row 10 and step inwards, reaching the stem in row 16.
    for (int i = 0; i < 7; ++i) {
        Canvas_Fill(c, 8 + i, 10 + i, 2, 1, rune);
        Canvas_Fill(c, 22 - i, 10 + i, 2, 1, rune);
    }
    // Each step sets four mirrored pixels. The outline opens from row 28, is widest at columns 12
    // and 19 in rows 31 and 32, and closes in row 35.
    for (int i = 0; i < 4; ++i) {
        Canvas_Fill(c, 15 - i, 28 + i, 1, 1, rune);
        Canvas_Fill(c, 16 + i, 28 + i, 1, 1, rune);
        Canvas_Fill(c, 15 - i, 35 - i, 1, 1, rune);
        Canvas_Fill(c, 16 + i, 35 - i, 1, 1, rune);
    }
    const std::string name = "KORVA";
    // One letter to a call, because Font_DrawTitle sets text sideways. The tops fall at 44, 66,
    // 88, 110 and 132, so the last letter ends at row 149, clear of the frame.
    for (size_t i = 0; i < name.size(); ++i)
        Font_DrawTitle(c, 9, 44 + 22 * static_cast<int>(i), name.substr(i, 1), 2, kTitleTop, kTitleBottom);
    return c;
}

// Six frames of an amber gem turning about its upright axis.
ArtCanvas MenuDot(int frame) {
    // Half the gem's width in each frame: it narrows to an edge in frame 3 and widens again, so
    // that frame 5 leads back into frame 0. `frame` has to be 0-5.
    static constexpr int kHalfWidth[6] = {6, 5, 2, 1, 2, 5};
    ArtCanvas c = Canvas_Make(16, 20, {}, false);
    const int half = kHalfWidth[frame];
    for (int y = 0; y < 17; ++y) {
        // Full width at row 8, a single pixel at rows 0 and 16. In frame 0, row 4 gives 4 * 6 / 8
        // = 3, a span of seven pixels.
        const int reach = (8 - std::abs(y - 8)) * half / 8;
        for (int x = -reach; x <= reach; ++x) {
            // Brightest around row 5, two levels darker right of the axis and two darker in the
            // narrow frames. The result stays within levels 6-13.
            const int light = 13 - std::abs(y - 5) / 2 - (x > 0 ? 2 : 0) - (frame >= 2 && frame <= 4 ? 2 : 0);
            Canvas_Blend(c, 8 + x, y + 2, Shade(RAMP_GOLD, light));
        }
    }
    return c;
}

// The frame of text boxes: 8 x 8 corners and sides, 16 x 8 top, middle and bottom pieces.
ArtCanvas BoxPiece(int width, bool top, bool bottom, bool left, bool right, int seed) {
    // A side that is asked for gets a two-pixel band with two transparent pixels outside it. Light
    // bands lie on the top and left, dark ones on the bottom and right.
    ArtCanvas c = Canvas_Make(width, 8, Shade(RAMP_SLATE, 2));
    Canvas_Grain(c, 0, 0, width, 8, 2, seed);
    const ArtColour edge = Shade(RAMP_BRONZE, 9), shadow = Shade(RAMP_BRONZE, 3);
    if (top) Canvas_Fill(c, 0, 2, width, 2, edge);
    if (bottom) Canvas_Fill(c, 0, 4, width, 2, shadow);
    if (left) Canvas_Fill(c, 2, 0, 2, 8, edge);
    if (right) Canvas_Fill(c, 4, 0, 2, 8, shadow);
    // Clearing has to follow all the bands, since they run the full length of the piece. In the
    // top left corner the upper band starts at column 0, and clearing columns 0-1 trims it to the
    // corner at (2, 2).
    if (top) Canvas_Clear(c, 0, 0, width, 2);
    if (bottom) Canvas_Clear(c, 0, 6, width, 2);
    if (left) Canvas_Clear(c, 0, 0, 2, 8);
    if (right) Canvas_Clear(c, 6, 0, 2, 8);
    return c;
}

void AddBoxPieces(SampleBuild& build) {
    AddPicture(build, "box_tl", BoxPiece(8, true, false, true, false, 61));
    AddPicture(build, "box_ml", BoxPiece(8, false, false, true, false, 62));
    AddPicture(build, "box_bl", BoxPiece(8, false, true, true, false, 63));
    AddPicture(build, "box_tr", BoxPiece(8, true, false, false, true, 64));
    AddPicture(build, "box_mr", BoxPiece(8, false, false, false, true, 65));
    AddPicture(build, "box_br", BoxPiece(8, false, true, false, true, 66));
    AddPicture(build, "box_tm", BoxPiece(16, true, false, false, false, 67));
    AddPicture(build, "box_mm", BoxPiece(16, false, false, false, false, 68));
    // The same piece as box_mm except for the seed, so its grain differs.
    AddPicture(build, "box_mm2", BoxPiece(16, false, false, false, false, 69));
    AddPicture(build, "box_bm", BoxPiece(16, false, true, false, false, 70));
}

// The player in the setup menu, in the shirt (16-31) and pants (96-111) indices that the menu recolours.
kit::Picture PlayerPreview() {
    // Indices are written straight into the picture. Going through a canvas would match nearest
    // colours and could move the clothes out of the two ranges that get recoloured.
    kit::Picture p(48, 56, kit::kTransparent);
    // `index` is called for each pixel with its picture coordinates. There is no clipping here, so
    // rectangles have to lie within 48 x 56.
    auto fill = [&](int x, int y, int w, int h, auto index) {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) p.At(i, j) = static_cast<uint8_t>(index(i, j));
    };
    // Every seventh column is one level lower, like a fold. Columns count from the picture's edge,
    // so folds continue through overlapping rectangles. The clamp keeps the result in 16-31; a
    // level of 16 would otherwise spill into the next range.
    auto shirt = [](int level) { return [level](int i, int) { return 16 + std::clamp(level - (i % 7 == 0), 0, 15); }; };
    auto pants = [](int level) { return [level](int i, int) { return 96 + std::clamp(level - (i % 5 == 0), 0, 15); }; };
    auto flat = [](uint8_t index) { return [index](int, int) { return index; }; };
    // Later rectangles cover earlier ones, so the order runs from back to front: the face goes
    // over the helmet and the eyes over the face.
    fill(19, 2, 10, 10, flat(Art_Shade(RAMP_SLATE, 8)));  // helmet
    fill(21, 6, 6, 6, flat(Art_Shade(RAMP_SAND, 9)));     // face
    fill(22, 8, 1, 1, flat(Art_Shade(RAMP_GREY, 1)));
    fill(25, 8, 1, 1, flat(Art_Shade(RAMP_GREY, 1)));
    fill(23, 0, 2, 4, flat(Art_Shade(RAMP_TEAL, 10)));  // crest
    fill(14, 12, 20, 18, shirt(10));                    // body
    fill(16, 14, 16, 3, shirt(13));
    fill(9, 13, 5, 16, shirt(8));  // arms
    fill(34, 13, 5, 16, shirt(8));
    fill(9, 29, 5, 4, flat(Art_Shade(RAMP_SAND, 7)));  // hands
    fill(34, 29, 5, 4, flat(Art_Shade(RAMP_SAND, 7)));
    fill(14, 30, 20, 3, flat(Art_Shade(RAMP_BRONZE, 6)));  // belt
    fill(15, 33, 8, 17, pants(9));                         // legs
    fill(25, 33, 8, 17, pants(9));
    fill(15, 33, 8, 2, pants(12));
    fill(25, 33, 8, 2, pants(12));
    fill(14, 50, 9, 5, flat(Art_Shade(RAMP_SLATE, 4)));  // boots
    fill(25, 50, 9, 5, flat(Art_Shade(RAMP_SLATE, 4)));
    return p;
}

ArtCanvas BigBox() {
    ArtCanvas c = Canvas_Make(72, 72, Shade(RAMP_SLATE, 1));
    Canvas_VerticalGradient(c, 4, 4, 64, 64, Shade(RAMP_SLATE, 3), Shade(RAMP_SLATE, 1));
    Canvas_Bevel(c, 0, 0, 72, 72, Shade(RAMP_BRONZE, 11), Shade(RAMP_BRONZE, 3), 2);
    // Light and dark change places against the outer bevel, which makes the middle look sunken
    // inside a raised frame.
    Canvas_Bevel(c, 2, 2, 68, 68, Shade(RAMP_SLATE, 0), Shade(RAMP_SLATE, 6), 2);
    return c;
}

// A transport choice of the network menu, 19 high; dimmed when the transport is not available.
ArtCanvas Transport(const std::string& name, bool dim) {
    // The size does not depend on the name, and the dimmed form puts its letters in the same
    // place, so either can stand in for the other.
    ArtCanvas c = Canvas_Make(160, 19, {}, false);
    if (dim) {
        Font_DrawTitle(c, 0, 0, name, 2, Shade(RAMP_SLATE, 7), Shade(RAMP_SLATE, 4));
    } else {
        Font_DrawTitle(c, 0, 0, name, 2, Shade(RAMP_SLATE, 15), Shade(RAMP_SLATE, 8));
    }
    return c;
}

// The labels of the intermission's tally, at rows 8, 48 and 88; the numbers go to their right.
ArtCanvas Tally() {
    ArtCanvas c = Canvas_Make(144, 112, {}, false);
    const char* const labels[3] = {"TIME", "SECRETS", "KILLS"};
    for (int i = 0; i < 3; ++i) {
        // Right-aligned to column 136. The extra -1 allows for the outline, so the letters
        // themselves begin at rows 8, 48 and 88.
        Font_DrawTitle(c, 136 - Font_TitleWidth(labels[i], 2), 8 + 40 * i - 1, labels[i], 2, kTitleTop, kTitleBottom);
    }
    return c;
}

// A stone plaque with one word, for the loading and pause screens.
ArtCanvas WordPlaque(const std::string& word) {
    // Leaves 12 pixels on either side of the word; above and below, 32 - 18 leaves 7 each.
    const int width = Font_TitleWidth(word, 2) + 24;
    ArtCanvas c = Canvas_Make(width, 32, Shade(RAMP_SLATE, 3));
    Canvas_VerticalGradient(c, 2, 2, width - 4, 28, Shade(RAMP_SLATE, 5), Shade(RAMP_SLATE, 2));
    Canvas_Bevel(c, 0, 0, width, 32, Shade(RAMP_BRONZE, 11), Shade(RAMP_BRONZE, 3), 2);
    Font_DrawTitle(c, 12, 7, word, 2, kTitleTop, kTitleBottom);
    return c;
}

struct HelpPage {
    const char* title;
    // A paragraph starting with '#' is a heading, one starting with a space is kept as it stands; the others are
    // wrapped to the page.
    std::vector<std::string> paragraphs;
};

// The number of pages also stands in the footer text of HelpScreen and in the loop of
// Art_AddMenuPictures; all three have to change together.
const HelpPage kHelpPages[6] = {
    {"THE DEEP",
     {"#Korva", "Far below the city of Halvern the old lifts still run, and something has woken in the flooded halls.",
      "", "You go down alone. Find the gates, ride the lifts, and bring the deep to silence.", "", "#Getting started",
      "New Game starts the first hall. Every key can be set in Options, under Controls."}},
    {"MOVING",
     {"#Walking and jumping", "Walk, strafe and jump with the movement keys, and look around with the mouse.", "",
      "#Water", "You can swim in water; hold jump to rise. Slime and lava hurt.", "", "#Doors, lifts and gates",
      "Walk up to a door to open it. Step onto a lift and it carries you up. A shimmering gate sends you "
      "elsewhere."}},
    {"FIGHTING",
     {"#Weapons",
      "The pulse rifle strikes at once along your line of sight. The ember launcher throws a burning ember that "
      "bursts where it lands; keep clear of the blast. Keys 1 and 2 choose one, and the next and previous "
      "weapon keys step through them.",
      "", "#Ammunition",
      "Each weapon counts its own ammunition, shown at the right of the status bar. An empty weapon does not "
      "fire."}},
    {"ITEMS",
     {"#Cases", "Cases of health, armour and ammunition lie about the halls. Walk over one to take it.", "", "#Armour",
      "Armour takes part of every blow until it is worn away.", "", "#The warden",
      "Tall guardians of dark stone keep the halls. They strike hard up close: keep your distance and keep "
      "moving."}},
    {"PLAYING TOGETHER",
     {"#Co-operative", "Go down together: all of you against the deep.", "", "#Deathmatch",
      "Every player for themselves; each kill is a frag.", "", "#Setting up",
      "In Multiplayer, Setup, choose your name and the colours of your shirt and trousers. New Game starts a "
      "server; Join a Game finds one."}},
    {"THE CONSOLE",
     {"#Commands", "The key left of 1 opens the console, where every setting can be read and changed.", "",
      " map start        the first hall", " connect ADDRESS  joins a server", " name TEXT        sets your name",
      " screenshot       takes a picture", " quit             leaves the game", "", "#Help",
      "The Help menu opens these pages at any time."}},
};

// Breaks a paragraph into lines of at most `width` characters at spaces.
std::vector<std::string> Wrap(const std::string& text, size_t width) {
    // Fills each line as far as it goes. At width 5, "aa bb cc" gives "aa bb", exactly full, and
    // then "cc".
    std::vector<std::string> lines;
    std::string line;
    size_t at = 0;
    while (at < text.size()) {
        const size_t space = text.find(' ', at);
        const std::string word = text.substr(at, space == std::string::npos ? std::string::npos : space - at);
        at = space == std::string::npos ? text.size() : space + 1;
        // The test for an empty line keeps a word longer than `width` from pushing a blank line
        // first. Such a word is not split and stands too long on its own line.
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            lines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    // The last line is still pending when the text runs out. Empty text gives one empty line.
    lines.push_back(line);
    return lines;
}

ArtCanvas HelpScreen(int page) {
    ArtCanvas c = Canvas_Make(320, 200, {});
    Canvas_VerticalGradient(c, 0, 0, 320, 200, Shade(RAMP_SLATE, 4), Shade(RAMP_SLATE, 1));
    Canvas_Grain(c, 0, 0, 320, 200, 3, 80 + page);
    Canvas_Bevel(c, 0, 0, 320, 200, Shade(RAMP_BRONZE, 10), Shade(RAMP_BRONZE, 3), 2);
    Canvas_Bevel(c, 8, 30, 304, 156, Shade(RAMP_SLATE, 0), Shade(RAMP_SLATE, 6));
    const HelpPage& help = kHelpPages[page];
    Font_DrawTitle(c, (320 - Font_TitleWidth(help.title, 2)) / 2, 6, help.title, 2, kTitleTop, kTitleBottom);
    const ArtColour shadow{0, 0, 0};
    // `y` is the top of the next line: a gap adds 6, a heading 11 and a line of text 10.
    int y = 36;
    for (const std::string& paragraph : help.paragraphs) {
        if (paragraph.empty()) {
            y += 6;
        } else if (paragraph[0] == '#') {
            Font_DrawText(c, 16, y, paragraph.substr(1), Shade(RAMP_GOLD, 13), &shadow);
            y += 11;
        } else {
            // Wrap would drop the leading space and could break a row of the command table, so
            // such a paragraph is drawn whole, whatever its length.
            const bool keep = paragraph[0] == ' ';
            // 46 characters of 6 pixels from column 22 end at 298, inside the panel's right edge
            // at 312.
            for (const std::string& line : keep ? std::vector<std::string>{paragraph} : Wrap(paragraph, 46)) {
                Font_DrawText(c, 22, y, line, Shade(RAMP_GREY, 14), &shadow);
                y += 10;
            }
        }
    }
    // Text that is too long stops the build with the page's title instead of running into the
    // footer. The console page ends at 150: 36, two headings, eight lines and two gaps.
    if (y > 184) throw std::runtime_error(std::string("help page \"") + help.title + "\" runs off its frame");
    const std::string footer = "page " + std::to_string(page + 1) + " of 6";
    // Right-aligned to column 304, in the strip between the panel, which ends at row 185, and the
    // outer frame.
    Font_DrawText(c, 304 - Font_TextWidth(footer), 189, footer, Shade(RAMP_SLATE, 11), &shadow);
    return c;
}

}  // namespace

void Art_AddMenuPictures(SampleBuild& build) {
    AddPicture(build, "kplaque", Plaque(), true);
    AddPicture(build, "ttl_main", Title("KORVA"));
    AddPicture(build, "ttl_sgl", Title("SINGLE PLAYER"));
    AddPicture(build, "p_load", Title("LOAD GAME"));
    AddPicture(build, "p_save", Title("SAVE GAME"));
    AddPicture(build, "p_multi", Title("MULTIPLAYER", 200));
    AddPicture(build, "p_option", Title("OPTIONS"));
    AddPicture(build, "ttl_cstm", Title("CONTROLS"));
    AddPicture(build, "ranking", Title("RANKING"));
    AddPicture(build, "complete", Title("HALL CLEARED"));
    AddPicture(build, "finale", Title("THE DEEP IS QUIET"));
    AddPicture(build, "mainmenu", MenuItems({"Single Player", "Multiplayer", "Options", "Help", "Quit"}));
    AddPicture(build, "sp_menu", MenuItems({"New Game", "Load", "Save"}));
    AddPicture(build, "mp_menu", MenuItems({"Join a Game", "New Game", "Setup"}));
    // Gem pictures are numbered from 1 and help pages from 0, though both loops count from 0.
    for (int i = 0; i < 6; ++i) AddPicture(build, "menudot" + std::to_string(i + 1), MenuDot(i));
    for (int i = 0; i < 6; ++i) AddPicture(build, "help" + std::to_string(i), HelpScreen(i), true);
    AddBoxPieces(build);
    AddPicture(build, "netmen3", Transport("IPX", false));
    AddPicture(build, "netmen4", Transport("TCP/IP", false));
    AddPicture(build, "dim_ipx", Transport("IPX", true));
    AddPicture(build, "dim_tcp", Transport("TCP/IP", true));
    AddPicture(build, "bigbox", BigBox(), true);
    // Already a picture of indices, so this takes the overload that does no colour matching.
    AddPicture(build, "menuplyr", PlayerPreview());
    AddPicture(build, "inter", Tally());
    AddPicture(build, "loading", WordPlaque("LOADING"), true);
    AddPicture(build, "pause", WordPlaque("PAUSED"), true);
}
