#include "hud_fixture.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>

#include "core/cvar.h"
#include "core/host_cvars.h"
#include "render/pictures.h"
#include "render/screen_state.h"
#include "render/vid_state.h"
#include "ui/hud_pictures.h"
#include "ui/intermission.h"
#include "ui/screen.h"
#include "ui/status_bar.h"

namespace {

HudFixture* current = nullptr;
std::vector<std::string>* recording = nullptr;
std::map<std::string, kpic_t> stand_ins;  // std::map keeps each stand-in at one address
// Leads from a picture's address back to its name, since the recorder is handed only the pointer.
std::map<const kpic_t*, std::string> names;
kpic_t nul_pic = {8, 8, nullptr, 0, 0, 1, 1};

void Record(const std::string& line) {
    if (recording) recording->push_back(line);
}

// Each number gets a leading space, so {3, -4} gives " 3 -4" and can follow a label directly.
std::string Ints(std::initializer_list<int> values) {
    std::string text;
    for (int v : values) text += " " + std::to_string(v);
    return text;
}

// The first request fixes the width; a later one for the same name returns the same picture
// whatever width it passes.
kpic_t* StandIn(const std::string& name, int width) {
    auto [it, added] = stand_ins.try_emplace(name, kpic_t{width, 24, nullptr, 0, 0, 1, 1});
    names[&it->second] = name;
    return &it->second;
}

// A name in nul_lumps gives pic_nul silently, but only if lumps holds it too; one missing from
// lumps also prints a message.
kpic_t* PicFromWad(const char* name) {
    if (!current->lumps.count(name)) {
        std::printf("W_GetLumpName: %s not found\n", name);
        return pic_nul;
    }
    if (current->nul_lumps.count(name)) return pic_nul;
    return StandIn(name, 24);
}

const hudoutput_t recorder = {
    .SetCanvas = [](int canvas) { Record("canvas " + std::to_string(canvas)); },
    .Pic =
        [](int x, int y, kpic_t* pic, float, bool) {
            Record("pic" + Ints({x, y}) + " " + names[pic]);
        },
    .Character =
        [](int x, int y, int c) {
            Record("char" + Ints({x, y, c}));
        },
    .String =
        [](int x, int y, const char* text) {
            Record("string" + Ints({x, y}) + " " + text);
        },
    .Fill =
        [](int x, int y, int w, int h, int c, float) {
            Record("fill" + Ints({x, y, w, h, c}));
        },
    .TileClear =
        [](int x, int y, int w, int h) {
            Record("tile" + Ints({x, y, w, h}));
        },
    .PicFromWad = PicFromWad,
    .HasLump =
        [](const char* name) {
            // Failed lookups are noted too, in the order asked.
            current->trials.push_back(name);
            return current->lumps.count(name) != 0;
        },
    .CachePic = [](const char* path) { return StandIn(path, 160); },
    .Disc = [] { return StandIn("disc", 24); },
    .SetClip =
        [](int x, int y, int w, int h) {
            Record("clip" + Ints({x, y, w, h}));
        },
};

// Joins each row prefix to each column, row by row: seven columns make 49 names, from inv_shotgun
// to inva5_lightng.
void ForEachWeapon(const char* const* columns, int count, const std::function<void(const std::string&)>& add) {
    const char* const rows[] = {"inv_", "inv2_", "inva1_", "inva2_", "inva3_", "inva4_", "inva5_"};
    for (const char* row : rows)
        for (int c = 0; c < count; c++) add(std::string(row) + columns[c]);
}

}  // namespace

std::set<std::string> HudBaseLumps() {
    std::set<std::string> lumps = {"num_minus",   "anum_minus", "num_colon", "num_slash", "sb_shells", "sb_nails",
                                   "sb_rocket",   "sb_cells",   "sb_armor1", "sb_armor2", "sb_armor3", "sb_key1",
                                   "sb_key2",     "sb_invis",   "sb_invuln", "sb_suit",   "sb_quad",   "face_invis",
                                   "face_invul2", "face_inv2",  "face_quad", "sbar",      "ibar",      "scorebar"};
    for (int i = 0; i < 10; i++) {
        lumps.insert("num_" + std::to_string(i));
        lumps.insert("anum_" + std::to_string(i));
    }
    for (int i = 1; i <= 5; i++) {
        lumps.insert("face" + std::to_string(i));
        lumps.insert("face_p" + std::to_string(i));
    }
    for (int i = 1; i <= 4; i++) lumps.insert("sb_sigil" + std::to_string(i));
    const char* const weapons[] = {"shotgun", "sshotgun", "nailgun", "snailgun", "rlaunch", "srlaunch", "lightng"};
    ForEachWeapon(weapons, 7, [&](const std::string& name) { lumps.insert(name); });
    return lumps;
}

