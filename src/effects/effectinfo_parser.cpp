/*
 * Turns effect-information text into effect types line by line, with one parse record carrying the
 * state between lines. An "effect" line finishes the type being built and opens the next with
 * fresh defaults; other lines are looked up in a keyword table whose handlers write straight into
 * the open type. Converting sizes, fades and lifetimes waits until a block is complete, because it
 * depends on the final render type. The atlas table is shared and must be filled before the first
 * type opens, since both the defaults and the "tex" keyword read rectangles from it.
 */
#include "effects/effectinfo_parser.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "core/console.h"
#include "core/filesystem.h"
#include "core/tokens.h"
#include "effects/effect_types.h"

namespace {

constexpr int kMaxTokens = 8;
// Bounds the search for a free name when an effect has several blocks; together with the plain
// name that allows 65 blocks.
constexpr int kMaxContinuations = 64;
constexpr int kAtlasEntries = 256;
constexpr float kDegrees = std::numbers::pi_v<float> / 180;

// Texture coordinates of one atlas cell. The brace initialisers rely on this field order, which
// differs from the column order of the font file.
struct atlasentry_t {
    float left, right, bottom, top;
};

std::array<atlasentry_t, kAtlasEntries> atlas;

// `set` is borrowed from the caller and must outlive the parse. `type` is null until the first
// "effect" line and again after giving up.
struct infoparse_t {
    const char* set;
    parttype_t* type;
    bool blood;
    // Only the first `argc` entries of `argv` belong to the current line; later ones may still
    // hold words of an earlier line.
    int argc;
    std::array<std::string, kMaxTokens> argv;
    bool stop;
};

// Text that is not a number reads as 0, without a message.
float F(const infoparse_t& p, int i) {
    return static_cast<float>(std::atof(p.argv[static_cast<size_t>(i)].c_str()));
}
// Base 0 lets the text choose its notation: 0xff is hexadecimal, and 010 is octal 8.
long I(const infoparse_t& p, int i) {
    return std::strtol(p.argv[static_cast<size_t>(i)].c_str(), nullptr, 0);
}
const char* S(const infoparse_t& p, int i) {
    return p.argv[static_cast<size_t>(i)].c_str();
}
// Reads tokens 1 to 3, so it suits only keywords registered with a count of 4.
vec3_t V(const infoparse_t& p) {
    return {{F(p, 1), F(p, 2), F(p, 3)}};
}

// Tokens past the eighth are dropped. Such a line has an `argc` of 8, which matches no keyword's
// count.
void Tokenize(infoparse_t& p, const std::string& line) {
    p.argc = 0;
    const char* data = line.c_str();
    while (p.argc < kMaxTokens && (data = COM_ParseToken(data))) p.argv[static_cast<size_t>(p.argc++)] = com_token;
}

// Refills the whole table on each parse, so rectangles from an earlier font file do not linger.
// The default is a grid eight cells wide: entry 10 is column 2, row 1, giving left 0.25, right
// 0.375, top 0.125 and bottom 0.25.
void ResetAtlas() {
    for (int i = 0; i < kAtlasEntries; ++i) {
        const float col = static_cast<float>(i % 8), row = static_cast<float>(i / 8);
        atlas[static_cast<size_t>(i)] = {col / 8, (col + 1) / 8, (row + 1) / 8, row / 8};
    }
    uint8_t* bytes = COM_LoadFileMalloc("particles/particlefont.txt");
    if (!bytes) return;
    const std::string text(reinterpret_cast<const char*>(bytes), static_cast<size_t>(std::max(com_filesize, 0)));
    std::free(bytes);
    size_t at = 0;
    while (at < text.size()) {
        const size_t eol = text.find('\n', at);
        std::string line =
            text.substr(at, std::min(eol == std::string::npos ? text.size() - at : eol - at, size_t{1023}));
        at = eol == std::string::npos ? text.size() : eol + 1;
        infoparse_t p = {};
        Tokenize(p, line);
        // An entry needs its index and four coordinates; blank or shorter lines leave the grid
        // rectangle in place.
        if (p.argc < 5) continue;
        const long index = I(p, 0);
        // Atlas indices outside the table are skipped.
        if (index < 0 || index >= kAtlasEntries) continue;
        // After the index the file's columns run left, top, right, bottom, hence the reordering.
        atlas[static_cast<size_t>(index)] = {F(p, 1), F(p, 3), F(p, 4), F(p, 2)};
    }
}

// `entry` is not checked here, so callers must pass 0 to 255.
void SetRectangle(parttype_t& t, int entry) {
    const atlasentry_t& a = atlas[static_cast<size_t>(entry)];
    t.s1 = a.left;
    t.s2 = a.right;
    t.t1 = a.bottom;
    t.t2 = a.top;
}

// The lifetime 9999 stands for "none given" and is replaced when the type is finished. A non-zero
// `loaded` marks the name as taken, which is how a repeated "effect" line recognises it.
void Defaults(parttype_t& t) {
    PSys_ResetType(t);
    t.loaded = 2;
    t.scale = 1;
    t.alpha = 0;
    t.alpharand = 1;
    t.alphadelta = -1;
    t.die = 9999;
    std::strcpy(t.texture, "particles/particlefont");
    t.rgb = {{1, 1, 1}};
    SetRectangle(t, 63);
    t.colorindex = -1;
    t.spawnchance = 1;
    t.ownstate.scalefactor = 2;
    t.ownstate.scalecomplement = 0;
    t.ownstate.rendertype = PRT_NORMAL;
    t.ownstate.blendmode = PBLEND_PREMUL;
    t.ownstate.premultiply = 1;
    t.ownstate.stretch = 1;
    t.lighttime = 0;
    t.atlasstep = 0;
    t.atlasframes = 1;
}

void EffectLine(infoparse_t& p) {
    // The previous block is finished before the flag is cleared, because `blood` still describes
    // that block.
    if (p.type) PSys_FinishEffectInfoType(*p.type, p.blood);
    p.blood = false;
    parttype_t* t = &PSys_GetType(p.set, p.argc > 1 ? S(p, 1) : "");
    // A repeated name adds a block instead of overwriting: the second block of "x" becomes "0+x",
    // the third "1+x", each linked from the one before through `assoc`.
    if (t->loaded) {
        parttype_t* previous = t;
        parttype_t* found = nullptr;
        for (int i = 0; i < kMaxContinuations && !found; ++i) {
            char name[PART_NAME_LENGTH + 8];
            std::snprintf(name, sizeof name, "%i+%s", i, p.argc > 1 ? S(p, 1) : "");
            parttype_t* candidate = &PSys_GetType(p.set, name);
            if (!candidate->loaded)
                found = candidate;
            else
                previous = candidate;
        }
        if (!found) {
            Con_Printf("Too many duplicate names, gave up\n");
            PSys_FinishEffectInfoType(*previous, p.blood);
            // With `type` null and `stop` set, the parse loop ends and its closing finish step is
            // skipped.
            p.type = nullptr;
            p.stop = true;
            return;
        }
        previous->assoc = PSys_TypeIndex(*found);
        t = found;
    }
    Defaults(*t);
    p.type = t;
}

// Handlers run in text order, so this replaces the render type and blending of earlier
// "orientation" and "blend" lines, while later ones override it. An unknown word changes nothing.
void TypeLine(infoparse_t& p, parttype_t& t) {
    static const struct {
        const char* word;
        partrendertype_t type;
        partblendmode_t blend;
        int premultiply;
    } table[] = {
        {"decal", PRT_DECAL, PBLEND_INVMOD_COLOR, 2},   {"cdecal", PRT_DECAL, PBLEND_INVMOD_COLOR, 2},
        {"udecal", PRT_UDECAL, PBLEND_INVMOD_COLOR, 2}, {"alphastatic", PRT_NORMAL, PBLEND_PREMUL, 1},
        {"static", PRT_NORMAL, PBLEND_PREMUL, 2},       {"smoke", PRT_NORMAL, PBLEND_PREMUL, 2},
        {"bubble", PRT_NORMAL, PBLEND_PREMUL, 2},       {"spark", PRT_TEXTUREDSPARK, PBLEND_PREMUL, 2},
        {"blood", PRT_NORMAL, PBLEND_INVMOD_COLOR, 2},  {"beam", PRT_BEAM, PBLEND_PREMUL, 2},
        {"snow", PRT_NORMAL, PBLEND_PREMUL, 2},
    };
    for (const auto& row : table) {
        if (std::strcmp(S(p, 1), row.word) != 0) continue;
        t.ownstate.rendertype = row.type;
        t.ownstate.blendmode = row.blend;
        t.ownstate.premultiply = row.premultiply;
        // A later "gravity" line can still change this gravity, but the flag forces `clipbounce`
        // at the finish, whatever a "bounce" line said.
        if (!std::strcmp(row.word, "blood")) {
            t.gravity = 800;
            p.blood = true;
        }
        if (!std::strcmp(row.word, "snow")) t.flurry = 32;
        return;
    }
    Con_Printf("effectinfo type %s not supported\n", S(p, 1));
}

using infohandler_t = void (*)(infoparse_t& p, parttype_t& t);
// `count` is the exact number of tokens, keyword included, so a handler may read `argv` up to
// `count` - 1 without checking `argc`.
struct infokey_t {
    const char* keyword;
    int count;
    infohandler_t handler;
};

// Ranges are stored as a base plus a random span. Where two keywords write the same field, the
// later line wins.
const infokey_t kKeys[] = {
    {"countabsolute", 2, [](infoparse_t& p, parttype_t& t) { t.countextra = F(p, 1); }},
    {"count", 2, [](infoparse_t& p, parttype_t& t) { t.count = F(p, 1); }},
    {"type", 2, TypeLine},
    {"tex", 3,
     [](infoparse_t& p, parttype_t& t) {
         const long first = I(p, 1), last = I(p, 2);
         // A frame outside the atlas would read past its table.
         if (first < 0 || first >= kAtlasEntries) return;
         SetRectangle(t, static_cast<int>(first));
         // `last` is exclusive: "tex 8 12" gives four frames, while an equal or reversed pair
         // gives one.
         const long frames = last - first;
         t.atlasframes = frames < 1 ? 1 : static_cast<int32_t>(std::min(frames, long{kAtlasEntries}));
         // The step is the distance between the left edges of the first cell and its successor,
         // 0.125 for entry 8 of the default grid.
         t.atlasstep =
             atlas[static_cast<size_t>((first + 1) % kAtlasEntries)].left - atlas[static_cast<size_t>(first)].left;
     }},
    {"size", 3,
     [](infoparse_t& p, parttype_t& t) {
         t.scale = F(p, 1);
         t.scalerand = F(p, 2) - F(p, 1);
     }},
    {"sizeincrease", 2, [](infoparse_t& p, parttype_t& t) { t.scaledelta = F(p, 1); }},
    {"color", 3,
     [](infoparse_t& p, parttype_t& t) {
         // Each channel is a byte, red highest. "color 0xff0000 0x0000ff" gives red 1 with span -1
         // and blue 0 with span 1.
         const long a = I(p, 1), b = I(p, 2);
         for (int k = 0; k < 3; ++k) {
             const int shift = 16 - 8 * k;
             const long ca = (a >> shift) & 255, cb = (b >> shift) & 255;
             t.rgb[k] = static_cast<float>(ca) / 255;
             t.rgbrand[k] = static_cast<float>(cb - ca) / 255;
         }
         t.rgbrandsync = {{1, 1, 1}};
     }},
    {"alpha", 4,
     [](infoparse_t& p, parttype_t& t) {
         // Alpha counts in 256ths and the order of the bounds does not matter: "alpha 256 128 64"
         // gives base 0.5, span 0.5 and a change of -0.25.
         t.alpha = std::min(F(p, 1), F(p, 2)) / 256;
         t.alpharand = std::fabs(F(p, 2) - F(p, 1)) / 256;
         t.alphadelta = -F(p, 3) / 256;
     }},
    {"velocityoffset", 4, [](infoparse_t& p, parttype_t& t) { t.velbias = V(p); }},
    {"velocityjitter", 4, [](infoparse_t& p, parttype_t& t) { t.velwrand = V(p); }},
    {"originoffset", 4, [](infoparse_t& p, parttype_t& t) { t.orgbias = V(p); }},
    {"originjitter", 4, [](infoparse_t& p, parttype_t& t) { t.orgwrand = V(p); }},
    {"gravity", 2, [](infoparse_t& p, parttype_t& t) { t.gravity = F(p, 1) * 800; }},
    {"bounce", 2,
     [](infoparse_t& p, parttype_t& t) {
         t.clipbounce = F(p, 1);
         // Only a negative bounce points the type at itself; otherwise `cliptype` keeps its value.
         if (t.clipbounce < 0) t.cliptype = PSys_TypeIndex(t);
     }},
    {"airfriction", 2,
     [](infoparse_t& p, parttype_t& t) {
         t.friction = {{F(p, 1), F(p, 1), F(p, 1)}};
     }},
    {"liquidfriction", 2, [](infoparse_t&, parttype_t&) {}},
    {"underwater", 1, [](infoparse_t&, parttype_t& t) { t.flags |= PTF_UNDERWATER; }},
    {"notunderwater", 1, [](infoparse_t&, parttype_t& t) { t.flags |= PTF_NOTUNDERWATER; }},
    {"velocitymultiplier", 2, [](infoparse_t& p, parttype_t& t) { t.veladd = F(p, 1); }},
    {"trailspacing", 2,
     [](infoparse_t& p, parttype_t& t) {
         // A spacing of 0 gives no count rather than an infinite one.
         t.step = F(p, 1);
         // A spacing of 4 gives a count of 0.25, replacing that of an earlier "count" line.
         t.count = t.step != 0 ? 1 / t.step : 0;
     }},
    {"time", 3,
     [](infoparse_t& p, parttype_t& t) {
         t.die = F(p, 1);
         t.dierand = F(p, 2) - F(p, 1);
         // Swapping the bounds keeps the span from going negative: "time 3 1" becomes a lifetime
         // of 1 with span 2.
         if (t.dierand < 0) {
             t.die = F(p, 2);
             t.dierand = F(p, 1) - F(p, 2);
         }
     }},
    {"stretchfactor", 2, [](infoparse_t& p, parttype_t& t) { t.ownstate.stretch = F(p, 1); }},
    {"blend", 2,
     [](infoparse_t& p, parttype_t& t) {
         const char* word = S(p, 1);
         if (!std::strcmp(word, "alpha"))
             t.ownstate.blendmode = PBLEND_PREMUL, t.ownstate.premultiply = 1;
         else if (!std::strcmp(word, "add"))
             t.ownstate.blendmode = PBLEND_PREMUL, t.ownstate.premultiply = 2;
         else if (!std::strcmp(word, "invmod"))
             t.ownstate.blendmode = PBLEND_INVMOD_COLOR, t.ownstate.premultiply = 2;
         else
             Con_Printf("effectinfo 'blend %s' not supported\n", word);
     }},
    {"orientation", 2,
     [](infoparse_t& p, parttype_t& t) {
         const char* word = S(p, 1);
         // "oriented" keeps a decal a decal and makes anything else PRT_UDECAL, so its result
         // depends on a preceding "type" line.
         int32_t& type = t.ownstate.rendertype;
         if (!std::strcmp(word, "billboard"))
             type = PRT_NORMAL;
         else if (!std::strcmp(word, "spark"))
             type = PRT_TEXTUREDSPARK;
         else if (!std::strcmp(word, "oriented"))
             type = type == PRT_DECAL ? PRT_DECAL : PRT_UDECAL;
         else if (!std::strcmp(word, "beam"))
             type = PRT_BEAM;
         else
             Con_Printf("effectinfo 'orientation %s' not supported\n", word);
     }},
    {"lightradius", 2,
     [](infoparse_t& p, parttype_t& t) {
         t.lightradius = F(p, 1);
         t.lightradiusrand = 0;
     }},
    {"lightradiusfade", 2, [](infoparse_t& p, parttype_t& t) { t.lightradiusfade = F(p, 1); }},
    {"lightcolor", 4, [](infoparse_t& p, parttype_t& t) { t.lightrgb = V(p); }},
    {"lighttime", 2, [](infoparse_t& p, parttype_t& t) { t.lighttime = F(p, 1); }},
    {"lightshadow", 2,
     [](infoparse_t& p, parttype_t& t) {
         if (I(p, 1) == 0)
             t.flags |= PTF_NOSHADOWS;
         else
             t.flags &= ~PTF_NOSHADOWS;
     }},
    {"lightcubemapnum", 2, [](infoparse_t& p, parttype_t& t) { t.lightcubemap = static_cast<int32_t>(I(p, 1)); }},
    {"lightcorona", 3,
     [](infoparse_t& p, parttype_t& t) {
         t.lightcorona[0] = F(p, 1) * 0.25f;
         t.lightcorona[1] = F(p, 2);
     }},
    {"staincolor", 3,
     [](infoparse_t& p, parttype_t&) { Con_DPrintf2("Particle effect token %s not supported\n", S(p, 0)); }},
    {"stainalpha", 3,
     [](infoparse_t& p, parttype_t&) { Con_DPrintf2("Particle effect token %s not supported\n", S(p, 0)); }},
    {"stainsize", 3,
     [](infoparse_t& p, parttype_t&) { Con_DPrintf2("Particle effect token %s not supported\n", S(p, 0)); }},
    {"staintex", 3,
     [](infoparse_t& p, parttype_t&) { Con_DPrintf2("Particle effect token %s not supported\n", S(p, 0)); }},
    {"stainless", 2,
     [](infoparse_t& p, parttype_t&) { Con_DPrintf2("Particle effect token %s not supported\n", S(p, 0)); }},
    {"rotate", 5,
     [](infoparse_t& p, parttype_t& t) {
         // Angles are given in degrees and stored in radians. The extra eighth of a turn applies
         // to the start angle only: "rotate 0 90 0 0" starts between pi/4 and 3pi/4.
         t.rotationstart = F(p, 1) * kDegrees + std::numbers::pi_v<float> / 4;
         t.rotationstartrand = (F(p, 2) - F(p, 1)) * kDegrees;
         t.rotationspeed = F(p, 3) * kDegrees;
         t.rotationspeedrand = (F(p, 4) - F(p, 3)) * kDegrees;
     }},
};

// Needs an open type and at least one token. A known keyword with the wrong number of tokens is
// reported just like an unknown one.
void KeywordLine(infoparse_t& p) {
    for (const infokey_t& key : kKeys) {
        if (p.argv[0] == key.keyword && p.argc == key.count) {
            key.handler(p, *p.type);
            return;
        }
    }
    Con_Printf("Particle effect token not recognised, or invalid args: %s %s %s %s %s %s\n", S(p, 0),
               p.argc > 1 ? S(p, 1) : "", p.argc > 2 ? S(p, 2) : "", p.argc > 3 ? S(p, 3) : "",
               p.argc > 4 ? S(p, 4) : "", p.argc > 5 ? S(p, 5) : "");
}

// Newlines are not skipped, so an empty line still reaches the tokeniser and yields no tokens.
size_t SkipBlanks(std::string_view text, size_t at) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\r')) ++at;
    return at;
}

}  // namespace

