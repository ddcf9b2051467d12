// The character set and the pictures of start-up and the console.
#include <string>

#include "art/art.h"
#include "art/canvas.h"
#include "art/font.h"
#include "art/palette.h"

namespace {

// A cell of the character set drawn from rows of text: '.' is transparent, a digit d is `ramp` at level 6 + d,
// 's' the shadow colour.
struct CellArt {
    // Cells are counted along rows of 16: cell 131 is column 3 of row 8, so its top left pixel is
    // (24, 64).
    int cell;
    ArtRamp ramp;
    // Read as rows[y][x] with no length check, so an entry needs eight strings of at least eight
    // characters.
    const char* rows[8];
};

// Letters take cells 33-126 and 161-254, small digits 18-27 and 146-155. A new entry has to stay
// clear of those, because cells are drawn over one another without being cleared.
constexpr CellArt kSpecialCells[] = {
    {10, RAMP_ICE, {"........", ".999999.", ".988889.", ".988889.", ".988889.", ".988889.", ".999999.", "........"}},
    {11, RAMP_ICE, {"........", "........", "........", "........", ".666666.", ".777777.", ".888888.", "........"}},
    {12, RAMP_GOLD, {".9......", ".99.....", ".989....", ".9889...", ".9889...", ".989....", ".99.....", ".9......"}},
    {13, RAMP_GOLD, {"........", "..7.....", "..77....", "..767...", "..767...", "..77....", "..7.....", "........"}},
    {15, RAMP_GREY, {"........", "........", "........", "..999...", "..777...", "........", "........", "........"}},
    {16, RAMP_GOLD, {"........", ".999....", ".9......", ".8......", ".8......", ".7......", ".777....", "........"}},
    {17, RAMP_GOLD, {"........", "....999.", "......9.", "......8.", "......8.", "......7.", "....777.", "........"}},
    {29, RAMP_BRONZE, {"........", "........", "........", "..99999.", ".9777777", "..55555.", "........", "........"}},
    {30, RAMP_BRONZE, {"........", "........", "........", "99999999", "77777777", "55555555", "........", "........"}},
    {31, RAMP_BRONZE, {"........", "........", "........", ".99999..", "7777777.", ".55555..", "........", "........"}},
    {128, RAMP_SLATE, {"........", "........", "..999999", ".9333333", ".9222222", "..111111", "........", "........"}},
    {129, RAMP_SLATE, {"........", "........", "99999999", "33333333", "22222222", "11111111", "........", "........"}},
    {130, RAMP_SLATE, {"........", "........", "999999..", "3333331.", "2222221.", "111111..", "........", "........"}},
    {131, RAMP_GOLD, {"..9999..", ".998877.", ".987765.", ".987654.", ".987654.", ".876543.", "..6543..", "........"}},
};

// Small digits 3 x 5 for cells 18-27.
constexpr const char* kSmallDigits[10] = {
    "####.##.##.####", ".#.##..#..#.###", "###..#####..###", "###..####..####", "#.##.####..#..#",
    "####..###..####", "####..####.####", "###..#..#.#..#.", "####.#####.####", "####.####..####",
};

using Cells = kit::Picture;

// The cell and the ramp are arguments of their own, not taken from `art`, so that CharacterSet can
// stamp one drawing twice in different colours.
void DrawCellArt(Cells& chars, const CellArt& art, int cell, ArtRamp ramp) {
    const int x0 = cell % 16 * 8, y0 = cell / 16 * 8;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const char c = art.rows[y][x];
            // Digits cover levels 6 to 15; a '7' gives level 13.
            if (c >= '0' && c <= '9') chars.At(x0 + x, y0 + y) = Art_Shade(ramp, 6 + (c - '0'));
        }
}

// A glyph with its shadow; the ink brightens towards the top of the letter.
void DrawLetter(Cells& chars, int cell, const ArtGlyph& glyph, ArtRamp ramp, int top_level) {
    // The five glyph columns begin one pixel in, so ink takes columns 1-5 of the cell and shadow
    // columns 2-6, which keeps neighbouring letters apart.
    const int x0 = cell % 16 * 8 + 1, y0 = cell / 16 * 8;
    const uint8_t shadow = 1;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 5; ++x)
            if (glyph[y] >> (4 - x) & 1) {
                // A descender in row 7 casts no shadow, since the row beneath belongs to the cell
                // below.
                if (x + 1 < 7 && y + 1 < 8) chars.At(x0 + x + 1, y0 + y + 1) = shadow;
            }
    // Ink needs a second pass after the whole shadow, or the shadow of one pixel would cover the
    // ink of the next. With `top_level` 15, rows 0-3 get level 15 and rows 4-7 level 13.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 5; ++x)
            if (glyph[y] >> (4 - x) & 1) chars.At(x0 + x, y0 + y) = Art_Shade(ramp, top_level - (y >= 4 ? 2 : 0));
}

