// The debug overlays drawn last in the scene: the wireframe of everything drawn (r_showtris) and the boxes of the
// local server's entities (r_showbboxes). Single play only, and only where the device draws lines.
#pragma once

#include <vulkan/vulkan.h>

#include "core/mathlib.h"

struct cliententity_t;

void R_ShowTris();
void R_ShowBoundingBoxes();
// One box from the 24 edge indices at `offset` of `indices` (16-bit).
void R_DrawBoundingBox(const vec3_t& mins, const vec3_t& maxs, VkBuffer indices, VkDeviceSize offset);
