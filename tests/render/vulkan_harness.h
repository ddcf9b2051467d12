// The real renderer under test: a private X server (Xvfb), the software Vulkan driver, and the validation layer
// with its synchronisation checks, all of whose messages go to a log that the test reads at the end.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kit/wad.h"
#include "support/scratch_dir.h"

struct CoreFixture;

struct SDL_Window;

struct VulkanHarness {
    // Starts the X server and points SDL and the Vulkan loader at it.
    VulkanHarness();
    ~VulkanHarness();

    // Opens a Vulkan window of that size and brings the renderer up on it.
    void Start(int width, int height);
    // Begins the frame, clears the scene to `color`, acquires, and ends and presents it. False when the frame
    // was skipped because no swapchain exists.
    bool DrawClearedFrame(const float color[4]);
    // Starts the core's files over the scratch directory, loads its gfx.wad, opens a 320 x 240 window and brings
    // up the texture manager.
    void StartWithWad(CoreFixture& core);
    // The colour that the X server shows at a point of the window, as 0xRRGGBB.
    uint32_t ScreenPixel(int x, int y) const;
    // Shuts the renderer down and returns everything the validation layer said.
    std::string Stop();

    ScratchDir scratch;
    pid_t xserver = -1;
    SDL_Window* window = nullptr;
    bool started = false;
};

// Writes gfx/palette.lmp with entry i as (i, i, i), so that a grey pixel on the screen names its palette entry.
void WriteGreyPalette(const ScratchDir& dir);
// The lumps that the 2D drawing needs at start-up: a character set of solid squares of palette entry 200 (cut
// short to `conchars_bytes` if a test asks), the disc of entry 10 and the backtile of entry 20.
std::vector<kit::WadLump> DrawLumps(size_t conchars_bytes = 128 * 128);
// Writes the grey palette and a gfx.wad of these lumps.
void WriteGreyGraphics(const ScratchDir& dir, const std::vector<kit::WadLump>& lumps);

// One frame whose cleared scene pass is ended and whose 2D pass then runs `draw`, as the screen update does.
// False, with the frame given up, when it could not begin or found no swapchain image.
bool DrawOverClearedScene(const std::function<void()>& draw);
