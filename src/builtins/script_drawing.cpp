/*
 * Backs the client-side program's HUD calls: statistics, pictures, glyphs, fills and clipping. A
 * drawing builtin takes its arguments from the parameter globals, draws nothing unless the
 * output's Drawing test passes, and otherwise turns the request into vertices or a picture call.
 * Rendering and picture loading go through the table script_draw_output, so a replaced table
 * receives the same calls. Pictures are kept by name in pic_cache, which lasts from frame to frame
 * until PR_CsFreePics empties it, while statistics come straight from cl and need no frame.
 */
#include "builtins/script_drawing.h"

#include <cstring>
#include <string>
#include <vector>

#include "builtins/args.h"
#include "builtins/colored_text.h"
#include "core/cmd.h"
#include "core/numbers.h"
#include "render/canvas.h"
#include "render/frame.h"
#include "render/vid_state.h"
#include "scene/client_state.h"
#include "ui/scoreboard.h"
#include "vm/vm_strings.h"

namespace {

constexpr int MAX_STATS = 256;
constexpr size_t MAX_PIC_NAME = 63;
constexpr int CACHE_GROWTH = 32;
constexpr int FLAG_FROM_WAD = 1;
constexpr int FLAG_MIPMAP = 8;
// Read by PF_cl_precache_pic alone; LoadPic ignores this bit.
constexpr int FLAG_EMPTY_WHEN_MISSING = 0x200;
// The character sheet is a 16 by 16 grid, so a cell spans 1/16 of the texture each way.
constexpr float GLYPH_CELL = 0.0625f;
constexpr float GLYPH_SPAN = 0.0624f;  // a hair short of the cell, so that a neighbour never bleeds in
constexpr float DEFAULT_FONT_WIDTH = 8;

bool DrawingScriptHud() {
    return vid_frame_in_progress && GL_CurrentCanvas() == CANVAS_SCRIPT;
}

// A null pic marks a name that was asked for but did not load; the row stays, and a later
// PR_CsFindPic may try again.
struct scriptpic_t {
    std::string name;
    kpic_t* pic;
};
std::vector<scriptpic_t> pic_cache;

// The pointer goes stale when pic_cache grows, so it must not be kept across an insertion.
scriptpic_t* FindEntry(const char* name) {
    for (scriptpic_t& entry : pic_cache)
        if (entry.name == name) return &entry;
    return nullptr;
}

// With FLAG_FROM_WAD, or for a "gfx/" name without a dot after the prefix, the archive is asked
// first, under the name without "gfx/": "gfx/sbar" looks up "sbar". Without the flag, "gfx/a.lmp"
// goes straight to the file. A failed archive lookup falls back to the file under the full name.
kpic_t* LoadPic(const char* name, int flags) {
    uint32_t texflags = TEXFLAG_ALPHA | TEXFLAG_NOPICMIP;
    if (flags & FLAG_MIPMAP) texflags |= TEXFLAG_MIPMAP;
    kpic_t* pic = nullptr;
    const bool gfx = std::strncmp(name, "gfx/", 4) == 0;
    if (flags & FLAG_FROM_WAD)
        pic = script_draw_output.PicFromWad(gfx ? name + 4 : name, texflags);
    else if (gfx && !std::strchr(name + 4, '.'))
        pic = script_draw_output.PicFromWad(name + 4, texflags);
    if (!pic) pic = script_draw_output.TryCachePic(name, texflags);
    return pic;
}

// Colours past 0..1 would wrap around as bytes.
uint8_t ColourByte(float value) {
    const float clamped = value < 0 ? 0 : value > 1 ? 1 : value;
    return static_cast<uint8_t>(FloatToInt<int>(clamped * 255));
}

// Returns -1 for a number outside 0..255; callers must test for it before indexing the arrays in
// cl.
int StatNumber() {
    const int n = PF_FloatToInt(0);
    return n >= 0 && n < MAX_STATS ? n : -1;
}

// Parameters 0, 2, 3 and 4 are position, size, colour and alpha for both string builtins. Of the
// size only the width counts, as the step between characters; the glyph stays 8 x 8, so a width of
// 12 leaves gaps of 4.
void DrawGlyphRun(const char* text, bool colours) {
    const vec3_t pos = PF_Vector(0), size = PF_Vector(2), rgb = PF_Vector(3);
    const float base[4] = {rgb[0], rgb[1], rgb[2], PF_Float(4)};
    float x = pos[0];
    if (!colours) {
        for (const auto* p = reinterpret_cast<const uint8_t*>(text); *p; ++p, x += size[0])
            PR_CsEmitGlyphQuad(x, pos[1], *p, base, base[3]);
        return;
    }
    coloredtext_t it = PR_BeginColoredText(text, base);
    while (const int c = PR_NextColoredChar(it)) {
        // Colour and alpha come from the iterator and not from base, so a colour change inside the
        // text applies from that point on.
        PR_CsEmitGlyphQuad(x, pos[1], c & 255, it.colour, it.colour[3]);
        x += size[0];
    }
}

void DrawPicture(const vec3_t& pos, const vec3_t& size, const char* name, float s0, float t0, float s_size,
                 float t_size, const vec3_t& rgb, float alpha) {
    kpic_t* pic = PR_CsFindPic(name, 0);
    if (!pic) return;
    const float colour[3] = {rgb[0], rgb[1], rgb[2]};
    script_draw_output.SubPic(pos[0], pos[1], size[0], size[1], pic, s0, t0, s_size, t_size, colour, alpha);
}

}  // namespace

