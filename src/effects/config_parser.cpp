/*
 * Turns the text of a particle configuration into particle types. PSys_ParseConfig hands top-level
 * lines to TopLevelLine; an `r_part` line leads to Definition, which resets the type, feeds the
 * lines of its block to the handlers in kKeys and completes the type in EndBlock. A configparse_t
 * carries the read position and the state of the block through all of this. Arguments travel
 * through the command tokeniser's global state: handlers read them with Cmd_Arg, so a line's
 * arguments must be used or copied before the next Cmd_TokenizeString.
 */
#include "effects/config_parser.h"

#include <strings.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <string>

#include "audio/sound.h"
#include "core/cmd.h"
#include "core/console.h"
#include "core/numbers.h"
#include "effects/effect_types.h"
#include "render/textures.h"

namespace {

// Bytes kept of one line; NextLine drops the rest of a longer line instead of reading it as a line
// of its own.
constexpr size_t MAX_LINE = 511;
constexpr int MAX_CONTINUATIONS = 64;
constexpr float kDegrees = std::numbers::pi_v<float> / 180;

// One call of the parser: where it is in the text and what the current block has said so far.
struct configparse_t {
    // A view of the caller's text, which must outlive the parse; `at` is the offset of the next
    // unread byte.
    std::string_view text;
    size_t at;
    char config[PART_NAME_LENGTH];
    // Non-zero marks the definitions as ones that give way to a type already defined by a non-weak
    // block.
    int weak;
    parttype_t* type;
    bool rendertypegiven, alphadeltagiven, beamtexstepgiven;
    // Set when parsing cannot go on; the loop in PSys_ParseConfig then leaves the remaining text
    // unread.
    bool stop;
};

bool AtEnd(const configparse_t& p) {
    return p.at >= p.text.size();
}

// Callers test AtEnd first. The position moves past the newline, or to the end of the text when
// the last line has none.
std::string NextLine(configparse_t& p) {
    const size_t eol = p.text.find('\n', p.at);
    const size_t end = eol == std::string_view::npos ? p.text.size() : eol;
    std::string line(p.text.substr(p.at, std::min(end - p.at, MAX_LINE)));
    p.at = eol == std::string_view::npos ? p.text.size() : eol + 1;
    return line;
}

// Gives 0 for a blank line. The unsigned comparison counts bytes from 128 up as characters, where
// a signed char would make them negative.
char FirstCharacter(const std::string& line) {
    for (char c : line)
        if (static_cast<unsigned char>(c) >= '!') return c;
    return 0;
}

float F(int i) {
    return static_cast<float>(std::atof(Cmd_Arg(i)));
}
bool Has(int i) {
    return Cmd_Argc() > i;
}
// Base 0 accepts decimal, 0x hexadecimal and leading-zero octal, so 010 reads as 8.
uint32_t U(int i) {
    return static_cast<uint32_t>(std::strtoul(Cmd_Arg(i), nullptr, 0));
}
// A decimal integer, held to the range of int32.
int32_t I(int i) {
    // Base 10 makes 0x10 read as 0; the clamp turns 3000000000 into 2147483647 instead of wrapping
    // it.
    const long v = std::strtol(Cmd_Arg(i), nullptr, 10);
    return static_cast<int32_t>(std::clamp<long>(v, INT32_MIN, INT32_MAX));
}

// "v" or "r g b": fewer than three values give every channel the first.
vec3_t Triple(float scale) {
    // The count includes the keyword, so 4 means three values. `rgb 255 128` holds only two and
    // gives 255 to all channels.
    if (Cmd_Argc() < 4) return vec3_t{{F(1), F(1), F(1)}} * scale;
    return vec3_t{{F(1), F(2), F(3)}} * scale;
}

void SetText(char (&out)[PART_NAME_LENGTH], const char* text) {
    std::strncpy(out, text, sizeof out - 1);
    out[sizeof out - 1] = 0;
}

// PSys_GetType also yields types that no block has defined yet, as Definition depends on, so a
// link can point to a block further down. Callers hold references to their own type across this
// call and rely on it staying in place.
int LinkedType(configparse_t& p, const char* name) {
    return PSys_TypeIndex(PSys_GetType(p.config, name));
}

// The link to `name` unless following its assoc chain comes back to the type being defined.
int LoopFreeLink(configparse_t& p, const char* name) {
    const int target = LinkedType(p, name);
    // For example, when B already has `assoc A`, a line `assoc B` in A is refused and -1, no link,
    // is stored.
    if (PSys_AssocReaches(target, PSys_TypeIndex(*p.type))) {
        Con_Printf("Assosiation of %s would cause infinate loop\n", name);
        return -1;
    }
    return target;
}

void DeltaTimeFromDie(parttype_t& t) {
    // Takes `die` as known at this line; an rgbdeltatime that is already set stays, and a later
    // `rgbdeltatime` line replaces the value.
    if (t.rgbdeltatime == 0) t.rgbdeltatime = t.die;
}

// Each such line replaces contentsmask, which both keywords share. Without words the mask is 30,
// the same as `fluid`; `underwater water lava` gives 2 | 8 = 10.
void Contents(configparse_t& p, uint32_t flag) {
    parttype_t& t = *p.type;
    t.flags |= flag;
    if (Cmd_Argc() == 1) {
        t.contentsmask = 30;
    } else {
        t.contentsmask = 0;
        static const struct {
            const char* word;
            uint32_t bits;
        } table[] = {{"water", 2},  {"slime", 4}, {"lava", 8},       {"sky", 16},
                     {"fluid", 30}, {"solid", 1}, {"playerclip", 0}, {"none", 0}};
        for (int i = Cmd_Argc() - 1; i >= 1; --i) {
            bool known = false;
            for (const auto& row : table) {
                if (std::strcmp(Cmd_Arg(i), row.word) == 0) {
                    t.contentsmask |= row.bits;
                    known = true;
                }
            }
            if (!known) Con_Printf("%s.%s: unknown contents: %s\n", t.config, t.name, Cmd_Arg(i));
        }
    }
    // The two flags exclude each other, and PTF_NOTUNDERWATER wins whichever line came first.
    if ((t.flags & PTF_UNDERWATER) && (t.flags & PTF_NOTUNDERWATER)) {
        t.flags &= ~PTF_UNDERWATER;
        Con_Printf("%s.%s: both over and under water\n", t.config, t.name);
    }
}

// True when the text is one whole number with nothing but blanks after it. strtoul leaves `end` at
// the start when it finds no digits, which makes the empty string false.
bool WholeUnsigned(const char* text) {
    char* end = nullptr;
    std::strtoul(text, &end, 0);
    if (end == text) return false;
    while (*end == ' ' || *end == '\t') ++end;
    return *end == 0;
}

// Reads either positional values or key=value pairs, told apart by the second argument. The
// defaults are set first so that either form may leave values out.
void Sound(configparse_t& p) {
    partsound_t s = {};
    SetText(s.name, Cmd_Arg(1));
    s.volume = 1;
    s.attenuation = 1;
    s.pitch = 100;
    if (!Has(2) || WholeUnsigned(Cmd_Arg(2))) {
        // A 0 in the positional form keeps the default, so `sound x 0 0 80` changes only the
        // pitch.
        if (F(2) != 0) s.volume = F(2);
        if (F(3) != 0) s.attenuation = F(3);
        if (F(4) != 0) s.pitch = F(4);
        s.delay = F(5);
        s.weight = F(6);
    } else {
        for (int i = 2; i < Cmd_Argc(); ++i) {
            const char* arg = Cmd_Arg(i);
            const char* eq = std::strchr(arg, '=');
            // The key keeps its '=', so a bare `vol` does not match `vol=` and is reported.
            const std::string key = eq ? std::string(arg, static_cast<size_t>(eq - arg + 1)) : std::string(arg);
            const char* value = eq ? eq + 1 : "";
            auto is = [&](const char* k) { return strcasecmp(key.c_str(), k) == 0; };
            if (is("vol=") || is("volume="))
                s.volume = static_cast<float>(std::atof(value));
            else if (is("attn=") || is("atten=") || is("attenuation="))
                s.attenuation = !std::strcmp(value, "none")     ? 0
                                : !std::strcmp(value, "normal") ? 1
                                                                : static_cast<float>(std::atof(value));
            else if (is("pitch="))
                s.pitch = static_cast<float>(std::atof(value));
            else if (is("delay="))
                s.delay = static_cast<float>(std::atof(value));
            else if (is("weight="))
                s.weight = static_cast<float>(std::atof(value));
            else
                Con_Printf("Bad named argument: %s\n", arg);
        }
    }
    if (s.weight == 0) s.weight = 1;
    if (s.name[0]) S_PrecacheSound(s.name);
    p.type->sounds.push_back(s);
}

void AppendRampIndex(parttype_t& t, uint32_t index, float alphascale, float scale) {
    // Indices from 256 up reuse the same 256 colours at half alpha: 300 takes entry 44 with 0.5
    // times alphascale. Red is in the lowest byte.
    const uint32_t rgba = texmgr_palettes.standard[index & 255];
    partramp_t r;
    r.rgb[0] = static_cast<float>(rgba & 255) / 255;
    r.rgb[1] = static_cast<float>((rgba >> 8) & 255) / 255;
    r.rgb[2] = static_cast<float>((rgba >> 16) & 255) / 255;
    r.alpha = (index < 256 ? 1.0f : 0.5f) * alphascale;
    r.scale = scale;
    t.ramp.push_back(r);
}

// `atlas 4 5 6` means four cells a side and frames 5 to 6. Frame 5 is column 1 of row 1, so s1 and
// t1 are 0.25, s2 and t2 are 0.5, and there are 2 frames with a step of 0.25. The 64-bit
// arithmetic keeps the row end from overflowing for large cell counts and frames.
void Atlas(parttype_t& t) {
    int64_t cells = FloatToInt<int32_t>(F(1));
    if (cells < 1) cells = 1;
    const int64_t first = I(2);
    int64_t last = I(3);
    // A negative first frame would index before its row; such a line keeps the first cell.
    const int64_t f = first < 0 ? 0 : first;
    // The last frame of the row that holds f: with 4 cells and f = 5 it is 3 + 5 - 1 = 7. A range
    // that runs past it is cut there.
    const int64_t rowend = cells - 1 + f - f % cells;
    if (last > rowend) {
        last = rowend;
        Con_Printf("effect %s wraps across an atlased line\n", t.name);
    }
    if (last < f) last = f;
    const float cell = 1.0f / static_cast<float>(cells);
    t.s1 = static_cast<float>(f % cells) * cell;
    t.t1 = static_cast<float>(f / cells) * cell;
    t.s2 = t.s1 + cell;
    t.t2 = t.t1 + cell;
    t.atlasframes = static_cast<int32_t>(last - f + 1);
    t.atlasstep = cell;
}

void TCoords(parttype_t& t) {
    float scale = F(5);
    // Written so that NaN falls back to 1 along with zero and negative scales; the divisions below
    // need a non-zero scale.
    if (!(scale > 0)) scale = 1;
    t.s1 = F(1) / scale;
    t.t1 = F(2) / scale;
    t.s2 = F(3) / scale;
    t.t2 = F(4) / scale;
    t.atlasframes = I(6);
    t.atlasstep = Has(7) ? F(7) : 1 / scale;
    if (t.atlasframes < 1 || t.atlasstep == 0) t.atlasframes = 1;
}

void RenderType(configparse_t& p) {
    static const struct {
        const char* word;
        partrendertype_t type;
    } table[] = {{"beam", PRT_BEAM},         {"spark", PRT_SPARK},          {"linespark", PRT_SPARK},
                 {"sparkfan", PRT_SPARKFAN}, {"trianglefan", PRT_SPARKFAN}, {"texturedspark", PRT_TEXTUREDSPARK},
                 {"decal", PRT_DECAL},       {"cdecal", PRT_DECAL},         {"udecal", PRT_UDECAL},
                 {"normal", PRT_NORMAL}};
    parttype_t& t = *p.type;
    // Set before the lookup, so a type line with an unknown word also keeps EndBlock from choosing
    // a render type.
    p.rendertypegiven = true;
    for (const auto& row : table) {
        if (std::strcmp(Cmd_Arg(1), row.word) == 0) {
            t.ownstate.rendertype = row.type;
            return;
        }
    }
    t.ownstate.rendertype = PRT_NORMAL;
    Con_DPrintf("%s.%s: uses unknown render type '%s', assuming 'normal'\n", t.config, t.name, Cmd_Arg(1));
}

void RampMode(parttype_t& t) {
    static const struct {
        const char* word;
        partrampmode_t mode;
    } table[] = {{"none", PRAMP_NONE}, {"nearest", PRAMP_NEAREST}, {"lerp", PRAMP_LERP}, {"delta", PRAMP_DELTA}};
    const char* word = Cmd_Arg(1);
    if (std::strcmp(word, "absolute") == 0) {
        t.rampmode = PRAMP_NEAREST;
        Con_DPrintf("%s.%s: 'rampmode absolute' is deprecated, use 'rampmode nearest'\n", t.config, t.name);
        return;
    }
    for (const auto& row : table) {
        if (std::strcmp(word, row.word) == 0) {
            t.rampmode = row.mode;
            return;
        }
    }
    t.rampmode = PRAMP_DELTA;
    Con_DPrintf("%s.%s: uses unknown ramp mode '%s', assuming 'delta'\n", t.config, t.name, word);
}

void SpawnMode(parttype_t& t) {
    // The position in this list is stored as the mode, so the order must match the PSM_ values.
    static constexpr std::array<const char*, 10> names = {
        "box", "circle", "ball", "spiral", "tracer", "telebox", "lavasplash", "uniformcircle", "syncfield", "distball"};
    t.spawnmode = PSM_BOX;
    bool known = false;
    for (size_t i = 0; i < names.size(); ++i) {
        if (std::strcmp(Cmd_Arg(1), names[i]) == 0) {
            t.spawnmode = static_cast<int32_t>(i);
            known = true;
        }
    }
    if (!known) Con_DPrintf("%s.%s: uses unknown spawn type '%s', assuming 'box'\n", t.config, t.name, Cmd_Arg(1));
    // The syncfield defaults go in before the arguments are read, so that given arguments replace
    // them; for other modes an earlier parameter stays when the line has none.
    if (t.spawnmode == PSM_SYNCFIELD) {
        t.spawnparam1 = 16;
        t.spawnparam2 = 0;
    }
    if (Has(2)) t.spawnparam1 = F(2);
    if (Has(3)) t.spawnparam2 = F(3);
}

void Deprecated(const parttype_t& t, const char* what) {
    Con_DPrintf("%s.%s: %s\n", t.config, t.name, what);
}

using keyhandler_t = void (*)(configparse_t& p, parttype_t& t);
// A keyword and the function that applies it; the line is already tokenised when the function
// runs, with the keyword as argument 0.
struct configkey_t {
    const char* keyword;
    keyhandler_t handler;
};

// Every property keyword of a block.
const configkey_t kKeys[] = {
    {"texture", [](configparse_t&, parttype_t& t) { SetText(t.texture, Cmd_Arg(1)), t.ownstate.nearest = 0; }},
    {"linear_texture", [](configparse_t&, parttype_t& t) { SetText(t.texture, Cmd_Arg(1)), t.ownstate.nearest = 0; }},
    {"nearest_texture", [](configparse_t&, parttype_t& t) { SetText(t.texture, Cmd_Arg(1)), t.ownstate.nearest = 1; }},
    {"nearesttexture", [](configparse_t&, parttype_t& t) { SetText(t.texture, Cmd_Arg(1)), t.ownstate.nearest = 1; }},
    {"shader",
     [](configparse_t& p, parttype_t& t) {
         // The type's own name serves as the texture name. The copy takes the full size of
         // `texture`, so `name` must be an array at least as large.
         std::memcpy(t.texture, t.name, sizeof t.texture);
         const size_t back = p.at;
         if (AtEnd(p) || FirstCharacter(NextLine(p)) != '{') {
             p.at = back;  // the next line is an ordinary property line
             return;
         }
         // The shader body is skipped, not parsed. Only a brace that starts a line counts, so
         // nested blocks need theirs on separate lines.
         for (int depth = 1; depth > 0 && !AtEnd(p);) {
             const char c = FirstCharacter(NextLine(p));
             depth += c == '{' ? 1 : c == '}' ? -1 : 0;
         }
     }},
    {"tcoords", [](configparse_t&, parttype_t& t) { TCoords(t); }},
    {"atlas", [](configparse_t&, parttype_t& t) { Atlas(t); }},
    {"rotation",
     [](configparse_t&, parttype_t& t) {
         // Ranges are stored as a start and a width: `rotation 0 360 90 180` stores 0 with a width
         // of a full turn, and a speed of 90 degrees with a width of 90, all in radians.
         t.rotationstart = F(1) * kDegrees;
         t.rotationstartrand = Has(2) ? (F(2) - F(1)) * kDegrees : 0;
         t.rotationspeed = F(3) * kDegrees;
         t.rotationspeedrand = Has(4) ? (F(4) - F(3)) * kDegrees : 0;
     }},
    {"rotationstart",
     [](configparse_t&, parttype_t& t) {
         t.rotationstart = F(1) * kDegrees;
         t.rotationstartrand = Has(2) ? (F(2) - F(1)) * kDegrees : 0;
     }},
    {"rotationspeed",
     [](configparse_t&, parttype_t& t) {
         t.rotationspeed = F(1) * kDegrees;
         t.rotationspeedrand = Has(2) ? (F(2) - F(1)) * kDegrees : 0;
     }},
    {"beamtexstep",
     [](configparse_t& p, parttype_t& t) {
         // Beams use the rotation fields for texture stepping: the step is stored inverted, so 128
         // becomes 1/128, and 0 stays 0 to avoid a division.
         t.rotationstart = F(1) != 0 ? 1 / F(1) : 0;
         t.rotationstartrand = 0;
         p.beamtexstepgiven = true;
     }},
    {"beamtexspeed", [](configparse_t&, parttype_t& t) { t.rotationspeed = F(1); }},
    {"scale",
     [](configparse_t&, parttype_t& t) {
         t.scale = F(1);
         if (Has(2)) t.scalerand = F(2) - F(1);
     }},
    {"scalerand", [](configparse_t&, parttype_t& t) { t.scalerand = F(1); }},
    {"scalefactor", [](configparse_t&, parttype_t& t) { t.ownstate.scalefactor = F(1); }},
    {"scaledelta", [](configparse_t&, parttype_t& t) { t.scaledelta = F(1); }},
    {"stretchfactor",
     [](configparse_t&, parttype_t& t) {
         t.ownstate.stretch = F(1);
         t.ownstate.stretchbase = Has(2) ? F(2) : 0;
     }},
    {"type", [](configparse_t& p, parttype_t&) { RenderType(p); }},
    {"isbeam",
     [](configparse_t& p, parttype_t& t) {
         Deprecated(t, "isbeam is deprecated, use type beam");
         t.ownstate.rendertype = PRT_BEAM;
         p.rendertypegiven = true;
     }},
    {"clippeddecal",
     [](configparse_t& p, parttype_t& t) {
         if (Has(1)) t.clipdecalflags[0] = t.clipdecalflags[1] = U(1);
         if (Has(2)) t.clipdecalflags[0] = U(2);
         t.ownstate.rendertype = PRT_DECAL;
         p.rendertypegiven = true;
     }},
    {"blend",
     [](configparse_t&, parttype_t& t) {
         // PSys_BlendFromName writes nothing for an unknown word, so premultiply is cleared first
         // to suit the PBLEND_ALPHA fallback.
         t.ownstate.premultiply = 0;
         if (!PSys_BlendFromName(Cmd_Arg(1), &t.ownstate.blendmode, &t.ownstate.premultiply)) {
             t.ownstate.blendmode = PBLEND_ALPHA;
             Con_DPrintf("%s.%s: uses unknown blend type '%s', assuming legacy 'blendalpha'\n", t.config, t.name,
                         Cmd_Arg(1));
         }
     }},
    {"count",
     [](configparse_t&, parttype_t& t) {
         // A count replaces an earlier `step` line; without this reset the old spacing would
         // remain beside it.
         t.step = 0;
         t.count = F(1);
         if (Has(2)) t.countrand = F(2);
         if (Has(3)) t.countextra = F(3);
     }},
    {"step",
     [](configparse_t&, parttype_t& t) {
         // A spacing of 0 gives no count rather than an infinite one.
         t.step = F(1);
         // The spacing is also stored as its inverse: `step 4 8` gives count 0.25 and countrand
         // 0.125.
         t.count = F(1) != 0 ? 1 / F(1) : 0;
         if (Has(2)) t.countrand = F(2) != 0 ? 1 / F(2) : 0;
         if (Has(3)) t.countextra = F(3);
     }},
    {"rainfrequency", [](configparse_t&, parttype_t& t) { t.rainfrequency = F(1); }},
    {"die",
     [](configparse_t&, parttype_t& t) {
         if (!Has(2)) {
             t.die = F(1);
             return;
         }
         // The larger value is kept, and dierand is the distance down to the smaller, so `die 1 3`
         // and `die 3 1` both store 3 and 2.
         t.die = std::max(F(1), F(2));
         t.dierand = t.die - std::min(F(1), F(2));
     }},
    {"diesubrand",
     [](configparse_t&, parttype_t& t) {
         Deprecated(t, "diesubrand is deprecated, use die with two arguments");
         t.dierand = F(1);
     }},
    {"spawntime", [](configparse_t&, parttype_t& t) { t.spawntime = F(1); }},
    {"spawnchance", [](configparse_t&, parttype_t& t) { t.spawnchance = F(1); }},
    {"emit", [](configparse_t& p, parttype_t& t) { t.emit = LinkedType(p, Cmd_Arg(1)); }},
    {"emitinterval", [](configparse_t&, parttype_t& t) { t.emitinterval = F(1); }},
    {"emitintervalrand", [](configparse_t&, parttype_t& t) { t.emitintervalrand = F(1); }},
    {"emitstart", [](configparse_t&, parttype_t& t) { t.emitstart = F(1); }},
    {"alpha", [](configparse_t&, parttype_t& t) { t.alpha = F(1); }},
    {"alpharand", [](configparse_t&, parttype_t& t) { t.alpharand = F(1); }},
    {"alphadelta",
     [](configparse_t& p, parttype_t& t) {
         t.alphadelta = F(1);
         p.alphadeltagiven = true;
     }},
    {"alphachange",
     [](configparse_t&, parttype_t& t) {
         Deprecated(t, "alphachange is deprecated, use alphadelta");
         t.alphadelta = F(1);
     }},
    {"colorindex",
     [](configparse_t&, parttype_t& t) {
         t.colorindex = static_cast<int32_t>(U(1));
         if (Has(2)) t.colorrand = static_cast<int32_t>(U(2));
     }},
    {"colorrand", [](configparse_t&, parttype_t& t) { t.colorrand = I(1); }},
    {"citracer", [](configparse_t&, parttype_t& t) { t.flags |= PTF_CITRACER; }},
    {"red", [](configparse_t&, parttype_t& t) { t.rgb[0] = F(1) / 255; }},
    {"green", [](configparse_t&, parttype_t& t) { t.rgb[1] = F(1) / 255; }},
    {"blue", [](configparse_t&, parttype_t& t) { t.rgb[2] = F(1) / 255; }},
    {"rgb", [](configparse_t&, parttype_t& t) { t.rgb = Triple(1 / 255.0f); }},
    {"rgbf", [](configparse_t&, parttype_t& t) { t.rgb = Triple(1); }},
    {"reddelta", [](configparse_t&, parttype_t& t) { t.rgbdelta[0] = F(1) / 255, DeltaTimeFromDie(t); }},
    {"greendelta", [](configparse_t&, parttype_t& t) { t.rgbdelta[1] = F(1) / 255, DeltaTimeFromDie(t); }},
    {"bluedelta", [](configparse_t&, parttype_t& t) { t.rgbdelta[2] = F(1) / 255, DeltaTimeFromDie(t); }},
    {"rgbdelta", [](configparse_t&, parttype_t& t) { t.rgbdelta = Triple(1 / 255.0f), DeltaTimeFromDie(t); }},
    {"rgbdeltaf", [](configparse_t&, parttype_t& t) { t.rgbdelta = Triple(1), DeltaTimeFromDie(t); }},
    {"rgbdeltatime", [](configparse_t&, parttype_t& t) { t.rgbdeltatime = F(1); }},
    {"redrand", [](configparse_t&, parttype_t& t) { t.rgbrand[0] = F(1) / 255; }},
    {"greenrand", [](configparse_t&, parttype_t& t) { t.rgbrand[1] = F(1) / 255; }},
    {"bluerand", [](configparse_t&, parttype_t& t) { t.rgbrand[2] = F(1) / 255; }},
    {"rgbrand", [](configparse_t&, parttype_t& t) { t.rgbrand = Triple(1 / 255.0f); }},
    {"rgbrandf", [](configparse_t&, parttype_t& t) { t.rgbrand = Triple(1); }},
    {"rgbrandsync", [](configparse_t&, parttype_t& t) { t.rgbrandsync = Triple(1); }},
    {"redrandsync", [](configparse_t&, parttype_t& t) { t.rgbrandsync[0] = F(1); }},
    {"greenrandsync", [](configparse_t&, parttype_t& t) { t.rgbrandsync[1] = F(1); }},
    {"bluerandsync", [](configparse_t&, parttype_t& t) { t.rgbrandsync[2] = F(1); }},
    {"stains", [](configparse_t&, parttype_t& t) { t.stains = F(1); }},
    {"rampmode", [](configparse_t&, parttype_t& t) { RampMode(t); }},
    {"ramp",
     [](configparse_t&, parttype_t& t) {
         partramp_t r;
         const bool colour = Has(3);
         for (int k = 0; k < 3; ++k) r.rgb[k] = (colour ? F(1 + k) : F(1)) / 255;
         // Falls back to the alpha set so far, so an `alpha` line has to come before the ramp
         // lines that rely on it.
         r.alpha = Has(4) ? F(4) : t.alpha;
         r.scale = Has(5) ? F(5) : t.scaledelta;
         t.ramp.push_back(r);
     }},
    {"rampindex",
     [](configparse_t&, parttype_t& t) {
         AppendRampIndex(t, U(1), Has(2) ? F(2) : 1, Has(3) ? F(3) : t.scale);
     }},
    {"rampindexlist",
     [](configparse_t&, parttype_t& t) {
         for (int i = 1; i < Cmd_Argc(); ++i) AppendRampIndex(t, U(i), 1, t.scale);
     }},
    {"spawnmode", [](configparse_t&, parttype_t& t) { SpawnMode(t); }},
    {"spawnparam1",
     [](configparse_t&, parttype_t& t) {
         t.spawnparam1 = F(1);
         Deprecated(t, "'spawnparam1' is deprecated, use 'spawnmode foo X'");
     }},
    {"spawnparam2",
     [](configparse_t&, parttype_t& t) {
         t.spawnparam2 = F(1);
         Deprecated(t, "'spawnparam2' is deprecated, use 'spawnmode foo X Y'");
     }},
    {"spawnorg",
     [](configparse_t&, parttype_t& t) {
         t.spawnorg = F(1);
         t.spawnorgvert = Has(2) ? F(2) : F(1);
     }},
    {"spawnvel",
     [](configparse_t&, parttype_t& t) {
         t.spawnvel = F(1);
         t.spawnvelvert = Has(2) ? F(2) : F(1);
     }},
    {"areaspread",
     [](configparse_t&, parttype_t& t) {
         t.spawnorg = F(1);
         Deprecated(t, "areaspread is deprecated, use spawnorg");
     }},
    {"areaspreadvert",
     [](configparse_t&, parttype_t& t) {
         t.spawnorgvert = F(1);
         Deprecated(t, "areaspreadvert is deprecated, use spawnorg");
     }},
    {"offsetspread",
     [](configparse_t&, parttype_t& t) {
         t.spawnvel = F(1);
         Deprecated(t, "offsetspread is deprecated, use spawnvel");
     }},
    {"offsetspreadvert",
     [](configparse_t&, parttype_t& t) {
         t.spawnvelvert = F(1);
         Deprecated(t, "offsetspreadvert is deprecated, use spawnvel");
     }},
    {"up",
     [](configparse_t&, parttype_t& t) {
         t.orgbias[2] = F(1);
         Deprecated(t, "up is deprecated, use orgbias 0 0 Z");
     }},
    {"orgbias", [](configparse_t&, parttype_t& t) { t.orgbias = {{F(1), F(2), F(3)}}; }},
    {"velbias", [](configparse_t&, parttype_t& t) { t.velbias = {{F(1), F(2), F(3)}}; }},
    {"orgwrand", [](configparse_t&, parttype_t& t) { t.orgwrand = {{F(1), F(2), F(3)}}; }},
    {"velwrand", [](configparse_t&, parttype_t& t) { t.velwrand = {{F(1), F(2), F(3)}}; }},
    {"randomvel",
     [](configparse_t&, parttype_t& t) {
         t.velbias[0] = t.velbias[1] = 0;
         t.velwrand[0] = t.velwrand[1] = F(1);
         if (Cmd_Argc() > 3) {
             // Turns a range into midpoint and half-width: `randomvel 10 20 60` stores a vertical
             // bias of 40 and a random part of 20.
             t.velbias[2] = (F(2) + F(3)) / 2;
             t.velwrand[2] = (F(3) - F(2)) / 2;
         } else {
             t.velbias[2] = 0;
             t.velwrand[2] = Has(2) ? F(2) : F(1);
         }
     }},
    {"veladd",
     [](configparse_t&, parttype_t& t) {
         t.veladd = F(1);
         t.veladdrand = Has(2) ? F(2) - F(1) : 0;
     }},
    {"orgadd",
     [](configparse_t&, parttype_t& t) {
         t.orgadd = F(1);
         t.orgaddrand = Has(2) ? F(2) - F(1) : 0;
     }},
    {"gravity", [](configparse_t&, parttype_t& t) { t.gravity = F(1); }},
    {"friction",
     [](configparse_t&, parttype_t& t) {
         // Two values split horizontal from vertical: `friction 2 5` means 2 for x and y and 5 for
         // z.
         if (Cmd_Argc() >= 4) t.friction = {{F(1), F(2), F(3)}};
         else if (Cmd_Argc() == 3) t.friction = {{F(1), F(1), F(2)}};
         else t.friction = {{F(1), F(1), F(1)}};
     }},
    {"flurry", [](configparse_t&, parttype_t& t) { t.flurry = F(1); }},
    {"assoc", [](configparse_t& p, parttype_t& t) { t.assoc = LoopFreeLink(p, Cmd_Arg(1)); }},
    {"inwater", [](configparse_t& p, parttype_t& t) { t.inwater = LoopFreeLink(p, Cmd_Arg(1)); }},
    {"cliptype", [](configparse_t& p, parttype_t& t) { t.cliptype = LinkedType(p, Cmd_Arg(1)); }},
    {"clipcount", [](configparse_t&, parttype_t& t) { t.clipcount = F(1); }},
    {"clipbounce",
     [](configparse_t&, parttype_t& t) {
         t.clipbounce = F(1);
         // A negative bounce with no clip type yet links the type to itself; a `cliptype` line
         // before it is kept, while one after it replaces the link.
         if (t.clipbounce < 0 && t.cliptype == -1) t.cliptype = PSys_TypeIndex(t);
     }},
    {"bounce",
     [](configparse_t&, parttype_t& t) {
         t.cliptype = PSys_TypeIndex(t);
         t.clipbounce = F(1);
     }},
    {"underwater", [](configparse_t& p, parttype_t&) { Contents(p, PTF_UNDERWATER); }},
    {"notunderwater", [](configparse_t& p, parttype_t&) { Contents(p, PTF_NOTUNDERWATER); }},
    {"lightradius",
     [](configparse_t&, parttype_t& t) {
         t.lightradius = F(1);
         t.lightradiusrand = Has(2) ? F(2) - F(1) : 0;
     }},
    {"lightradiusfade", [](configparse_t&, parttype_t& t) { t.lightradiusfade = F(1); }},
    {"lightrgb", [](configparse_t&, parttype_t& t) { t.lightrgb = {{F(1), F(2), F(3)}}; }},
    {"lightrgbfade", [](configparse_t&, parttype_t& t) { t.lightrgbfade = {{F(1), F(2), F(3)}}; }},
    {"lightcorona", [](configparse_t&, parttype_t& t) { t.lightcorona[0] = F(1), t.lightcorona[1] = F(2); }},
    {"lighttime", [](configparse_t&, parttype_t& t) { t.lighttime = F(1); }},
    {"lightshadows",
     [](configparse_t&, parttype_t& t) {
         if (F(1) == 0) t.flags |= PTF_NOSHADOWS;
         else t.flags &= ~PTF_NOSHADOWS;
     }},
    {"lightcubemap", [](configparse_t&, parttype_t& t) { t.lightcubemap = I(1); }},
    {"lightscales", [](configparse_t&, parttype_t& t) { t.lightscales = {{F(1), F(2), F(3)}}; }},
    {"sound", [](configparse_t& p, parttype_t&) { Sound(p); }},
    {"perframe", [](configparse_t&, parttype_t& t) { t.flags |= PTF_PERFRAME; }},
    {"averageout", [](configparse_t&, parttype_t& t) { t.flags |= PTF_AVERAGEOUT; }},
    {"nostate", [](configparse_t&, parttype_t& t) { t.flags |= PTF_NOSTATE; }},
    {"nospreadfirst", [](configparse_t&, parttype_t& t) { t.flags |= PTF_NOSPREADFIRST; }},
    {"nospreadlast", [](configparse_t&, parttype_t& t) { t.flags |= PTF_NOSPREADLAST; }},
    {"model",
     [](configparse_t&, parttype_t& t) { Deprecated(t, "model particles are not supported in this build"); }},
    {"viewspace",
     [](configparse_t&, parttype_t& t) { Deprecated(t, "viewspace particles are not supported in this build"); }},
    {"spawnstain", [](configparse_t&, parttype_t& t) { Deprecated(t, "spawnstain is not supported in this build"); }},
};

// Finds the handler by an exact, case-sensitive match. An unknown keyword only gives a message and
// the block goes on.
void PropertyLine(configparse_t& p, const std::string& line) {
    Cmd_TokenizeString(line.c_str());
    if (Cmd_Argc() == 0) return;
    parttype_t& t = *p.type;
    for (const configkey_t& key : kKeys) {
        if (std::strcmp(Cmd_Arg(0), key.keyword) == 0) {
            key.handler(p, t);
            return;
        }
    }
    Con_DPrintf("%s.%s: %s is not a recognised particle type field\n", t.config, t.name, Cmd_Arg(0));
}

void EndBlock(configparse_t& p) {
    parttype_t& t = *p.type;
    // 1 for a weak definition, 2 for a normal one; Definition lets a weak block replace a 1 but
    // not a 2.
    t.loaded = p.weak ? 1 : 2;
    if (t.clipcount < 1) t.clipcount = 1;
    // Only a block with neither a type nor a texture gets a guess, made from whether it has a
    // scale.
    if (!p.rendertypegiven && t.texture[0] == 0) {
        if (t.scale == 0) {
            t.ownstate.rendertype = PRT_SPARK;
            Con_DPrintf("%s.%s: effect lacks a texture. assuming type spark.\n", t.config, t.name);
        } else {
            t.ownstate.rendertype = PRT_SPARKFAN;
            Con_DPrintf("%s.%s: effect lacks a texture. assuming type sparkfan.\n", t.config, t.name);
        }
    }
    // A default fade takes the whole life; a die of 0 gives no quotient rather than an infinite one.
    if (!p.alphadeltagiven) t.alphadelta = t.die != 0 ? -(t.alphadelta / t.die) * t.alpha : 0;
    PSys_FinishType(t);
    if (t.ownstate.rendertype == PRT_BEAM && !p.beamtexstepgiven) t.rotationstart = 1.0f / 128;
}

// Expects the opening brace to be read already, hence the depth of 1. The end of the text stops it
// too.
void SkipBlock(configparse_t& p) {
    for (int depth = 1; depth > 0 && !AtEnd(p);) {
        const char c = FirstCharacter(NextLine(p));
        depth += c == '{' ? 1 : c == '}' ? -1 : 0;
    }
}

// Drops the '+' continuations of a type that is defined again without '+'.
void DropContinuations(const parttype_t& type) {
    int next = type.assoc;
    // The bound on links ends the walk even if the assoc chain loops.
    for (int links = 0; next >= 0 && next < part_numtypes && links < part_numtypes; ++links) {
        parttype_t& t = PSys_Type(next);
        // The first name without '+' belongs to a type of its own that is only linked, so it stays
        // defined.
        if (t.name[0] != '+') break;
        t.loaded = 0;
        next = t.assoc;
    }
}

// The type that a "+name" block defines: the first undefined continuation after the defined ones.
parttype_t* Continuation(configparse_t& p, parttype_t* type, const char* plain) {
    // `+foo` with no `foo` defined yet defines `foo` itself.
    if (!type->loaded) return type;
    parttype_t* last = type;
    for (int i = 0; i < MAX_CONTINUATIONS; ++i) {
        char name[PART_NAME_LENGTH + 16];  // GetType cuts it to a name's length
        // Each name is built on the previous one: the first continuation of foo is `+0foo` and the
        // second `+1+0foo`.
        std::snprintf(name, sizeof name, "+%i%s", i, last->name);
        parttype_t* candidate = &PSys_GetType(last->config, name);
        if (!candidate->loaded) {
            // Linking the new part overwrites the assoc of the last one, so a link given by its
            // block is lost.
            if (last->assoc != -1) Con_Printf("warning: assoc on particle chain %s overridden\n", plain);
            last->assoc = PSys_TypeIndex(*candidate);
            return candidate;
        }
        last = candidate;
    }
    Con_Printf("Too many duplicate names, gave up\n");
    // Stops the whole parse, as the block that follows would otherwise be read as top-level lines.
    p.stop = true;
    return nullptr;
}

void Definition(configparse_t& p, const std::string& name) {
    const bool plus = name[0] == '+';
    const char* plain = name.c_str() + (plus ? 1 : 0);
    parttype_t* type = &PSys_GetType(p.config, plain);
    // This covers a weak `+name` too: the part is skipped when the base type was defined by a
    // normal block.
    if (p.weak && type->loaded == 2) {
        SkipBlock(p);
        return;
    }
    if (plus) {
        type = Continuation(p, type, plain);
        if (!type) return;
    } else if (type->loaded) {
        // Has to come before PSys_ResetType, because the old assoc leads to the old continuations.
        DropContinuations(*type);
    }
    PSys_ResetType(*type);
    p.type = type;
    p.rendertypegiven = p.alphadeltagiven = p.beamtexstepgiven = false;
    for (;;) {
        // A block cut off by the end of the text never reaches EndBlock, so it is not marked as
        // loaded there.
        if (AtEnd(p)) {
            Con_Printf("Unexpected end of buffer with effect %s\n", plain);
            p.stop = true;
            return;
        }
        const std::string line = NextLine(p);
        // Tested on the first visible character before tokenising; the rest of such a line is
        // ignored.
        if (FirstCharacter(line) == '}') break;
        PropertyLine(p, line);
    }
    EndBlock(p);
}

// Loops only when a line read in search of '{' turns out to be something else and must be handled
// as a line of its own.
void TopLevelLine(configparse_t& p, std::string line) {
    for (;;) {
        Cmd_TokenizeString(line.c_str());
        if (Cmd_Argc() == 0) return;
        const std::string command = Cmd_Arg(0);
        if (command == "r_effect" || command == "r_trail") {
            PSys_AssocModelEffect();
        } else if (command == "r_partredirect") {
            R_PartRedirect_f();
        } else if (command == "r_part") {
            // This test comes first, so `r_part namespace` without a further word defines a type
            // called namespace.
            if (Cmd_Argc() == 2) {
                // Copied because tokenising the block's lines replaces what Cmd_Arg returns.
                const std::string name = Cmd_Arg(1);
                if (AtEnd(p)) return;
                const std::string next = NextLine(p);
                if (FirstCharacter(next) != '{') {
                    Con_Printf("This is a multiline command and should be used within config files\n");
                    line = next;
                    continue;
                }
                Definition(p, name);
            } else if (Cmd_Argc() >= 3 && std::strcmp(Cmd_Arg(1), "namespace") == 0) {
                // Applies to the blocks that follow in this parse; when no number comes after the
                // name, `weak` keeps its value.
                SetText(p.config, Cmd_Arg(2));
                if (Cmd_Argc() >= 4) p.weak = I(3);
            } else {
                Con_Printf("No name for particle effect\n");
            }
        } else {
            Con_Printf("Unknown particle command \"%s\"\n", command.c_str());
        }
        return;
    }
}

}  // namespace

