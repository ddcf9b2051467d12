// What the sample game's sources make: the names, sizes and rules the engine relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include "generator/sources.h"

namespace {

struct Content {
    std::map<std::string, kit::Bytes> files;  // the pack, gfx.wad included
    std::map<std::string, kit::Bytes> lumps;  // gfx.wad
    std::vector<std::pair<std::string, kit::Bytes>> wad_in_order;
    std::map<std::string, kit::Bytes> loose;
};

const Content& Built() {
    static const Content content = [] {
        const SampleBuild build = Sample_Make(HALVERN_SAMPLE_SOURCE_DIR);
        Content c;
        for (const auto& e : build.pack) c.files[e.name] = e.data;
        for (const auto& l : build.wad) {
            c.lumps[l.name] = l.data;
            c.wad_in_order.push_back({l.name, l.data});
        }
        for (const auto& e : build.loose) c.loose[e.name] = e.data;
        return c;
    }();
    return content;
}

int Int32At(const kit::Bytes& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | b[at + 3] << 24;
}

struct Size {
    int width, height;
};

// A picture's size, or -1 x -1 when the bytes are not width, height and that many indices.
Size PictureSize(const kit::Bytes& b) {
    if (b.size() < 8) return {-1, -1};
    const Size s{Int32At(b, 0), Int32At(b, 4)};
    if (s.width <= 0 || s.height <= 0 || static_cast<size_t>(s.width) * s.height + 8 != b.size()) return {-1, -1};
    return s;
}

int Brightness(const kit::Bytes& palette, int i) {
    return palette[3 * i] + palette[3 * i + 1] + palette[3 * i + 2];
}

}  // namespace

TEST(SamplePalette, KeepsTheFixedIndexRules) {
    const kit::Bytes& palette = Built().files.at("gfx/palette.lmp");
    ASSERT_EQ(palette.size(), 768u);
    EXPECT_EQ(Brightness(palette, 0), 0);
    EXPECT_FALSE(palette[765] == 255 && palette[766] == 0 && palette[767] == 0);
    for (int ramp = 0; ramp < 16; ++ramp)
        for (int i = 1; i < (ramp == 15 ? 15 : 16); ++i) {
            const int previous = Brightness(palette, ramp * 16 + i - 1), current = Brightness(palette, ramp * 16 + i);
            if (ramp < 8) {
                EXPECT_GE(current, previous) << "ramp " << ramp << " step " << i;
            } else {
                EXPECT_LE(current, previous) << "ramp " << ramp << " step " << i;
            }
        }
    // The particle colours that must show against a dark room.
    for (int i : {1, 2, 3, 52, 60, 66, 72, 97, 150, 224, 238}) EXPECT_GT(Brightness(palette, i), 40) << i;
    EXPECT_FALSE(Built().files.at("gfx/colormap.lmp").empty());
}

