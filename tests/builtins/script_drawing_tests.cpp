// The client-side program's statistics, pictures and 2D drawing, with a recorder in place of the renderer: each
// rectangle, picture and clip area becomes one line of text.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "builtin_fixture.h"
#include "builtins/script_drawing.h"
#include "core/cmd.h"
#include "core/cvar.h"
#include "render/screen_state.h"
#include "render/vid_state.h"
#include "scene/client_state.h"
#include "vm/interpreter.h"

namespace {

// The globals f, s and v receive the results: a test statement assigns to one of them, and the
// test reads it back after the run.
constexpr const char* DECLARATIONS = R"(
builtin float getstati(float n) = 330;
builtin float getstatf(float n, ...) = 331;
builtin string getstats(float n) = 332;
builtin float iscachedpic(string name) = 316;
builtin string precache_pic(string name, ...) = 317;
builtin vector drawgetimagesize(string name) = 318;
builtin float drawcharacter(vector pos, float c, vector size, vector rgb, float alpha, ...) = 320;
builtin float drawrawstring(vector pos, string text, vector size, vector rgb, float alpha, ...) = 321;
builtin float drawpic(vector pos, string pic, vector size, vector rgb, float alpha, ...) = 322;
builtin float drawfill(vector pos, vector size, vector rgb, float alpha, ...) = 323;
builtin void drawsetcliparea(float x, float y, float w, float h) = 324;
builtin void drawresetcliparea() = 325;
builtin float drawstring(vector pos, string text, vector size, vector rgb, float alpha, float flag) = 326;
builtin float stringwidth(string text, float usecolours, ...) = 327;
builtin void drawsubpic(vector pos, vector sz, string pic, vector srcpos, vector srcsz, vector rgb, float alpha, ...) = 328;
builtin void registercommand(string name) = 352;
builtin string strcat(string s, ...) = 115;
builtin string chr2str(float c, ...) = 223;
var float f;
var string s;
var vector v;
)";

// The recorders are installed as plain callbacks without an object of their own, so their log
// lives at namespace scope. The fixture empties it for each test and Run empties it again before
// each call.
std::vector<std::string> drawn;
// The answer the first callback gives when asked whether drawing is possible at the moment; a test
// clears it to act as if no frame were being drawn.
bool drawing = true;
// The two pictures differ in size, so a logged 24x16 or 40x8 tells which source a picture came
// from.
kpic_t wad_pic = {24, 16, nullptr, 0, 0, 1, 1};
kpic_t file_pic = {40, 8, nullptr, 0, 0, 1, 1};

// Lines longer than 255 characters are cut off by snprintf, so an expected line has to stay
// shorter than that.
std::string Format(const char* format, auto... values) {
    char line[256];
    std::snprintf(line, sizeof line, format, values...);
    return line;
}

// Reads the vertices in sixes, two triangles to a rectangle, and takes vertices 0 and 2 as
// opposite corners. Twelve vertices give two lines; a remainder of fewer than six is left out by
// the loop's bound.
void RecordRectangles(std::span<const drawvertex_t> v, int pipeline, texmgrtexture_t* texture) {
    for (size_t i = 0; i + 5 < v.size(); i += 6)
        drawn.push_back(Format("rect %g %g %g %g st %.4f %.4f %.4f %.4f rgba %d %d %d %d pipe %d %s", v[i].position[0],
                               v[i].position[1], v[i + 2].position[0], v[i + 2].position[1], v[i].texcoord[0],
                               v[i].texcoord[1], v[i + 2].texcoord[0], v[i + 2].texcoord[1], v[i].color[0],
                               v[i].color[1], v[i].color[2], v[i].color[3], pipeline,
                               texture == char_texture ? "chars"
                               : texture               ? "tex"
                                                       : "none"));
}