// The outputs are written only on a match, so callers must set their own fallback on false. The
// match is case-sensitive.
bool PSys_BlendFromName(const char* word, int* blendmode, int* premultiply) {
    static const struct {
        const char* word;
        partblendmode_t mode;
        int premultiply;
    } table[] = {
        {"blend", PBLEND_ALPHA, 0},          {"blendalpha", PBLEND_ALPHA, 0},
        {"blendcolour", PBLEND_COLOR, 0},    {"blendcolor", PBLEND_COLOR, 0},
        {"adda", PBLEND_ADD_ALPHA, 0},       {"add", PBLEND_ADD_ALPHA, 0},
        {"addc", PBLEND_ADD_COLOR, 0},       {"subtract", PBLEND_SUBTRACT, 0},
        {"invmoda", PBLEND_INVMOD_ALPHA, 0}, {"invmod", PBLEND_INVMOD_ALPHA, 0},
        {"invmodc", PBLEND_INVMOD_COLOR, 0}, {"premul_subtract", PBLEND_INVMOD_COLOR, 1},
        {"premul_add", PBLEND_PREMUL, 2},    {"premul_blend", PBLEND_PREMUL, 1},
    };
    for (const auto& row : table) {
        if (std::strcmp(word, row.word) == 0) {
            *blendmode = row.mode;
            *premultiply = row.premultiply;
            return true;
        }
    }
    return false;
}

// The set name is copied into the state, so a `namespace` line changes it for this call only;
// `weak` works the same way. `text` is not copied.
void PSys_ParseConfig(const char* set, int weak, std::string_view text) {
    configparse_t p = {};
    p.text = text;
    SetText(p.config, set);
    p.weak = weak;
    while (!AtEnd(p) && !p.stop) TopLevelLine(p, NextLine(p));
}
