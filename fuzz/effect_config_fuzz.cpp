// The effect texts: any bytes as a particle configuration (first byte even) or an effect-information text (odd),
// then every type they define is run as an effect and as a trail and the effects are updated for a few frames.
// Nothing may hang, and the pools must be whole again once everything has expired. An effect-information text is
// also the particle font's atlas (with the top bit of the first byte) and the file whose effect names the
// engine lists.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/cvar.h"
#include "core/effect_names.h"
#include "core/host_state.h"
#include "effects/config_parser.h"
#include "effects/effect_pools.h"
#include "effects/effect_sets.h"
#include "effects/effect_spawn.h"
#include "effects/effect_trails.h"
#include "effects/effect_types.h"
#include "effects/effect_update.h"
#include "effects/effectinfo_parser.h"
#include "fuzz_support.h"

namespace {

void StartOnce() {
    static bool started = false;
    if (started) return;
    started = true;
    Fuzz_Start();
    host_dedicated = true;
    PSys_RegisterCvarsAndCommands();
    Cvar_SetValue("r_part_maxparticles", 4096);
    Cvar_SetValue("r_part_maxdecals", 256);
    PSys_Init();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartOnce();
    if (size == 0) return 0;
    PSys_ClearSets();
    PSys_Init();
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string font = Fuzz_Start() + "/ux1/particles/particlefont.txt";
    std::remove(font.c_str());
    if (data[0] & 1) {
        if (data[0] & 0x80) Fuzz_WriteFile("ux1/particles/particlefont.txt", data + 1, size - 1);
        Fuzz_WriteFile("ux1/effectinfo.txt", data + 1, size - 1);
        COM_EnumerateEffectNames([](const char* name) {
            volatile size_t length = std::strlen(name);
            (void)length;
        });
        PSys_ParseEffectInfo("effectinfo", text);
    } else {
        PSys_ParseConfig("fuzz", data[0] & 2, text);
    }

    parttrailstate_t* slot = nullptr;
    const vec3_t origin = {{0, 0, 0}}, direction = {{0, 0, 8}}, end = {{64, 0, 0}};
    for (int i = 0; i < part_numtypes; ++i) {
        PSys_RunEffect(origin, nullptr, 1, i, &slot);
        PSys_RunEffect(origin, &direction, 2, i, nullptr);
        PSys_ParticleTrail(origin, end, i, 0.1f, 0, 0, &slot);
        PSys_ParticleTrail(end, end, i, 0.1f, 0, 0, &slot);
    }
    for (int frame = 0; frame < 4; ++frame) PSys_UpdateParticles(0.05);
    PSys_ClearSets();
    PSys_Init();
    if (PSys_CountFreeParticles() != static_cast<int>(part_pools.particles.size())) std::abort();
    return 0;
}
