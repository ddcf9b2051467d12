#include "vulkan_harness.h"

#include <SDL.h>
#include <SDL_vulkan.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "core/wad.h"
#include "kit/picture.h"
#include "render/device.h"
#include "render/frame.h"
#include "render/scene_pass.h"
#include "render/textures.h"
#include "render/vid_state.h"
#include "render/vulkan_globals.h"
#include "support/core_fixture.h"

namespace {

// The driver, the validation layer and the desktop bus keep small allocations for the life of the process. They
// stay loaded to the end, so that the leak checker can name them, and their leaks are suppressed below.
void PinDriverLibraries() {
    for (const char* library : {"libvulkan_lvp.so", "libVkLayer_khronos_validation.so", "libdbus-1.so.3"})
        dlopen(library, RTLD_NOW | RTLD_NODELETE);
}

std::string LogPath(const ScratchDir& scratch) {
    return (scratch.path / "validation.log").string();
}

}  // namespace

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libvulkan_lvp.so\nleak:libVkLayer_khronos_validation.so\nleak:libdbus-1.so\nleak:libLLVM\n";
}

VulkanHarness::VulkanHarness() {
    PinDriverLibraries();
    // The X server picks a display that no other holds and writes its number to the pipe, so that tests running
    // side by side never share one.
    int ready[2];
    if (pipe(ready) != 0) throw std::runtime_error("pipe failed");
    xserver = fork();
    if (xserver == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);  // a crashed test must not leave its X server behind
        close(ready[0]);
        const std::string fd = std::to_string(ready[1]);
        // Only the abstract socket, which belongs to the network namespace: a socket file in /tmp/.X11-unix is
        // shared by every namespace, so a server of the same number in a private network (the IPX tests) replaces
        // it and removes it on leaving, and at its next reset between two programs the server that lost it
        // listens anew on a socket that it never watches: the next program waits in XOpenDisplay for good.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
               "-nolisten", "unix", nullptr);
        _exit(127);
    }
    close(ready[1]);
    std::string number;
    char c;
    for (pollfd p = {ready[0], POLLIN, 0}; poll(&p, 1, 20000) > 0 && read(ready[0], &c, 1) == 1 && c != '\n';)
        number += c;
    close(ready[0]);
    if (number.empty()) throw std::runtime_error("Xvfb did not start");
    const std::string name = ":" + number;

    scratch.Write("vk_layer_settings.txt",
                  "khronos_validation.debug_action = VK_DBG_LAYER_ACTION_LOG_MSG\n"
                  "khronos_validation.report_flags = error,warn\n"
                  "khronos_validation.log_filename = " +
                      LogPath(scratch) +
                      "\n"
                      "khronos_validation.enables = VK_VALIDATION_FEATURE_ENABLE_SYNCHRONIZATION_VALIDATION_EXT\n");
    scratch.Write("validation.log", "");
    setenv("DISPLAY", name.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("VK_ICD_FILENAMES", "/usr/share/vulkan/icd.d/lvp_icd.x86_64.json", 1);
    setenv("VK_INSTANCE_LAYERS", "VK_LAYER_KHRONOS_validation", 1);
    setenv("VK_LAYER_SETTINGS_PATH", scratch.path.c_str(), 1);
    setenv("VK_LAYER_ENABLES",
           "VK_VALIDATION_FEATURE_ENABLE_SYNCHRONIZATION_VALIDATION_EXT:"
           "VALIDATION_CHECK_ENABLE_SYNCHRONIZATION_VALIDATION_QUEUE_SUBMIT",
           1);
}

VulkanHarness::~VulkanHarness() {
    if (started) VID_ShutdownVulkan();
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
    if (xserver > 0) {
        kill(xserver, SIGTERM);
        waitpid(xserver, nullptr, 0);
    }
}

void VulkanHarness::Start(int width, int height) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) throw std::runtime_error(SDL_GetError());
    window =
        SDL_CreateWindow("test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height, SDL_WINDOW_VULKAN);
    if (!window) throw std::runtime_error(SDL_GetError());
    SDL_Vulkan_GetDrawableSize(window, &vid.width, &vid.height);
    started = true;
    VID_InitVulkan(window);
}

bool VulkanHarness::DrawClearedFrame(const float color[4]) {
    for (int i = 0; i < 4; ++i) vulkan_globals.color_clear_value[i] = color[i];
    vid_frame_in_progress = true;
    if (!VID_BeginFrame()) {
        vid_frame_in_progress = false;
        return false;
    }
    VkCommandBuffer cb = vulkan_globals.command_buffer;
    vkCmdBeginRenderPass(cb, &vulkan_globals.main_render_pass_begin_infos[0], VK_SUBPASS_CONTENTS_INLINE);
    vkCmdEndRenderPass(cb);
    const bool acquired = VID_AcquireSwapchainImage();
    VID_EndFrame(acquired ? 1 : 0);
    vid_frame_in_progress = false;
    return true;
}

void VulkanHarness::StartWithWad(CoreFixture& core) {
    core.StartFiles(scratch.path.string());
    W_LoadWadFile();
    Start(320, 240);
    TexMgr_Init();
}

std::string VulkanHarness::Stop() {
    if (started) VID_ShutdownVulkan();
    started = false;
    return scratch.Read("validation.log");
}

uint32_t VulkanHarness::ScreenPixel(int x, int y) const {
    Display* display = XOpenDisplay(nullptr);
    if (!display) throw std::runtime_error("no X display");
    int wx = 0, wy = 0;
    SDL_GetWindowPosition(window, &wx, &wy);
    XImage* image = XGetImage(display, DefaultRootWindow(display), wx + x, wy + y, 1, 1, AllPlanes, ZPixmap);
    const uint32_t pixel = image ? static_cast<uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFF : 0;
    if (image) XDestroyImage(image);
    XCloseDisplay(display);
    return pixel;
}

void WriteGreyPalette(const ScratchDir& dir) {
    std::string palette(768, '\0');
    for (int i = 0; i < 768; ++i) palette[i] = static_cast<char>(i / 3);
    dir.Write("ux1/gfx/palette.lmp", palette);
}

std::vector<kit::WadLump> DrawLumps(size_t conchars_bytes) {
    return {
        {"conchars", kit::kWadRaw, kit::Bytes(conchars_bytes, 200)},
        kit::WadPictureLump("disc", kit::Picture(24, 24, 10)),
        kit::WadPictureLump("backtile", kit::Picture(64, 64, 20)),
    };
}

void WriteGreyGraphics(const ScratchDir& dir, const std::vector<kit::WadLump>& lumps) {
    WriteGreyPalette(dir);
    dir.Write("ux1/gfx.wad", kit::WadFile(lumps));
}

bool DrawOverClearedScene(const std::function<void()>& draw) {
    vid_frame_in_progress = true;
    if (!VID_BeginFrame()) {
        vid_frame_in_progress = false;
        return false;
    }
    VID_BeginScenePass(0);
    const bool acquired = GL_EndScenePass({false, 1, 0});
    if (acquired) draw();
    VID_EndFrame(acquired ? 1 : 0);
    vid_current_render_pass = RENDER_PASS_SCENE;
    vid_frame_in_progress = false;
    return acquired;
}