// The entries are positional and must keep the field order of scriptdrawoutput_t.
const scriptdrawoutput_t script_draw_output_default = {
    DrawingScriptHud, Draw_Rectangles, Draw_SubPic, Draw_SetClip, Draw_PicFromWad, Draw_TryCachePic,
};
scriptdrawoutput_t script_draw_output = script_draw_output_default;

kpic_t* PR_CsFindPic(const char* name, int flags) {
    scriptpic_t* entry = FindEntry(name);
    // A loaded picture is returned whatever the flags, so the first successful load decides its
    // texture flags.
    if (entry && entry->pic) return entry->pic;
    if (std::strlen(name) > MAX_PIC_NAME || flags < 0) return nullptr;
    if (!entry) {
        // Room is made 32 rows at a time. The entry is taken after the growth and LoadPic leaves
        // pic_cache alone, so the pointer is still good when the picture is stored.
        if (pic_cache.size() == pic_cache.capacity()) pic_cache.reserve(pic_cache.size() + CACHE_GROWTH);
        entry = &pic_cache.emplace_back(scriptpic_t{name, nullptr});
    }
    entry->pic = LoadPic(name, flags);
    return entry->pic;
}

// Drops only the rows; the pictures they point to are not released here.
void PR_CsFreePics() {
    pic_cache.clear();
    pic_cache.shrink_to_fit();
}

void PR_CsGlyphVertices(float x, float y, int character, const float* rgb, float alpha, drawvertex_t (&v)[6]) {
    const int c = character & 255;
    const float s0 = static_cast<float>(c & 15) * GLYPH_CELL, t0 = static_cast<float>(c >> 4) * GLYPH_CELL;
    const float s1 = s0 + GLYPH_SPAN, t1 = t0 + GLYPH_SPAN;
    const uint8_t colour[4] = {ColourByte(rgb[0]), ColourByte(rgb[1]), ColourByte(rgb[2]), ColourByte(alpha)};
    const float corners[6][4] = {{x, y, s0, t0},         {x + 8, y, s1, t0}, {x + 8, y + 8, s1, t1},
                                 {x + 8, y + 8, s1, t1}, {x, y + 8, s0, t1}, {x, y, s0, t0}};
    for (int i = 0; i < 6; ++i) {
        v[i] = {{corners[i][0], corners[i][1], 0}, {corners[i][2], corners[i][3]}, {}};
        std::memcpy(v[i].color, colour, 4);
    }
}

void PR_CsEmitGlyphQuad(float x, float y, int character, const float* rgb, float alpha) {
    drawvertex_t v[6];
    PR_CsGlyphVertices(x, y, character, rgb, alpha, v);
    script_draw_output.Rectangles(std::span<const drawvertex_t>(v), alpha < 1 ? DRAW2D_BLEND : DRAW2D_ALPHATEST,
                                  char_texture);
}

void PF_cl_getstati() {
    const int n = StatNumber();
    PF_ReturnInt(n < 0 ? 0 : cl.stats[n]);
}

// One argument reads the float statistic; more read a bit field of the integer one, one bit wide
// by default. First bit 4 and count 2 on 0x35 give (0x35 >> 4) & 3 = 3.
void PF_cl_getstatf() {
    const int n = StatNumber();
    if (n < 0) {
        PF_ReturnFloat(0);
        return;
    }
    if (PF_ArgCount() < 2) {
        PF_ReturnFloat(cl.statfloats[n]);
        return;
    }
    // The masks with 31 keep both shifts below 32, where C++ would leave them undefined.
    const int firstbit = PF_FloatToInt(1) & 31;
    const int bitcount = (PF_ArgCount() >= 3 ? PF_FloatToInt(2) : 1) & 31;
    const uint32_t mask = (1u << bitcount) - 1;
    PF_ReturnFloat(static_cast<float>(static_cast<uint32_t>(cl.stats[n] >> firstbit) & mask));
}

void PF_cl_getstats() {
    const int n = StatNumber();
    if (n < 0 || !cl.statstrings[n]) {
        PF_ReturnStringIndex(0);
        return;
    }
    PF_ReturnTempCopy(cl.statstrings[n]);
}

// Looks without loading; a row left by a failed load counts as not cached.
void PF_cl_iscachedpic() {
    const scriptpic_t* entry = FindEntry(PF_String(0));
    PF_ReturnFloat(entry && entry->pic ? 1 : 0);
}