void DrawSmallDigit(Cells& chars, int cell, int digit, ArtRamp ramp) {
    // The inset of two puts ink in columns 2-4 and rows 2-6. Shadow then reaches column 5 and row
    // 7 at most, so no edge test is needed here.
    const int x0 = cell % 16 * 8 + 2, y0 = cell / 16 * 8 + 2;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 3; ++x)
            if (kSmallDigits[digit][y * 3 + x] == '#') {
                chars.At(x0 + x + 1, y0 + y + 1) = 1;
            }
    // Ink over shadow again, as in DrawLetter. Halving y gives levels 14, 14, 13, 13, 12 from top
    // to bottom.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 3; ++x)
            if (kSmallDigits[digit][y * 3 + x] == '#') chars.At(x0 + x, y0 + y) = Art_Shade(ramp, 14 - y / 2);
}

// 16 x 16 cells of 8 x 8; index 0 is transparent. Characters 160-255 are the highlighted letters, and 144-159
// the highlighted forms of the small pieces 16-31.
kit::Picture CharacterSet() {
    // Transparency is 0 here, whereas Canvas_Indexed writes 255 for it. The fill also leaves cells
    // that nothing draws, such as the space at 32, blank.
    Cells chars(128, 128, 0);
    for (int c = 33; c < 127; ++c) {
        DrawLetter(chars, c, Font_Glyph(static_cast<char>(c)), RAMP_GREY, 15);
        // The highlighted twin lies 128 cells on, eight rows down in the same column: 'A' is at 65
        // and 193.
        DrawLetter(chars, c + 128, Font_Glyph(static_cast<char>(c)), RAMP_GOLD, 15);
    }
    for (const CellArt& art : kSpecialCells) {
        DrawCellArt(chars, art, art.cell, art.ramp);
        // Only entries 11-31 get a twin. Without the upper limit, cell 131 would go to 259, in a
        // row 16 that the sheet does not have.
        const bool piece = art.cell >= 11 && art.cell < 32;
        // The twin changes ramp so that it stands out from the plain form: gold becomes ice, and
        // anything else becomes gold.
        if (piece) DrawCellArt(chars, art, art.cell + 128, art.ramp == RAMP_GOLD ? RAMP_ICE : RAMP_GOLD);
    }
    for (int d = 0; d < 10; ++d) {
        DrawSmallDigit(chars, 18 + d, d, RAMP_GOLD);
        DrawSmallDigit(chars, 146 + d, d, RAMP_ICE);
    }
    return chars;
}

ArtColour Slate(int level) {
    return Canvas_Rgb(Art_Shade(RAMP_SLATE, level));
}

// Courses of dressed stone: rows of blocks with dark joints, lit from above.
void DrawStonework(ArtCanvas& c, int course_height, int block_width, uint32_t seed) {
    // Adjusts the colours already on the canvas instead of replacing them, so the ground has to be
    // painted first.
    for (int y = 0; y < c.height; ++y) {
        const int course = y / course_height;
        // Odd courses shift by half a block, so that upright joints do not line up from one course
        // to the next.
        const int offset = course % 2 ? block_width / 2 : 0;
        for (int x = 0; x < c.width; ++x) {
            const int in_course = y % course_height;
            const int in_block = (x + offset) % block_width;
            // With blocks of 64 in an odd course, x = 40 becomes 72: block 1, column 8 within it.
            const int block = (x + offset) / block_width;
            // Hashing the block and course, not the pixel, gives a whole block one tone from -4 to
            // 4.
            const int tone = static_cast<int>(Art_Hash(block, course, seed) % 9) - 4;
            ArtColour p = c.colour[static_cast<size_t>(y) * c.width + x];
            p = {p.r + tone, p.g + tone, p.b + tone + 1};
            // The top row of a course and the first column of a block form the joint. The light
            // row comes directly under it and skips the upright joints, which stay dark.
            if (in_course == 0 || in_block == 0) p = Canvas_Mix(p, {0, 0, 0}, 3, 5);
            if (in_course == 1 && in_block != 0) p = Canvas_Mix(p, {200, 210, 230}, 1, 10);
            c.colour[static_cast<size_t>(y) * c.width + x] = p;
        }
    }
}