// Logs the picture's own size between the target rectangle and the source part, which identifies
// the picture without comparing pointers.
void RecordSubPic(float x, float y, float w, float h, kpic_t* pic, float s0, float t0, float ss, float ts,
                  const float* rgb, float alpha) {
    drawn.push_back(Format("pic %g %g %g %g %dx%d src %g %g %g %g rgb %g %g %g a %g", x, y, w, h, pic->width,
                           pic->height, s0, t0, ss, ts, rgb[0], rgb[1], rgb[2], alpha));
}

void RecordClip(int x, int y, int w, int h) {
    drawn.push_back(Format("clip %d %d %d %d", x, y, w, h));
}

// The lookup is logged before its outcome is known, so a missing line in a test's log proves that
// a picture came from the cache. Any name but "ranking" fails.
kpic_t* WadPic(const char* name, uint32_t) {
    drawn.push_back(Format("wad %s", name));
    return std::strcmp(name, "ranking") == 0 ? &wad_pic : nullptr;
}

// Works as the archive lookup does, but with full paths, and knows a single file.
kpic_t* FilePic(const char* path, uint32_t) {
    drawn.push_back(Format("file %s", path));
    return std::strcmp(path, "gfx/foo.lmp") == 0 ? &file_pic : nullptr;
}

struct ScriptDrawing : BuiltinTest {
    ScriptDrawing() {
        Cvar_SetValue("pr_checkextension", 1);
        Cvar_RegisterVariable(&scr_sbarscale);
        // The callbacks are matched by position, so this order has to follow the member order of
        // the structure.
        script_draw_output = {[] { return drawing; }, RecordRectangles, RecordSubPic, RecordClip, WadPic, FilePic};
        drawn.clear();
        drawing = true;
        // Value initialisation zeroes the statistics, so those a test doesn't set read as 0 and
        // the strings as null.
        cl = clientmapstate_t{};
        vid.width = 640;
        vid.height = 480;
        char_texture = reinterpret_cast<texmgrtexture_t*>(&wad_pic);  // any address tells the sheet apart
    }
    // Puts the globals back for whatever test runs next. The sheet pointer is cleared because it
    // points at a picture, not a texture. The strings come from strdup and are released here;
    // setting them to null keeps a later pass from releasing them twice.
    ~ScriptDrawing() override {
        script_draw_output = script_draw_output_default;
        char_texture = nullptr;
        PR_CsFreePics();
        for (char*& text : cl.statstrings) std::free(text), text = nullptr;
    }

    // Runs each statement in a function of its own and returns what it drew.
    std::vector<std::string> Run(const std::string& statements) {
        Load(std::string(DECLARATIONS) + "func void t() { " + statements + " }\n", KCVM_CLIENT);
        // Cleared after loading, so the result holds what t() drew and nothing from the load
        // itself. The caller gets a copy, which a later Run leaves alone.
        drawn.clear();
        Call("t");
        return drawn;
    }
};

// 0x75 is 0111 0101 in binary. Starting at bit 4 and taking 3 bits gives 111, or 7; with a first
// bit but no count a single bit is taken, so bit 0 gives 1. Without either, the separate float
// value 2.5 is returned. Indices outside the table, 256, 300 and -1, give 0.
TEST_F(ScriptDrawing, StatisticsReadTheClientsValuesAndBitFields) {
    cl.stats[7] = 0x75;
    cl.stats[8] = -5;
    cl.statfloats[7] = 2.5f;
    cl.statstrings[9] = strdup("blue");
    const struct {
        const char* expression;
        int32_t raw;  // the result word, for getstati
        float value;
    } cases[] = {
        {"f = getstati(8);", -5, 0},      {"f = getstati(256);", 0, 0},  {"f = getstati(-1);", 0, 0},
        {"f = getstatf(7, 4, 3);", 0, 7}, {"f = getstatf(7);", 0, 2.5f}, {"f = getstatf(7, 0);", 0, 1},
        {"f = getstatf(300);", 0, 0},
    };
    for (const auto& c : cases) {
        Run(c.expression);
        // getstati leaves an integer in the result word. Read as a float, the bits of -5 would be
        // a NaN, so these cases are compared through the integer member. The prefix compared is
        // exactly 12 characters long.
        if (std::strncmp(c.expression, "f = getstati", 12) == 0)
            EXPECT_EQ(Global("f")->i, c.raw) << c.expression;
        else
            EXPECT_EQ(Float("f"), c.value) << c.expression;
    }
    Run("s = getstats(9);");
    EXPECT_EQ(String("s"), "blue");
    // Statistic 10 was never given a string, so its pointer is null and the script receives an
    // empty string.
    Run("s = getstats(10);");
    EXPECT_EQ(String("s"), "");
}

