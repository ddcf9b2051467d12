/*
 * Keeps one global fog state made of target values, the values a fade started from, and the fade's
 * length and end time. The console command and the server message go through `Fog_Update`, while
 * the worldspawn key writes the targets directly after a reset. Nothing is advanced per frame: the
 * getters work out the blend from the client clock each time they are asked, and
 * `Fog_SetPushConstants` hands the result to the bound pipeline.
 */
#include "world/fog.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/cmd.h"
#include "core/console.h"
#include "core/message.h"
#include "models/model.h"
#include "render/vulkan_globals.h"
#include "scene/client_state.h"
#include "world/worldspawn_keys.h"

fogstate_t fog_state;

namespace {

constexpr float DEFAULT_GREY = 0.3f;

float Now() {
    return static_cast<float>(cl.time);
}

// A fade that is still running, or none: `fadetime` not above 0 always means the targets.
bool Fading(float& f) {
    const fogstate_t& s = fog_state;
    if (s.fadetime <= 0 || !(Now() < s.fadedone)) return false;
    // The share of the fade still to run, falling from 1 at the start to 0 at the end.
    f = (s.fadedone - Now()) / s.fadetime;
    return true;
}

// Weights the old value by the remaining share. With 1 s left of a 4 s fade f is 0.25, so going
// from 0.4 to 0.8 gives 0.8 * 0.75 + 0.4 * 0.25 = 0.7.
float Faded(float target, float old) {
    float f = 0;
    if (!Fading(f)) return target;
    return target * (1 - f) + old * f;
}

// Rounds to the nearest 1/255. The cast truncates toward zero, hence the half added away from
// zero: 0.5 becomes 127.5 + 0.5 = 128, so 128/255.
float Snap(float c) {
    const float scaled = c > 0 ? c * 255 + 0.5f : c * 255 - 0.5f;
    return static_cast<float>(static_cast<int>(scaled)) / 255.0f;
}

float ArgFloat(int i) {
    return static_cast<float>(std::atof(Cmd_Arg(i)));
}

float Unit(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

void PrintUsage() {
    Con_Printf("usage:\n");
    Con_Printf("   fog <density>\n");
    Con_Printf("   fog <red> <green> <blue>\n");
    Con_Printf("   fog <density> <red> <green> <blue>\n");
    Con_Printf("current values:\n");
    Con_Printf("   \"density\" is \"%f\"\n", fog_state.density);
    Con_Printf("   \"red\" is \"%f\"\n", fog_state.red);
    Con_Printf("   \"green\" is \"%f\"\n", fog_state.green);
    Con_Printf("   \"blue\" is \"%f\"\n", fog_state.blue);
}

}  // namespace

void Fog_ResetDefaults() {
    // The values follow the member order of `fogstate_t`: targets, old values, then the two times.
    // A zero `fadetime` also ends a fade in progress.
    fog_state = {0, DEFAULT_GREY, DEFAULT_GREY, DEFAULT_GREY, 0, DEFAULT_GREY, DEFAULT_GREY, DEFAULT_GREY, 0, 0};
}

void Fog_Init() {
    Cmd_AddCommand("fog", Fog_f);
    Fog_ResetDefaults();
}

void Fog_Update(float density, float red, float green, float blue, float time) {
    fogstate_t& s = fog_state;
    // The values visible now become the start of the new fade, so a fade interrupted halfway from
    // 0 to 1 goes on from 0.5 without a jump. This must precede the assignments below, because
    // `Faded` still needs the previous targets and times. Without a fade the old values are never
    // read, so they may stay stale.
    if (time > 0) {
        s.olddensity = Faded(s.density, s.olddensity);
        s.oldred = Faded(s.red, s.oldred);
        s.oldgreen = Faded(s.green, s.oldgreen);
        s.oldblue = Faded(s.blue, s.oldblue);
    }
    s.density = density;
    s.red = red;
    s.green = green;
    s.blue = blue;
    s.fadetime = time;
    s.fadedone = Now() + time;
}

void Fog_ParseServerMessage() {
    // Each read is its own statement because they consume the message in order, and C++ does not
    // fix the order in which function arguments are evaluated.
    const float density = static_cast<float>(MSG_ReadByte()) / 255.0f;
    const float red = static_cast<float>(MSG_ReadByte()) / 255.0f;
    const float green = static_cast<float>(MSG_ReadByte()) / 255.0f;
    const float blue = static_cast<float>(MSG_ReadByte()) / 255.0f;
    const float time = static_cast<float>(MSG_ReadShort()) / 100.0f;
    Fog_Update(density, red, green, blue, std::max(time, 0.0f));
}

void Fog_f() {
    const fogstate_t& s = fog_state;
    // The count includes the command's own name. One value is a density, two are density and fade
    // time, three a colour, four density and colour, and five add a fade time in seconds. Text
    // that is no number reads as 0 through atof, so `fog abc` turns the fog off.
    switch (Cmd_Argc()) {
        case 2: Fog_Update(std::max(0.0f, ArgFloat(1)), s.red, s.green, s.blue, 0); break;
        case 3: Fog_Update(std::max(0.0f, ArgFloat(1)), s.red, s.green, s.blue, ArgFloat(2)); break;
        case 4: Fog_Update(s.density, Unit(ArgFloat(1)), Unit(ArgFloat(2)), Unit(ArgFloat(3)), 0); break;
        case 5:
            Fog_Update(std::max(0.0f, ArgFloat(1)), Unit(ArgFloat(2)), Unit(ArgFloat(3)), Unit(ArgFloat(4)), 0);
            break;
        case 6:
            Fog_Update(std::max(0.0f, ArgFloat(1)), Unit(ArgFloat(2)), Unit(ArgFloat(3)), Unit(ArgFloat(4)),
                       ArgFloat(5));
            break;
        default: PrintUsage(); break;
    }
}

void Fog_ParseWorldspawn() {
    // Comes before the world check and the key search, so a map without the key does not inherit
    // the last map's fog.
    Fog_ResetDefaults();
    if (!cl.worldmodel) return;
    R_ForEachWorldspawnKey(cl.worldmodel->entitytext, [](const char* key, const char* value) {
        if (std::strcmp(key, "fog") != 0) return;
        fogstate_t& s = fog_state;
        // sscanf stores only the fields it can read: a value of "0.05" sets the density and leaves
        // the colour at the default grey.
        std::sscanf(value, "%f %f %f %f", &s.density, &s.red, &s.green, &s.blue);
    });
}

std::array<float, 4> Fog_GetColor() {
    const fogstate_t& s = fog_state;
    return {Snap(Faded(s.red, s.oldred)), Snap(Faded(s.green, s.oldgreen)), Snap(Faded(s.blue, s.oldblue)), 1.0f};
}

float Fog_GetDensity() {
    return Faded(fog_state.density, fog_state.olddensity);
}

// Uses the layout of the pipeline bound last, so a pipeline must be bound first. The write starts
// at byte 64 and leaves the constants before it alone.
void Fog_SetPushConstants() {
    const std::array<float, 4> colour = Fog_GetColor();
    const float values[4] = {Unit(colour[0]), Unit(colour[1]), Unit(colour[2]), Fog_GetDensity() / 64.0f};
    const vulkanpipeline_t& p = vulkan_globals.current_pipeline;
    vulkan_globals.vk_cmd_push_constants(vulkan_globals.command_buffer, p.layout.handle,
                                         p.layout.push_constant_range.stageFlags, 64, sizeof(values), values);
}