void PF_cl_precache_pic() {
    PF_ReturnStringIndex(PF_Int(0));  // the result starts as the name itself
    const int flags = PF_ArgCount() >= 2 ? PF_FloatToInt(1) : 0;
    // Without FLAG_EMPTY_WHEN_MISSING the name is returned even when the load failed.
    if (!PR_CsFindPic(PF_String(0), flags) && (flags & FLAG_EMPTY_WHEN_MISSING)) PF_ReturnStringIndex(0);
}

void PF_cl_drawgetimagesize() {
    const kpic_t* pic = PR_CsFindPic(PF_String(0), 0);
    PF_ReturnVector(pic ? vec3_t{{static_cast<float>(pic->width), static_cast<float>(pic->height), 0}} : vec3_origin);
}

void PF_cl_drawcharacter() {
    PF_ReturnFloat(0);
    if (!script_draw_output.Drawing()) return;
    const int c = PF_FloatToInt(1) & 255;
    if (c == ' ') return;
    const vec3_t pos = PF_Vector(0), rgb = PF_Vector(3);
    const float colour[3] = {rgb[0], rgb[1], rgb[2]};
    PR_CsEmitGlyphQuad(pos[0], pos[1], c, colour, PF_Float(4));
}

void PF_cl_drawrawstring() {
    const char* text = PF_String(1);
    PF_ReturnFloat(0);
    if (script_draw_output.Drawing()) DrawGlyphRun(text, false);
}

void PF_cl_drawstring() {
    const char* text = PF_String(1);
    PF_ReturnFloat(0);
    if (script_draw_output.Drawing()) DrawGlyphRun(text, true);
}

// When parameter 1 is 0, colour codes count as characters; otherwise they are skipped. Five
// counted characters at the default width give 40.
void PF_cl_stringwidth() {
    const char* text = PF_String(0);
    const float width = PF_ArgCount() >= 3 ? PF_Vector(2)[0] : DEFAULT_FONT_WIDTH;
    size_t count = 0;
    if (PF_FloatToInt(1) == 0) {
        count = std::strlen(text);
    } else {
        const float black[4] = {0, 0, 0, 1};
        coloredtext_t it = PR_BeginColoredText(text, black);
        while (PR_NextColoredChar(it)) ++count;
    }
    PF_ReturnFloat(static_cast<float>(count) * width);
}

void PF_cl_drawpic() {
    const char* name = PF_String(1);
    PF_ReturnFloat(0);
    if (!script_draw_output.Drawing()) return;
    DrawPicture(PF_Vector(0), PF_Vector(2), name, 0, 0, 1, 1, PF_Vector(3), PF_Float(4));
}

// The name is parameter 2 here, after position and size, whereas PF_cl_drawpic has it second.
void PF_cl_drawsubpic() {
    const char* name = PF_String(2);
    PF_ReturnFloat(0);
    if (!script_draw_output.Drawing()) return;
    const vec3_t src = PF_Vector(3), srcsize = PF_Vector(4);
    DrawPicture(PF_Vector(0), PF_Vector(1), name, src[0], src[1], srcsize[0], srcsize[1], PF_Vector(5), PF_Float(6));
}

void PF_cl_drawfill() {
    PF_ReturnFloat(0);
    if (!script_draw_output.Drawing()) return;
    const vec3_t pos = PF_Vector(0), size = PF_Vector(1), rgb = PF_Vector(2);
    const uint8_t colour[4] = {ColourByte(rgb[0]), ColourByte(rgb[1]), ColourByte(rgb[2]), ColourByte(PF_Float(3))};
    const float x0 = pos[0], y0 = pos[1], x1 = pos[0] + size[0], y1 = pos[1] + size[1];
    const float corners[6][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x1, y1}, {x0, y1}, {x0, y0}};
    drawvertex_t v[6];
    for (int i = 0; i < 6; ++i) {
        v[i] = {{corners[i][0], corners[i][1], 0}, {0, 0}, {}};
        std::memcpy(v[i].color, colour, 4);
    }
    script_draw_output.Rectangles(std::span<const drawvertex_t>(v), DRAW2D_NOTEX_BLEND, nullptr);
}

void PF_cl_drawsetcliparea() {
    if (!script_draw_output.Drawing()) return;
    // The script's units are scaled to the window: at scale 2, an area of 100 by 50 becomes 200 by
    // 100.
    const float s = Sbar_Scale();
    script_draw_output.SetClip(FloatToInt<int>(s * PF_Float(0)), FloatToInt<int>(s * PF_Float(1)),
                               FloatToInt<int>(s * PF_Float(2)), FloatToInt<int>(s * PF_Float(3)));
}

void PF_cl_drawresetcliparea() {
    if (!script_draw_output.Drawing()) return;
    // The window size is used as it is, without Sbar_Scale, to open the whole window again.
    script_draw_output.SetClip(0, 0, vid.width, vid.height);
}

void PF_cl_registercommand() {
    Cmd_AddCommand(PF_String(0), nullptr, CMDSRC_LOCAL);
}
