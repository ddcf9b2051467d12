/*
 * Prepares the effects system on the CPU alone and gives tests short calls to start a map, advance
 * time, run commands and count particles. The constructor does the setup that lasts for the whole
 * test, while StartMap can be called again for each new map.
 */
#include "effect_fixture.h"

#include "core/cvar.h"
#include "core/host_cvars.h"
#include "core/host_state.h"
#include "effects/effect_pools.h"
#include "effects/effect_sets.h"
#include "effects/effect_types.h"
#include "effects/effect_update.h"
#include "models/model_table.h"
#include "render/textures.h"

EffectFixture::EffectFixture(const std::vector<std::pair<std::string, std::string>>& files) {
    for (const auto& [name, text] : files) dir.Write(name, text);
    dir.Write("ux1/default.cfg", "");
    core.StartFiles(dir.path.string());
    host_dedicated = true;  // no textures without a device
    Cvar_RegisterVariable(&developer);
    PSys_RegisterCvarsAndCommands();
    Mod_Init();
    // An opaque grey ramp stands in for the palette, which no texture code loads here: entry 128
    // is 0xFF808080.
    for (int i = 0; i < 256; ++i)
        texmgr_palettes.standard[static_cast<size_t>(i)] = 0xFF000000u | static_cast<uint32_t>(i) * 0x010101u;
}

void EffectFixture::StartMap(const char* sets) {
    Cvar_Set("r_particledesc", sets);
    PSys_Init();
    core.Output();
}

void EffectFixture::RunFrames(int frames, double dt) {
    for (int i = 0; i < frames; ++i) PSys_UpdateParticles(dt);
}

std::string EffectFixture::Run(const char* command) {
    return core.Run(command);
}

int EffectFixture::Particles(const char* name) {
    const int index = PSys_FindType(name);
    // Unknown names give -1 and known types without particles give 0. Only the particles list is
    // walked.
    if (index < 0) return -1;
    int n = 0;
    for (const partparticle_t* p = PSys_Type(index).particles; p; p = p->next) ++n;
    return n;
}
