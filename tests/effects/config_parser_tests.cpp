/*
 * Checks how particle effect texts become entries in the type table. Config texts and effectinfo
 * texts go through separate parsers, but both file their types under the config's name, a dot and
 * the effect's name, and both link further parts of an effect through assoc. The tests parse small
 * texts, look types up by name and compare fields or the exact console output. The table persists
 * within a test, so a later text can redefine, extend or leave alone what an earlier one loaded.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "core/cvar.h"
#include "effect_fixture.h"
#include "effects/config_parser.h"
#include "effects/effect_types.h"
#include "effects/effectinfo_parser.h"

namespace {

// A missing name is recorded as a failure and type 0 is returned in its place, so the checks that
// follow do not index with -1.
parttype_t& Parsed(const char* name) {
    const int index = PSys_FindType(name);
    EXPECT_GE(index, 0) << name;
    return PSys_Type(index < 0 ? 0 : index);
}

}  // namespace

TEST(ConfigParser, PropertyLinesSetTheirFields) {
    EffectFixture f;
    Cvar_SetValue("developer", 1);
    const struct {
        const char* lines;
        std::function<void(const parttype_t&)> check;
    } cases[] = {
        {"die 2 1",
         [](const parttype_t& t) {
             EXPECT_EQ(t.die, 2);
             EXPECT_EQ(t.dierand, 1);
         }},
        {"randomvel 10 20 40",
         [](const parttype_t& t) {
             // The first number is the sideways spread and the other two are the vertical range:
             // 20 to 40 becomes 30 plus or minus 10.
             EXPECT_EQ(t.velwrand, (vec3_t{{10, 10, 10}}));
             EXPECT_EQ(t.velbias, (vec3_t{{0, 0, 30}}));
         }},
        {"sound s/a.wav 1 2",
         [](const parttype_t& t) {
             ASSERT_EQ(t.sounds.size(), 1u);
             // Volume and attenuation by position count just as a pair. In the next case a lone
             // 0.5 leaves the volume at 1, while the vol= and attn= forms after it can set each
             // value by name.
             EXPECT_EQ(t.sounds[0].volume, 1);
             EXPECT_EQ(t.sounds[0].attenuation, 2);
             EXPECT_EQ(t.sounds[0].pitch, 100);
         }},
        {"sound s/a.wav 0.5", [](const parttype_t& t) { EXPECT_EQ(t.sounds[0].volume, 1); }},
        {"sound s/a.wav vol=0.5 attn=none",
         [](const parttype_t& t) {
             EXPECT_EQ(t.sounds[0].volume, 0.5f);
             EXPECT_EQ(t.sounds[0].attenuation, 0);
         }},
        {"alpha 0.5\n die 2", [](const parttype_t& t) { EXPECT_FLOAT_EQ(t.alphadelta, -0.25f); }},
        {"step 0\n die 1",
         [](const parttype_t& t) {
             // A step of 0 has no inverse, so the count must come out as 0 and not as infinity.
             EXPECT_EQ(t.count, 0);
             EXPECT_EQ(t.step, 0);
         }},
        {"friction 1 2",
         [](const parttype_t& t) {
             // With two values the first serves both horizontal axes and the second the vertical
             // one.
             EXPECT_EQ(t.friction, (vec3_t{{1, 1, 2}}));
         }},
        {"rgb 255 0 0",
         [](const parttype_t& t) {
             EXPECT_EQ(t.rgb, (vec3_t{{1, 0, 0}}));
         }},
        {"rgb 255",
         [](const parttype_t& t) {
             // A single number is used for all three channels.
             EXPECT_EQ(t.rgb, (vec3_t{{1, 1, 1}}));
         }},
        {"colorindex 0x10 4",
         [](const parttype_t& t) {
             EXPECT_EQ(t.colorindex, 16);
             EXPECT_EQ(t.colorrand, 4);
         }},
        {"blend premul_add",
         [](const parttype_t& t) {
             EXPECT_EQ(t.ownstate.blendmode, PBLEND_PREMUL);
             EXPECT_EQ(t.ownstate.premultiply, 2);
         }},
        {"notunderwater lava sky",
         [](const parttype_t& t) {
             // Several names on one line are combined into one mask.
             EXPECT_EQ(t.contentsmask, 24u);
             EXPECT_TRUE(t.flags & PTF_NOTUNDERWATER);
         }},
        {"type beam", [](const parttype_t& t) { EXPECT_FLOAT_EQ(t.rotationstart, 1.0f / 128); }},
        {"scale 0", [](const parttype_t& t) { EXPECT_EQ(t.ownstate.rendertype, PRT_SPARK); }},
    };
    for (const auto& c : cases) {
        // Each pass redefines the same type, so a field left over from the case before would show
        // up in the check. The "scale 0" case goes without a texture, because its expected render
        // type is checked on an untextured effect.
        const std::string text = std::string("r_part t\n{\n texture x\n") + c.lines + "\n}\n";
        const std::string nontextured = std::string("r_part t\n{\n") + c.lines + "\n}\n";
        PSys_ParseConfig("cfg", 0, std::strstr(c.lines, "scale 0") ? nontextured : text);
        c.check(Parsed("cfg.t"));
        // 2 marks a normal load; a weak one leaves 1.
        EXPECT_EQ(Parsed("cfg.t").loaded, 2) << c.lines;
    }
    f.core.Output();
}

// The parser works line by line, so the opening brace needs its own line after r_part. A brace on
// the name's line spoils the name, and the closing brace is then read as a command. In the last
// text no block follows, so "count 3" is taken as a command too. Two effects that name each other
// through assoc are refused at the link that would close the loop.
TEST(ConfigParser, MalformedTextsAreReportedAndSkipped) {
    EffectFixture f;
    const struct {
        const char* text;
        const char* printed;
    } cases[] = {
        {"r_part spark {\n}\n", "No name for particle effect\nUnknown particle command \"}\"\n"},
        {"r_part t\n{\n atlas 4 2 9\n}\n", "effect t wraps across an atlased line\n"},
        {"frobnicate 1\n", "Unknown particle command \"frobnicate\"\n"},
        {"r_part open\n{\n count 3\n", "Unexpected end of buffer with effect open\n"},
        {"r_part loop\n{\n assoc loop2\n}\nr_part loop2\n{\n assoc loop\n}\n",
         "Assosiation of loop would cause infinate loop\n"},
        {"r_part lonely\ncount 3\n",
         "This is a multiline command and should be used within config files\n"
         "Unknown particle command \"count\"\n"},
    };
    for (const auto& c : cases) {
        PSys_ParseConfig("cfg", 0, c.text);
        EXPECT_EQ(f.core.Output(), c.printed) << c.text;
    }
}

TEST(ConfigParser, ContinuationsChainAndARedefinitionDropsThem) {
    EffectFixture f;
    const char* block = "r_part %s\n{\n texture x\n count 1\n die 1\n}\n";
    auto define = [&](const char* name) {
        char text[128];
        std::snprintf(text, sizeof text, block, name);
        PSys_ParseConfig("cfg", 0, text);
    };
    define("spark");
    // Each "+" definition is added at the end of the chain under a generated name: the first
    // becomes "+0spark", the next, hanging from that one, "+1+0spark".
    define("+spark");
    define("+spark");
    const parttype_t& spark = Parsed("cfg.spark");
    ASSERT_GE(spark.assoc, 0);
    const parttype_t& first = PSys_Type(spark.assoc);
    EXPECT_STREQ(first.name, "+0spark");
    ASSERT_GE(first.assoc, 0);
    EXPECT_STREQ(PSys_Type(first.assoc).name, "+1+0spark");

    define("spark");
    // The continuations must go with the old definition, or the new one would still spawn their
    // particles.
    EXPECT_EQ(PSys_FindType("cfg.+0spark"), -1);
    EXPECT_EQ(PSys_FindType("cfg.+1+0spark"), -1);

    // A weak load leaves a normally loaded type alone, nested braces and all.
    PSys_ParseConfig("cfg", 1, "r_part spark\n{\n count 7\n {\n }\n}\nr_part other\n{\n texture x\n}\n");
    EXPECT_EQ(Parsed("cfg.spark").count, 1);
    EXPECT_EQ(Parsed("cfg.other").loaded, 1);
}

TEST(ConfigParser, LookupsFollowLegacyNamesRedirectionsAndColourVariants) {
    EffectFixture f;
    PSys_ParseConfig("cfg", 0,
                     "r_part TR_ROCKET\n{\n texture x\n}\nr_part te_explosion2\n{\n texture x\n count 2\n}\n");
    EXPECT_EQ(PSys_FindType("t_rocket"), PSys_FindType("TR_ROCKET"));
    EXPECT_EQ(PSys_FindType("tr_rocket"), PSys_FindType("TR_ROCKET"));
    // The legacy spelling is matched exactly as written, while a type's own name is found in
    // either case.
    EXPECT_EQ(PSys_FindType("T_ROCKET"), -1);

    const int variant = PSys_FindType("cfg.te_explosion2_104_8");
    ASSERT_GE(variant, 0);
    // The suffix gives the colour index and then its random range, so _104_8 means 104 and 8.
    // Without the second number the range is 0.
    EXPECT_EQ(PSys_Type(variant).colorindex, 104);
    EXPECT_EQ(PSys_Type(variant).colorrand, 8);
    EXPECT_EQ(PSys_Type(PSys_FindType("cfg.te_explosion2_104")).colorrand, 0);

    // Five redirections resolve, six do not; a loop ends quietly.
    const char* chain[] = {"r0", "r1", "r2", "r3", "r4", "r5", "TR_ROCKET"};
    for (int i = 0; i < 6; ++i) f.Run((std::string("r_partredirect ") + chain[i] + " " + chain[i + 1]).c_str());
    // From r1 there are five steps to TR_ROCKET and from r0 six. The same limit is what ends the
    // search between x and y below.
    EXPECT_EQ(PSys_FindType("r1"), PSys_FindType("TR_ROCKET"));
    EXPECT_EQ(PSys_FindType("r0"), -1);
    f.Run("r_partredirect x y");
    f.Run("r_partredirect y x");
    EXPECT_EQ(PSys_FindType("x"), -1);
    // With one argument the command reports the mapping and changes nothing.
    EXPECT_EQ(f.Run("r_partredirect r5"), "particle r5 is currently remapped to TR_ROCKET\n");
}

TEST(EffectInfo, ConversionGivesTheFormatsSizesAndFades) {
    EffectFixture f;
    PSys_ParseEffectInfo("effectinfo",
                         "effect e\nsize 2 2\nalpha 256 64 128\n"
                         "effect t\ntime 3 1\n"
                         "effect e\ncount 2\n");
    const parttype_t& e = Parsed("effectinfo.e");
    // The scale is four times the given size.
    EXPECT_FLOAT_EQ(e.scale, 8);
    EXPECT_FLOAT_EQ(e.alpha, 0.25f);
    // Alpha is given in 256ths: 64 is the lower bound, 256 - 64 = 192 the random part and 128 the
    // loss per second.
    EXPECT_FLOAT_EQ(e.alpharand, 0.75f);
    EXPECT_FLOAT_EQ(e.alphadelta, -0.5f);
    // There is no time line, so the life follows from the fade: 256 / 128 = 2 seconds.
    EXPECT_FLOAT_EQ(e.die, 2);
    const parttype_t& t = Parsed("effectinfo.t");
    // The two times may come in either order: 3 and 1 give a shortest life of 1 and a random part
    // of 2.
    EXPECT_FLOAT_EQ(t.die, 1);
    EXPECT_FLOAT_EQ(t.dierand, 2);
    // A second block for the same effect extends it instead of replacing it, even with another
    // effect in between.
    ASSERT_GE(e.assoc, 0);
    EXPECT_STREQ(PSys_Type(e.assoc).name, "0+e");

    f.core.Output();
    // A property line before the first "effect" line has no type to apply to.
    PSys_ParseEffectInfo("effectinfo", "count 3\n");
    EXPECT_EQ(f.core.Output(), "Bad effectinfo file\n");
    PSys_ParseEffectInfo("effectinfo", "effect k\ntype a b\n");
    EXPECT_EQ(f.core.Output(), "Particle effect token not recognised, or invalid args: type a b   \n");
}