TEST(SamplePack, HoldsThePicturesOfTheScreenAndTheMenusInTheirSizes) {
    // 0 means any size; a negative number is an upper bound.
    const struct {
        const char* name;
        int width, height;
    } pictures[] = {
        {"conback", 320, 200}, {"loading", 0, 0},    {"pause", 0, 0},      {"finale", 0, -24}, {"kplaque", -38, 0},
        {"ttl_main", 0, -24},  {"ttl_sgl", 0, -24},  {"p_load", 0, -24},   {"p_save", 0, -24}, {"p_multi", 200, -24},
        {"p_option", 0, -24},  {"ttl_cstm", 0, -24}, {"mainmenu", 0, 100}, {"sp_menu", 0, 60}, {"mp_menu", 0, 60},
        {"netmen3", 0, 19},    {"netmen4", 0, 19},   {"dim_ipx", 0, 19},   {"dim_tcp", 0, 19}, {"bigbox", 72, 72},
        {"menuplyr", 48, 56},  {"ranking", 0, -24},  {"complete", 0, -24}, {"inter", 0, 0},    {"box_tl", 8, 8},
        {"box_ml", 8, 8},      {"box_bl", 8, 8},     {"box_tr", 8, 8},     {"box_mr", 8, 8},   {"box_br", 8, 8},
        {"box_tm", 16, 8},     {"box_mm", 16, 8},    {"box_mm2", 16, 8},   {"box_bm", 16, 8},
    };
    auto fits = [](int actual, int wanted) {
        return wanted == 0 || (wanted > 0 ? actual == wanted : actual <= -wanted);
    };
    for (const auto& p : pictures) {
        const std::string name = std::string("gfx/") + p.name + ".lmp";
        ASSERT_TRUE(Built().files.contains(name)) << name;
        const Size s = PictureSize(Built().files.at(name));
        EXPECT_TRUE(s.width > 0 && fits(s.width, p.width) && fits(s.height, p.height))
            << name << " is " << s.width << " x " << s.height;
    }
    for (int i = 1; i <= 6; ++i) {
        const Size s = PictureSize(Built().files.at("gfx/menudot" + std::to_string(i) + ".lmp"));
        EXPECT_TRUE(s.width == 16 && s.height == 20) << i;
    }
    for (int i = 0; i < 6; ++i) {
        const Size s = PictureSize(Built().files.at("gfx/help" + std::to_string(i) + ".lmp"));
        EXPECT_TRUE(s.width == 320 && s.height == 200) << i;
    }
}

TEST(SamplePack, PlayerPreviewIsDrawnInTheShirtAndPantsColours) {
    const kit::Bytes& preview = Built().files.at("gfx/menuplyr.lmp");
    ASSERT_LE(preview.size() - 8, 4096u);
    auto uses = [&](int first) {
        return std::any_of(preview.begin() + 8, preview.end(), [&](uint8_t v) { return v >= first && v < first + 16; });
    };
    EXPECT_TRUE(uses(16));
    EXPECT_TRUE(uses(96));
}

TEST(SampleWad, HoldsEveryBaseLumpInItsSize) {
    std::vector<std::pair<std::string, Size>> lumps = {
        {"disc", {24, 24}},      {"backtile", {64, 64}},  {"ram", {0, 0}},          {"net", {0, 0}},
        {"turtle", {0, 0}},      {"num_minus", {24, 24}}, {"anum_minus", {24, 24}}, {"num_colon", {16, 24}},
        {"num_slash", {16, 24}}, {"sbar", {320, 24}},     {"ibar", {320, 24}},      {"scorebar", {320, 24}},
    };
    for (int i = 0; i < 10; ++i) {
        lumps.push_back({"num_" + std::to_string(i), {24, 24}});
        lumps.push_back({"anum_" + std::to_string(i), {24, 24}});
    }
    const std::string rows[] = {"inv_", "inv2_", "inva1_", "inva2_", "inva3_", "inva4_", "inva5_"};
    for (const std::string& row : rows)
        for (const char* weapon : {"shotgun", "sshotgun", "nailgun", "snailgun", "rlaunch", "srlaunch", "lightng"})
            lumps.push_back({row + weapon, {24, 16}});
    for (const char* name : {"sb_shells", "sb_nails", "sb_rocket", "sb_cells", "sb_armor1", "sb_armor2", "sb_armor3"})
        lumps.push_back({name, {24, 24}});
    for (const char* name : {"sb_key1", "sb_key2", "sb_invis", "sb_invuln", "sb_suit", "sb_quad"})
        lumps.push_back({name, {16, 16}});
    for (int i = 1; i <= 4; ++i) lumps.push_back({"sb_sigil" + std::to_string(i), {8, 16}});
    for (int i = 1; i <= 5; ++i) {
        lumps.push_back({"face" + std::to_string(i), {24, 24}});
        lumps.push_back({"face_p" + std::to_string(i), {24, 24}});
    }
    for (const char* name : {"face_invis", "face_invul2", "face_inv2", "face_quad"}) lumps.push_back({name, {24, 24}});
    EXPECT_EQ(lumps.size(), 5u + 107u);

    for (const auto& [name, wanted] : lumps) {
        ASSERT_TRUE(Built().lumps.contains(name)) << name;
        const Size s = PictureSize(Built().lumps.at(name));
        EXPECT_GT(s.width, 0) << name;
        if (wanted.width) {
            EXPECT_TRUE(s.width == wanted.width && s.height == wanted.height) << name;
        }
    }
    // The extended styles' lumps are for tests only: the sample keeps the base style.
    EXPECT_FALSE(Built().lumps.contains("inv_laser"));
    EXPECT_FALSE(Built().lumps.contains("r_invbar1"));
}

