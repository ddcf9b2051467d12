// The real renderer under test: a private X server (Xvfb), the software Vulkan driver, and the validation layer
// with its synchronisation checks, all of whose messages go to a log that the test reads at the end.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

#include "support/scratch_dir.h"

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
    // The colour that the X server shows at a point of the window, as 0xRRGGBB.
    uint32_t ScreenPixel(int x, int y) const;
    // Shuts the renderer down and returns everything the validation layer said.
    std::string Stop();

    ScratchDir scratch;
    pid_t xserver = -1;
    SDL_Window* window = nullptr;
    bool started = false;
};