// "^1" is a colour code. When colours are interpreted, two characters of 8 units remain, 16 in
// all; otherwise the four bytes count, 32. A given size of 10 replaces the 8, so two characters
// make 20.
TEST_F(ScriptDrawing, StringWidthCountsShownCharactersOrBytes) {
    const struct {
        const char* expression;
        float width;
    } cases[] = {
        {"f = stringwidth(\"^1Hi\", 1);", 16},
        {"f = stringwidth(\"^1Hi\", 0);", 32},
        {"f = stringwidth(\"^1Hi\", 1, vec(10, 10, 0));", 20},
    };
    for (const auto& c : cases) {
        Run(c.expression);
        EXPECT_EQ(Float("f"), c.width) << c.expression;
    }
}

// The sheet has 16 by 16 cells, so a glyph's low four bits select the column and its high four the
// row. "A" is 0x41: column 1 at 0.0625, row 4 at 0.25. The size argument moves the pen but doesn't
// stretch the glyph: with width 10, glyphs start at 0, 10 and 20 and stay 8 wide. Colours are
// clamped, so 2 becomes 255 and -1 becomes 0, and an alpha of 0.5 truncates to 127 and selects
// another pipeline.
TEST_F(ScriptDrawing, GlyphsAreEightByEightCellsOfTheCharacterSheet) {
    const struct {
        const char* statement;
        std::vector<std::string> drawn;
    } cases[] = {
        {"drawcharacter(vec(3, 4, 0), 288, vec(20, 20, 0), vec(1, 1, 1), 1);", {}},
        {"drawcharacter(vec(3, 4, 0), 65, vec(20, 20, 0), vec(1, 1, 1), 1);",
         {"rect 3 4 11 12 st 0.0625 0.2500 0.1249 0.3124 rgba 255 255 255 255 pipe 0 chars"}},
        {"drawstring(vec(0, 0, 0), \"^1A\", vec(10, 8, 0), vec(1, 1, 1), 0.5, 0);",
         {"rect 0 0 8 8 st 0.0625 0.2500 0.1249 0.3124 rgba 255 84 84 127 pipe 1 chars"}},
        {"drawstring(vec(0, 0, 0), strcat(chr2str(1), \"A\"), vec(8, 8, 0), vec(1, 1, 1), 1, 0);",
         {"rect 0 0 8 8 st 0.0625 0.7500 0.1249 0.8124 rgba 255 255 255 255 pipe 0 chars"}},
        {"drawrawstring(vec(0, 0, 0), \"^1 \", vec(10, 8, 0), vec(2, -1, 0), 1);",
         {"rect 0 0 8 8 st 0.8750 0.3125 0.9374 0.3749 rgba 255 0 0 255 pipe 0 chars",
          "rect 10 0 18 8 st 0.0625 0.1875 0.1249 0.2499 rgba 255 0 0 255 pipe 0 chars",
          "rect 20 0 28 8 st 0.0000 0.1250 0.0624 0.1874 rgba 255 0 0 255 pipe 0 chars"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Run(c.statement), c.drawn) << c.statement;
}

// The clip area is turned into window pixels, so 10, 10, 100, 50 doubles, while a fill stays in
// canvas units and runs from 1, 2 to 4, 6. Resetting restores the full 640 by 480 window,
// unscaled.
TEST_F(ScriptDrawing, FillsAndClipAreasUseTheStatusBarScale) {
    Cvar_SetValueQuick(&scr_sbarscale, 2);
    EXPECT_EQ(Run("drawsetcliparea(10, 10, 100, 50); drawfill(vec(1, 2, 0), vec(3, 4, 0), vec(1, 0.5, 2), 1); "
                  "drawresetcliparea();"),
              (std::vector<std::string>{"clip 20 20 200 100",
                                        "rect 1 2 4 6 st 0.0000 0.0000 0.0000 0.0000 rgba 255 127 255 255 pipe 2 none",
                                        "clip 0 0 640 480"}));
}

TEST_F(ScriptDrawing, NothingIsDrawnOutsideTheFramesHud) {
    drawing = false;
    // f is set to 5 first, so the 0 found afterwards must be drawfill's own result and not the
    // global's starting value.
    EXPECT_EQ(Run("f = 5; f = drawfill(vec(0, 0, 0), vec(9, 9, 0), vec(1, 1, 1), 1); drawsetcliparea(0, 0, 1, 1); "
                  "drawstring(vec(0, 0, 0), \"x\", vec(8, 8, 0), vec(1, 1, 1), 1, 0);"),
              std::vector<std::string>{});
    EXPECT_EQ(Float("f"), 0);
}

TEST_F(ScriptDrawing, PicturesComeFromTheArchiveOrFilesAndAreCachedByName) {
    // Three calls name the picture, yet one lookup is logged: the later two are answered from the
    // cache. The archive is asked for "ranking", without the "gfx/" the script used, while the
    // cache goes by the full name.
    EXPECT_EQ(Run("s = precache_pic(\"gfx/ranking\"); v = drawgetimagesize(\"gfx/ranking\"); f = "
                  "iscachedpic(\"gfx/ranking\");"),
              std::vector<std::string>{"wad ranking"});
    EXPECT_EQ(String("s"), "gfx/ranking");
    EXPECT_EQ(Global("v")[0].f, 24);
    EXPECT_EQ(Global("v")[1].f, 16);
    EXPECT_EQ(Float("f"), 1);

    // A file path is looked up once for both calls. drawpic passes the whole picture, 0 0 1 1, as
    // its source part; drawsubpic passes the part it was given, here the right half.
    EXPECT_EQ(Run("drawpic(vec(5, 6, 0), \"gfx/foo.lmp\", vec(20, 10, 0), vec(1, 1, 1), 0.5); "
                  "drawsubpic(vec(0, 0, 0), vec(4, 4, 0), \"gfx/foo.lmp\", vec(0.5, 0, 0), vec(0.5, 1, 0), "
                  "vec(1, 0, 0), 1);"),
              (std::vector<std::string>{"file gfx/foo.lmp", "pic 5 6 20 10 40x8 src 0 0 1 1 rgb 1 1 1 a 0.5",
                                        "pic 0 0 4 4 40x8 src 0.5 0 0.5 1 rgb 1 0 0 a 1"}));

    // A name of 70 characters that neither source knows is handed back as given, unless the flag
    // 0x200 asks for an empty string on failure. With -1 the unknown "gfx/never" comes back empty
    // and, as the last check shows, isn't left in the cache.
    const std::string long_name(70, 'a');
    const struct {
        std::string statement;
        std::string result;
    } cases[] = {
        {"s = precache_pic(\"" + long_name + "\", 0x200);", ""},
        {"s = precache_pic(\"" + long_name + "\");", long_name},
        {"s = precache_pic(\"gfx/never\", -1);", ""},
        {"s = precache_pic(\"gfx/ranking\", -1);", "gfx/ranking"},
    };
    for (const auto& c : cases) {
        Run(c.statement);
        EXPECT_EQ(String("s"), c.result) << c.statement;
    }
    Run("f = iscachedpic(\"gfx/never\");");
    EXPECT_EQ(Float("f"), 0);
}

TEST_F(ScriptDrawing, RegisteredCommandsExistAndRunNothing) {
    Run("registercommand(\"hud_toggle\");");
    EXPECT_TRUE(Cmd_Exists("hud_toggle"));
}

}  // namespace