TEST(SampleWad, CharacterSetFillsTheCellsThatTheScreenDraws) {
    const kit::Bytes& chars = Built().lumps.at("conchars");
    ASSERT_EQ(chars.size(), 128u * 128u);
    auto inked = [&](int cell) {
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                if (chars[(cell / 16 * 8 + y) * 128 + cell % 16 * 8 + x] != 0) return true;
        return false;
    };
    for (int cell : {10, 11, 12, 13, 15, 16, 17, 29, 30, 31, 128, 129, 130, 131}) EXPECT_TRUE(inked(cell)) << cell;
    for (int cell = 18; cell <= 27; ++cell) EXPECT_TRUE(inked(cell)) << cell;
    for (int cell = 33; cell < 127; ++cell) {
        EXPECT_TRUE(inked(cell)) << cell;
        EXPECT_TRUE(inked(cell + 128)) << cell + 128;
    }
    for (int cell : {32, 138, 160}) EXPECT_FALSE(inked(cell)) << cell;
}

TEST(SampleSounds, AreMonoPcmAndTheAmbientOnesLoop) {
    // The music track is named by the maps' "sounds" key; it loops by rewinding, without a cue point.
    const char* const paths[] = {
        "sound/ambience/water1.wav", "sound/ambience/wind2.wav", "sound/misc/talk.wav",      "sound/misc/menu1.wav",
        "sound/misc/menu2.wav",      "sound/misc/menu3.wav",     "sound/weapons/tink1.wav",  "sound/weapons/ric1.wav",
        "sound/weapons/ric2.wav",    "sound/weapons/ric3.wav",   "sound/weapons/r_exp3.wav", "sound/wizard/hit.wav",
        "sound/hknight/hit.wav",     "sound/misc/h2ohit1.wav",   "sound/demon/dland2.wav",   "sound/weapons/pulse.wav",
        "sound/weapons/ember.wav",   "sound/items/pickup.wav",   "sound/items/respawn.wav",  "sound/warden/sight.wav",
        "sound/warden/strike.wav",   "sound/warden/pain.wav",    "sound/warden/death.wav",   "music/track01.wav",
        "music/track02.wav"};
    for (const std::string path : paths) {
        ASSERT_TRUE(Built().files.contains(path)) << path;
        const kit::Bytes& wav = Built().files.at(path);
        ASSERT_GT(wav.size(), 44u);
        EXPECT_EQ(std::string(wav.begin() + 12, wav.begin() + 16), "fmt ") << path;
        EXPECT_EQ(wav[20] | wav[21] << 8, 1) << path;  // PCM
        EXPECT_EQ(wav[22] | wav[23] << 8, 1) << path;  // mono
        const int bits = wav[34] | wav[35] << 8;
        EXPECT_TRUE(bits == 8 || bits == 16) << path;
        const bool cue = std::search(wav.begin(), wav.end(), std::begin("cue "), std::begin("cue ") + 4) != wav.end();
        EXPECT_EQ(cue, path.starts_with("sound/ambience/")) << path;
    }
}

TEST(SampleBaseDirectory, StartsTheClientWithItsFourScriptLinesAndHasLocalizedTexts) {
    const kit::Bytes& rc = Built().loose.at("ux1/korva.rc");
    EXPECT_EQ(std::string(rc.begin(), rc.end()), "exec default.cfg\nexec config.cfg\nexec autoexec.cfg\nstuffcmds\n");
    const kit::Bytes& loc = Built().loose.at("localization/loc_english.txt");
    EXPECT_NE(std::string(loc.begin(), loc.end()).find(" = "), std::string::npos);
    for (const char* never : {"config.cfg", "autoexec.cfg", "halvern.pak"}) EXPECT_FALSE(Built().files.contains(never));
}

