// Saved games, as `load` reads them: the header, then the level's light styles, globals, edicts and extended block
// into a freshly spawned level of a small map, which then runs a few ticks of physics with the thinking, moving and
// touching that the edicts ask for. Whatever the text says, loading reads nothing outside it and ends in a host
// error, the end of the game (a movetype physics does not know), the fatal error of a block that does not open
// with a brace, or a level that runs.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "builtins/registry.h"
#include "core/cvar.h"
#include "core/errors.h"
#include "core/host_cvars.h"
#include "core/host_state.h"
#include "core/hunk.h"
#include "fuzz_support.h"
#include "kit/map_builder.h"
#include "models/model_table.h"
#include "server/level_spawn.h"
#include "server/physics.h"
#include "server/savegame.h"
#include "server/server.h"
#include "server/server_cvars.h"
#include "vm/interpreter.h"
#include "vm/kcvm.h"

namespace {

constexpr int TICKS = 4;

// Things that think, fall, fly, push and touch, and call the builtins that take their fields.
constexpr const char* program = R"(
builtin void setorigin(entity e, vector origin) = 2;
builtin void setmodel(entity e, string model) = 3;
builtin void setsize(entity e, vector low, vector high) = 4;
builtin entity spawn() = 14;
builtin void remove(entity e) = 15;
builtin void traceline(vector from, vector to, float nomonsters, entity ignore) = 16;
builtin entity findradius(vector origin, float radius) = 22;
builtin float walkmove(float yaw, float distance) = 32;
builtin float droptofloor() = 34;
builtin void lightstyle(float style, string pattern) = 35;
builtin void movetogoal(float step) = 67;

func void SetNewParms() { parm1 = 1; }
func void SetChangeParms() { }
func void ClientConnect() { }
func void PutClientInServer() { }
func void ClientDisconnect() { }
func void PlayerPreThink() { }
func void PlayerPostThink() { }
func void StartFrame() { }
func void worldspawn() { lightstyle(0, "m"); }
func void info_player_start() { }

func void wander() {
    walkmove(self.angles.y, 8);
    movetogoal(8);
    traceline(self.origin, self.origin + vec(0, 0, -64), 0, self);
    var entity near = findradius(self.origin, 128);
    if (near) near.nextthink = time + 0.1;
    self.nextthink = time + 0.05;
}
func void bump() {
    if (other) setorigin(other, other.origin + vec(0, 0, 1));
}
func void monster_thing() {
    setmodel(self, "*1");
    setsize(self, vec(-16, -16, -24), vec(16, 16, 32));
    self.solid = 3;
    self.movetype = 4;
    self.think = wander;
    self.touch = bump;
    self.nextthink = time + 0.1;
    droptofloor();
}
func void fade() { remove(self); }
func void spark() {
    var entity e = spawn();
    e.movetype = 10;
    e.solid = 2;
    e.velocity = vec(100, 50, 200);
    e.think = fade;
    e.touch = bump;
    e.nextthink = time + 0.2;
    setsize(e, vec(-2, -2, -2), vec(2, 2, 2));
    setorigin(e, self.origin);
    self.nextthink = time + 0.1;
}
func void misc_spark() {
    self.think = spark;
    self.nextthink = time + 0.1;
}
func void func_door() {
    setmodel(self, self.model);
    self.solid = 4;
    self.movetype = 7;
    self.velocity = vec(0, 0, 40);
}
)";

void WriteLevel() {
    kit::Map map = kit::DoorRoom();
    map.entities.push_back({{{"classname", "info_player_start"}, {"origin", "-200 150 24"}}});
    map.entities.push_back({{{"classname", "monster_thing"}, {"origin", "100 100 40"}}});
    map.entities.push_back({{{"classname", "misc_spark"}, {"origin", "-100 -100 64"}}});
    const kit::Bytes bsp = kit::BuildMap(map, kit::MapVariant::v29, "fuzz").bsp;
    Fuzz_WriteFile("ux1/maps/fuzz.bsp", bsp.data(), bsp.size());
    Fuzz_WriteProgram("ux1/progs.dat", program);
}

void StartOnce() {
    Fuzz_Start();
    WriteLevel();
    for (cvar_t* var : {&developer, &deathmatch, &coop, &skill, &max_edicts, &teamplay}) Cvar_RegisterVariable(var);
    pr_runaway_limit = 100000;
    PR_InitBuiltins();
    Mod_Init();
    SV_Init();
    Host_SetupMaxClients();
    host_hunklevel = Hunk_LowMark();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = (StartOnce(), true);
    (void)started;
    const std::string text(reinterpret_cast<const char*>(data), size);
    savegameheader_t header;
    if (SV_ReadSaveGameHeader(text.c_str(), &header) != SAVE_READ_OK) return 0;
    // The map is always the one on disk, so that every input reaches the level's data.
    PR_SwitchKCVM(&sv.kcvm);
    try {
        SV_SpawnServer("fuzz");
        if (!sv.active) __builtin_trap();
        sv.from_saved_game = 1;
        SV_ReadSaveGameLevel(header);
        host_frametime = 0.05;
        for (int i = 0; i < TICKS; ++i) SV_Physics();
    } catch (const HostError&) {
    } catch (const HostEndGame&) {
    } catch (const SysError&) {
    }
    PR_SwitchKCVM(nullptr);
    sv.active = 0;
    return 0;
}