void PSys_FinishEffectInfoType(parttype_t& t, bool blood) {
    partdrawstate_t& s = t.ownstate;
    if (s.rendertype == PRT_DECAL) {
        if (t.die == 9999) t.die = 20;
        // A decal's fade follows from its lifetime and replaces the one from "alpha": 0.5 over the
        // default 20 gives -0.025. A zero lifetime means no fade instead of a division by zero.
        t.alphadelta = t.die != 0 ? -t.alpha / t.die : 0;
    } else if (s.rendertype == PRT_UDECAL) {
        // The stretch is folded into the sizes and then set to 1 so that it does not count twice;
        // the sprite branch below does the same.
        const float f = s.stretch * 0.70710677f;
        t.scale *= f;
        t.scalerand *= f;
        t.scaledelta *= f;
        s.stretch = 1;
    } else if (s.rendertype == PRT_NORMAL) {
        // A size of 8 with stretch 1 becomes 16, while the growth rate takes a factor of four.
        t.scale *= 2 * s.stretch;
        t.scalerand *= 2 * s.stretch;
        t.scaledelta *= 4 * s.stretch;
        s.stretch = 1;
    }
    if (blood) t.clipbounce = -2;
    if (s.rendertype == PRT_TEXTUREDSPARK) {
        s.stretch *= 0.04f;
        if (s.stretch < 0) s.stretch = 0.000001f;
    }
    // Without a given lifetime, the type lives until the highest starting alpha has faded to zero:
    // (1 + 0) / 1 = 1 with the defaults, or 15 when nothing fades.
    if (t.die == 9999) t.die = t.alphadelta != 0 ? (t.alpharand + t.alpha) / -t.alphadelta : 15;
    s.stretchbase = 0.5f;
    PSys_FinishType(t);
}