kit::Picture ConsoleBackground() {
    ArtCanvas c = Canvas_Make(320, 200, {});
    Canvas_VerticalGradient(c, 0, 0, 320, 200, {26, 30, 42}, {10, 12, 18});
    DrawStonework(c, 20, 64, 11);
    Canvas_Grain(c, 0, 0, 320, 200, 3, 12);

    // The emblem: a bronze ring crossed by the rune of the deep.
    const ArtColour bronze = Canvas_Rgb(Art_Shade(RAMP_BRONZE, 7));
    const ArtColour dim = Canvas_Rgb(Art_Shade(RAMP_BRONZE, 4));
    // Centre and radii are in half pixels, hence the doubling: a band from 44 to 47 pixels around
    // (262, 112).
    Canvas_Ring(c, 2 * 262, 2 * 112, 2 * 44, 2 * 47, dim);
    Canvas_Ring(c, 2 * 262, 2 * 112, 2 * 38, 2 * 39, dim);
    // Three passes one pixel apart thicken the strokes. The stem and the diamond shift sideways,
    // the flatter arms up and down.
    for (int t = -1; t <= 1; ++t) {
        Canvas_Line(c, 262 + t, 76, 262 + t, 136, dim);
        Canvas_Line(c, 236, 90 + t, 262, 112 + t, dim);
        Canvas_Line(c, 288, 90 + t, 262, 112 + t, dim);
        Canvas_Line(c, 252 + t, 142, 262 + t, 132, dim);
        Canvas_Line(c, 272 + t, 142, 262 + t, 132, dim);
        Canvas_Line(c, 252 + t, 142, 262 + t, 152, dim);
        Canvas_Line(c, 272 + t, 142, 262 + t, 152, dim);
    }
    // Comes after the stone and emblem, which darken towards the edges, but before the lettering
    // and the bottom lines, which keep their full colour.
    Canvas_Vignette(c, 150);

    // Five letters advance 13 pixels each, 65 in all from 180, so the small word can start at 246.
    Font_DrawTitle(c, 180, 176, "KORVA", 2, Canvas_Rgb(Art_Shade(RAMP_BRONZE, 12)), bronze);
    const ArtColour shadow{0, 0, 0};
    Font_DrawText(c, 246, 183, "halvern", Canvas_Rgb(Art_Shade(RAMP_SLATE, 10)), &shadow);
    Canvas_Fill(c, 0, 198, 320, 1, bronze);
    Canvas_Fill(c, 0, 199, 320, 1, Canvas_Rgb(Art_Shade(RAMP_BRONZE, 2)));
    return Canvas_Indexed(c);
}

// Repeats every 64 pixels without a seam: the grain hashes the position modulo the tile.
kit::Picture BackTile() {
    ArtCanvas c = Canvas_Make(64, 64, Slate(3));
    // Blocks of 32 and four courses of 16 fill the tile exactly. The number of courses is even, so
    // the half-block shift carries on into the next repeat.
    DrawStonework(c, 16, 32, 21);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const int d = static_cast<int>(Art_Hash(x, y, 22) % 7) - 3;
            ArtColour& p = c.colour[static_cast<size_t>(y) * 64 + x];
            p = {p.r + d, p.g + d, p.b + d};
        }
    for (int rivet : {8, 40}) {
        // The rivets are centred at (12, 20) and (44, 20), four pixels left of the upright joints
        // at 16 and 48. The bright pixel sits up and left of each centre.
        Canvas_Ring(c, 2 * rivet + 8, 2 * (rivet % 32) + 24, 0, 4, Slate(8));
        Canvas_Blend(c, rivet + 3, rivet % 32 + 11, Slate(11));
    }
    return Canvas_Indexed(c, false, false);
}

// An amber gauge with a gap, turning while the game reads from disc.
kit::Picture Disc() {
    ArtCanvas c = Canvas_Make(24, 24, {}, false);
    Canvas_Ring(c, 24, 24, 0, 23, {12, 10, 8});
    Canvas_Ring(c, 24, 24, 12, 20, Canvas_Rgb(Art_Shade(RAMP_GOLD, 10)));
    Canvas_Ring(c, 24, 24, 14, 18, Canvas_Rgb(Art_Shade(RAMP_GOLD, 13)));
    // Painted in the backing colour after both gold bands, this cuts the gap at the top; drawn
    // earlier, the bands would close it.
    Canvas_Fill(c, 11, 2, 2, 8, {12, 10, 8});
    Canvas_Ring(c, 24, 24, 0, 6, Canvas_Rgb(Art_Shade(RAMP_BRONZE, 9)));
    return Canvas_Indexed(c);
}