TEST(SampleModels, EveryModelOfTheProgramIsThereAndSpritesCoverEveryOrientation) {
    auto float_at = [](const kit::Bytes& b, size_t at) {
        const uint32_t word = static_cast<uint32_t>(Int32At(b, at));
        float f;
        std::memcpy(&f, &word, 4);
        return f;
    };
    // Skins and frames that the game program counts on.
    const struct {
        const char* name;
        int skins, frames;
    } models[] = {
        {"progs/player.mdl", 1, 17}, {"progs/warden.mdl", 1, 12}, {"progs/pickup.mdl", 5, 1},
        {"progs/torch.mdl", 1, 1},   {"progs/ember.mdl", 1, 1},   {"progs/v_pulse.mdl", 1, 1},
        {"progs/v_ember.mdl", 1, 1}, {"progs/bolt.mdl", 1, 1},    {"progs/bolt2.mdl", 1, 1},
        {"progs/bolt3.mdl", 1, 1},   {"progs/beam.mdl", 1, 1},
    };
    for (const auto& m : models) {
        const std::string name = m.name;
        ASSERT_TRUE(Built().files.contains(name)) << name;
        const kit::Bytes& mdl = Built().files.at(name);
        EXPECT_EQ(std::string(mdl.begin(), mdl.begin() + 4), "UXPO") << name;
        EXPECT_EQ(Int32At(mdl, 4), 6) << name;
        EXPECT_EQ(Int32At(mdl, 48), m.skins) << name;
        EXPECT_EQ(Int32At(mdl, 68), m.frames) << name;
        // The top-left pixel of the first skin image is 0, so the loader does not flood-fill it.
        const bool group = Int32At(mdl, 84) != 0;
        EXPECT_EQ(mdl[group ? 84 + 8 + 4 * Int32At(mdl, 88) : 84 + 4], 0) << name;
        if (name.starts_with("progs/bolt") || name == "progs/beam.mdl") {
            EXPECT_NEAR(float_at(mdl, 20), 0, 1e-4) << name;        // the segment starts at the origin ...
            EXPECT_NEAR(float_at(mdl, 8) * 255, 30, 1e-3) << name;  // ... and is 30 units long
        }
    }
    std::set<int> orientations;
    for (const char* name : {"s_explod", "s_bubble", "s_light", "s_mark", "s_spark"}) {
        const kit::Bytes& spr = Built().files.at(std::string("progs/") + name + ".spr");
        EXPECT_EQ(std::string(spr.begin(), spr.begin() + 4), "UXSP") << name;
        orientations.insert(Int32At(spr, 8));
    }
    EXPECT_EQ(orientations, (std::set<int>{0, 1, 2, 3, 4}));
}

TEST(SampleWad, SmallPicturesFitTheTwoSharedPages) {
    // Pictures under 64 on both sides share two 256 x 256 pages, placed lowest-first along a skyline in the
    // order they load, which is the order of the archive; a page that overflows is fatal at start-up.
    std::array<std::array<int, 256>, 2> heights{};
    for (const auto& [name, data] : Built().wad_in_order) {
        const Size s = PictureSize(data);
        if (s.width <= 0 || s.width >= 64 || s.height >= 64) continue;
        bool placed = false;
        for (auto& page : heights) {
            int best = 256, best_x = -1;
            for (int x = 0; x < 256 - s.width; ++x) {
                int top = 0, i = 0;
                for (; i < s.width && page[x + i] < best; ++i) top = std::max(top, page[x + i]);
                if (i == s.width) {
                    best = top;
                    best_x = x;
                }
            }
            if (best_x < 0 || best + s.height > 256) continue;
            for (int i = 0; i < s.width; ++i) page[best_x + i] = best + s.height;
            placed = true;
            break;
        }
        EXPECT_TRUE(placed) << name << " does not fit";
    }
}