std::set<std::string> HudSorvanicLumps() {
    std::set<std::string> lumps = {"sb_wsuit", "sb_eshld"};
    const char* const weapons[] = {"laser", "mjolnir", "gren_prox", "prox_gren", "prox"};
    ForEachWeapon(weapons, 5, [&](const std::string& name) { lumps.insert(name); });
    return lumps;
}

std::set<std::string> HudValkeLumps() {
    return {"r_invbar1", "r_invbar2", "r_lava",     "r_superlava", "r_gren",      "r_multirock", "r_plasma",
            "r_shield1", "r_agrav1",  "r_teambord", "r_ammolava",  "r_ammomulti", "r_ammoplasma"};
}

HudFixture::HudFixture() : lumps(HudBaseLumps()) {
    // The lookup callbacks dereference current, so it must be set before anything can call them.
    current = this;
    // The keys of names are addresses inside stand_ins, so the two are emptied together.
    names.clear();
    stand_ins.clear();
    pic_nul = &nul_pic;
    names[&nul_pic] = "nul";
    hud_output = recorder;
    for (cvar_t* var : {&scr_sbarscale, &scr_sbaralpha, &scr_viewsize, &teamplay, &skill}) Cvar_RegisterVariable(var);
    Reset();
    Sbar_Init();
    trials.clear();
    Output();
}

// Leaves lumps, nul_lumps, trials, scr_sbaralpha and skill as they are.
void HudFixture::Reset() {
    Cvar_SetValueQuick(&scr_viewsize, 100);
    Cvar_SetValueQuick(&scr_sbarscale, 1);
    Cvar_SetValueQuick(&teamplay, 0);
    for (playerscore_t& score : scores) score = playerscore_t{};
    // This also wipes the scores pointer, so the fields of cl must be filled in afterwards.
    cl = clientmapstate_t{};
    cl.scores = scores;
    cl.maxclients = 1;
    cl.viewentity = 1;
    cl.stats[STAT_HEALTH] = 100;
    cl.time = 1;
    vid.width = 320;
    vid.height = 200;
    scr_con_current = 0;
    scoreboardshown = 0;
}

// Both hud_output and cl outlive the fixture, so neither may keep pointing into it.
HudFixture::~HudFixture() {
    hud_output = hud_output_default;
    cl.scores = nullptr;
    current = nullptr;
}

// Calls made outside draw leave no line, because recording is null then.
std::vector<std::string> HudFixture::Draw(const std::function<void()>& draw) {
    std::vector<std::string> frame;
    recording = &frame;
    draw();
    recording = nullptr;
    return frame;
}

std::vector<std::string> HudFixture::Hud() {
    return Draw(Sbar_DrawHud);
}

std::vector<std::string> HudFixture::Intermission() {
    return Draw(Sbar_DrawIntermission);
}

// The space before the name keeps a search for num_1 from matching anum_1.
std::vector<std::string> HudFixture::PicLines(const std::vector<std::string>& frame, const std::string& name) {
    std::vector<std::string> found;
    for (const std::string& line : frame)
        if (line.starts_with("pic ") && line.ends_with(" " + name)) found.push_back(line);
    return found;
}

// For {5, 3}, p0 gets five frags, p1 three, and maxclients becomes 2; an empty list only sets
// maxclients to 1. There must be room in scores for each entry.
void HudFixture::SetPlayers(const std::vector<int>& frags) {
    for (size_t i = 0; i < frags.size(); i++) {
        std::snprintf(scores[i].name, sizeof(scores[i].name), "p%zu", i);
        scores[i].frags = frags[i];
    }
    cl.maxclients = static_cast<int>(std::max<size_t>(frags.size(), 1));
}