// The warning icons: low memory, a stalled connection, a slow frame.
kit::Picture RamIcon() {
    ArtCanvas c = Canvas_Make(24, 24, Canvas_Rgb(Art_Shade(RAMP_BLOOD, 4)));
    Canvas_Bevel(c, 0, 0, 24, 24, Canvas_Rgb(Art_Shade(RAMP_BLOOD, 10)), Canvas_Rgb(Art_Shade(RAMP_BLOOD, 1)));
    Canvas_Fill(c, 6, 6, 12, 12, {20, 20, 24});
    // The pins stand at columns 7, 10, 13 and 16, touching the chip's upper and lower edges.
    for (int i = 0; i < 4; ++i) {
        Canvas_Fill(c, 7 + 3 * i, 3, 1, 3, {210, 210, 200});
        Canvas_Fill(c, 7 + 3 * i, 18, 1, 3, {210, 210, 200});
    }
    Canvas_Fill(c, 9, 9, 6, 6, Canvas_Rgb(Art_Shade(RAMP_BLOOD, 12)));
    return Canvas_Indexed(c);
}

kit::Picture NetIcon() {
    ArtCanvas c = Canvas_Make(24, 24, Canvas_Rgb(Art_Shade(RAMP_BLUE, 4)));
    Canvas_Bevel(c, 0, 0, 24, 24, Canvas_Rgb(Art_Shade(RAMP_BLUE, 10)), Canvas_Rgb(Art_Shade(RAMP_BLUE, 1)));
    const ArtColour white{230, 236, 255};
    Canvas_Ring(c, 24, 40, 14, 17, white);
    Canvas_Ring(c, 24, 40, 24, 27, white);
    Canvas_Clear(c, 0, 21, 24, 3);
    // Covers the rings below their centre so that only arcs remain. The dot comes afterwards and
    // stays whole.
    Canvas_Fill(c, 0, 21, 24, 3, Canvas_Rgb(Art_Shade(RAMP_BLUE, 4)));
    Canvas_Ring(c, 24, 40, 0, 5, white);
    Canvas_Line(c, 4, 4, 19, 19, Canvas_Rgb(Art_Shade(RAMP_BLOOD, 12)));
    Canvas_Line(c, 5, 4, 20, 19, Canvas_Rgb(Art_Shade(RAMP_BLOOD, 12)));
    // The border is drawn again because the outer ring, 13.5 pixels in radius, and the repainted
    // rows ran over it.
    Canvas_Bevel(c, 0, 0, 24, 24, Canvas_Rgb(Art_Shade(RAMP_BLUE, 10)), Canvas_Rgb(Art_Shade(RAMP_BLUE, 1)));
    return Canvas_Indexed(c);
}

kit::Picture TurtleIcon() {
    ArtCanvas c = Canvas_Make(24, 24, Canvas_Rgb(Art_Shade(RAMP_MOSS, 4)));
    Canvas_Bevel(c, 0, 0, 24, 24, Canvas_Rgb(Art_Shade(RAMP_MOSS, 10)), Canvas_Rgb(Art_Shade(RAMP_MOSS, 1)));
    // An hourglass: the frame took too long.
    const ArtColour glass{220, 226, 210}, sand = Canvas_Rgb(Art_Shade(RAMP_SAND, 12));
    Canvas_Fill(c, 6, 4, 12, 2, glass);
    Canvas_Fill(c, 6, 18, 12, 2, glass);
    // The four sides close in by a pixel a row and meet at columns 11 and 12 in rows 11 and 12.
    for (int y = 0; y < 6; ++y) {
        Canvas_Blend(c, 7 + y, 6 + y, glass);
        Canvas_Blend(c, 16 - y, 6 + y, glass);
        Canvas_Blend(c, 7 + y, 17 - y, glass);
        Canvas_Blend(c, 16 - y, 17 - y, glass);
    }
    // Sand goes on last and covers the glass where they overlap, as at the neck.
    Canvas_Fill(c, 9, 7, 6, 2, sand);
    Canvas_Fill(c, 11, 9, 2, 6, sand);
    Canvas_Fill(c, 8, 15, 8, 2, sand);
    return Canvas_Indexed(c);
}

}  // namespace

void Art_AddConsolePictures(SampleBuild& build) {
    // Only the index bytes are handed over, without width or height, so a reader has to know that
    // the sheet is 128 x 128.
    Sample_AddLump(build, {"conchars", kit::kWadRaw, CharacterSet().pixels});
    Sample_AddLump(build, kit::WadPictureLump("disc", Disc()));
    Sample_AddLump(build, kit::WadPictureLump("backtile", BackTile()));
    Sample_AddLump(build, kit::WadPictureLump("ram", RamIcon()));
    Sample_AddLump(build, kit::WadPictureLump("net", NetIcon()));
    Sample_AddLump(build, kit::WadPictureLump("turtle", TurtleIcon()));
    Sample_AddFile(build, "gfx/conback.lmp", kit::PictureBytes(ConsoleBackground()));
}