void PSys_ParseEffectInfo(const char* set, std::string_view text) {
    ResetAtlas();
    infoparse_t p = {};
    p.set = set;
    size_t at = 0;
    while (at < text.size() && !p.stop) {
        at = SkipBlanks(text, at);
        // Block comments are recognised only at the start of a line, after blanks. Text behind the
        // closing mark is read as a new line, and an unclosed comment swallows the rest.
        if (text.compare(at, 2, "/*") == 0) {
            const size_t close = text.find("*/", at + 2);
            at = close == std::string_view::npos ? text.size() : close + 2;
            continue;
        }
        const size_t eol = text.find('\n', at);
        const std::string line(text.substr(at, (eol == std::string_view::npos ? text.size() : eol) - at));
        at = eol == std::string_view::npos ? text.size() : eol + 1;
        Tokenize(p, line);
        if (p.argc == 0) continue;
        if (p.argv[0] == "effect") {
            EffectLine(p);
            continue;
        }
        // A keyword before any "effect" line has no type to write to, so parsing ends here.
        if (!p.type) {
            Con_Printf("Bad effectinfo file\n");
            break;
        }
        KeywordLine(p);
    }
    // Other types are finished by the "effect" line that follows them; the last one has none.
    if (p.type && !p.stop) PSys_FinishEffectInfoType(*p.type, p.blood);
    // Raised even after an early end, since types may already have been created.
    part_typeschanged = 1;
}
