// What the server adjusts in its freshly loaded game program, whatever the extension setting: old numbers of
// the printing builtins, and which effect bits the entity updates may carry.
#pragma once

#include <cstdint>

constexpr uint32_t EFFECTS_ALL = 0xFFFFFFFFu;
constexpr uint32_t EFFECTS_WITHOUT_POWERUP_LIGHTS = 0xFFFFFF8Fu;  // bits 16, 32 and 64 cleared

// On the active (server) instance: centerprint, bprint and sprint declared as #90, #91 and #92 become #73, #23
// and #24, since extensions give those numbers other builtins; sets `sv.pr_effectsmask`.
void SV_AdjustLoadedProgram();
// All bits when the program defines the powerup light effects with their usual values; else the coloured
// light bits are left out.
uint32_t SV_ProgramEffectsMask();
