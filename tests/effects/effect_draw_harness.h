// Drawing tests of the effects on the real renderer: a scene pass with a camera at the origin looking along +x
// (90 degree field of view, reversed depth), recorded by a callback, then shown through the UI pass.
#pragma once

#include <functional>

#include "render/vulkan_harness.h"
#include "support/core_fixture.h"

// A game directory whose palette entry i is `colour(i)` as 0xRRGGBB; the files, the window and the textures.
void StartEffectRenderer(CoreFixture& core, VulkanHarness& harness, unsigned (*colour)(int), int width, int height);
// Frames of the scene pass, each recorded by `record` after the view-projection matrix is pushed.
void DrawEffectFrames(int frames, const std::function<void()>& record);
// Writes the window as it shows on the X server to a PNG file, for looking at a failing picture.
void SaveWindowPicture(const VulkanHarness& harness, int width, int height, const char* path);
