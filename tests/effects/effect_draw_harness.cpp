/*
 * Starts the renderer on a generated palette, draws frames whose content comes from a callback,
 * and can copy the window's picture from the X server. StartEffectRenderer has to run first,
 * because the frame loop uses the device, render pass and pipeline that exist only after it. A
 * completed DrawEffectFrames leaves the device idle, so a test may then read the window or destroy
 * its buffers.
 */
#include "effect_draw_harness.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <lodepng.h>

#include <string>
#include <vector>

#include "render/frame.h"
#include "render/scene_pass.h"
#include "render/textures.h"
#include "render/vid_state.h"
#include "render/vulkan_globals.h"
#include "scene/camera.h"

void StartEffectRenderer(CoreFixture& core, VulkanHarness& harness, unsigned (*colour)(int), int width, int height) {
    std::string palette(768, '\0');
    for (int i = 0; i < 256; ++i) {
        // The casts keep the low byte of each shift, so 0x123456 is stored as 0x12, 0x34, 0x56.
        const unsigned rgb = colour(i);
        palette[3 * i] = static_cast<char>(rgb >> 16);
        palette[3 * i + 1] = static_cast<char>(rgb >> 8);
        palette[3 * i + 2] = static_cast<char>(rgb);
    }
    harness.scratch.Write("ux1/gfx/palette.lmp", palette);
    core.StartFiles(harness.scratch.path.string());
    harness.Start(width, height);
    // Textures need a device, so this follows harness.Start.
    TexMgr_Init();
    CL_SetCamera({{0, 0, 0}}, {{0, 0, 0}});
}

void DrawEffectFrames(int frames, const std::function<void()>& record) {
    // Clip x from -y, clip y from -z (Vulkan's y points down), w from x, and a constant near depth of 4.
    const float mvp[16] = {0, 0, 0, 1, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 4, 0};
    for (int i = 0; i < frames; ++i) {
        vid_frame_in_progress = true;
        if (!VID_BeginFrame()) return;
        vulkanglobals_t& g = vulkan_globals;
        vkCmdBeginRenderPass(g.command_buffer, &g.main_render_pass_begin_infos[0], VK_SUBPASS_CONTENTS_INLINE);
        const VkViewport viewport = {0, 0, static_cast<float>(vid.width), static_cast<float>(vid.height), 0, 1};
        const VkRect2D scissor = {{0, 0}, {static_cast<uint32_t>(vid.width), static_cast<uint32_t>(vid.height)}};
        vkCmdSetViewport(g.command_buffer, 0, 1, &viewport);
        vkCmdSetScissor(g.command_buffer, 0, 1, &scissor);
        R_BindPipeline(VK_PIPELINE_BIND_POINT_GRAPHICS, g.particle_pipeline);
        // The matrix is column-major: the point (20, 10, 0) becomes (-10, 0, 4, 20), which is x
        // -0.5 and depth 0.2 after the division. Depth is 4 / x, so nearer points get larger
        // values.
        vkCmdPushConstants(g.command_buffer, g.basic_pipeline_layout.handle,
                           g.basic_pipeline_layout.push_constant_range.stageFlags, 0, sizeof mvp, mvp);
        record();
        // The result says whether there is a swapchain image, and VID_EndFrame has to be told.
        const bool acquired = GL_EndScenePass({false, 1, 0});
        VID_EndFrame(acquired ? 1 : 0);
        vid_current_render_pass = RENDER_PASS_SCENE;
        vid_frame_in_progress = false;
    }
    vkDeviceWaitIdle(vulkan_globals.device);
}

void SaveWindowPicture(const VulkanHarness& harness, int width, int height, const char* path) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return;
    int wx = 0, wy = 0;
    SDL_GetWindowPosition(harness.window, &wx, &wy);
    // This reads the root window at the window's position, so anything covering the window is in
    // the picture too.
    XImage* image = XGetImage(display, DefaultRootWindow(display), wx, wy, width, height, AllPlanes, ZPixmap);
    if (image) {
        std::vector<unsigned char> rgba(static_cast<size_t>(width) * height * 4);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const unsigned long pixel = XGetPixel(image, x, y);
                unsigned char* out = &rgba[(static_cast<size_t>(y) * width + x) * 4];
                out[0] = static_cast<unsigned char>(pixel >> 16);
                out[1] = static_cast<unsigned char>(pixel >> 8);
                out[2] = static_cast<unsigned char>(pixel);
                out[3] = 255;
            }
        }
        lodepng_encode32_file(path, rgba.data(), width, height);
        XDestroyImage(image);
    }
    XCloseDisplay(display);
}
