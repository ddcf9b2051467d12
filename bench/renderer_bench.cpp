// What the renderer core costs once it is warm. A steady frame of a running map should wait for no idle device and
// allocate nothing from the heap; a console full of text should take at most 10 draws; and ten video restarts and
// ten loads of one map should leave the GPU memory counts where the first left them, the dynamic buffers apart.
// The whole program runs inside this one on the sample game, the software Vulkan driver and a private X server.
#include <dlfcn.h>
#include <vulkan/vulkan.h>

#include <atomic>
#include <cstdio>

#include "allocation_count.h"
#include "core/console.h"
#include "render/draw.h"
#include "render/dynamic_buffers.h"
#include "render/gpu_heap.h"
#include "sample_game.h"
#include "scaling.h"

namespace {

std::atomic<long> device_idles{0};

constexpr int WARM_FRAMES = 120;
constexpr int MEASURED_FRAMES = 120;
constexpr int CONSOLE_DRAW_TARGET = 10;
constexpr int REPEATS = 10;

bool Report(const char* what, double measured, double target) {
    return ReportTarget(what, measured, TARGET_AT_MOST, target, "", bench_figures);
}

// Draws of one frame of the console, filled from top to bottom with text, before any map is loaded.
int ConsoleFrameDraws() {
    for (int i = 0; i < 120; ++i)
        Con_Printf("%03d the quick brown lift goes down to the flooded halls, and up again\n", i);
    RunFrames(3);
    const int before = Draw_CallCount();
    RunFrames(1);
    return Draw_CallCount() - before;
}

// The GPU memory counts, except those of the dynamic buffers, which may grow at any time.
struct memorycounts_t {
    gpumemstats_t stats;
    uint64_t host_without_dynamic;
};

memorycounts_t MemoryCounts() {
    memorycounts_t counts = {gpu_memstats, 0};
    const uint64_t dynamic =
        2ull * (R_DynamicVertexBufferSize() + R_DynamicIndexBufferSize() + R_DynamicUniformBufferSize());
    counts.host_without_dynamic = gpu_memstats.total_host_vulkan_allocation_size - dynamic;
    counts.stats.num_vulkan_dynbuf_allocations = 0;
    counts.stats.total_host_vulkan_allocation_size = 0;
    return counts;
}

// How many of the counts differ; each one printed.
int CountChanges(const char* after, const memorycounts_t& first, const memorycounts_t& last) {
    const struct {
        const char* name;
        uint64_t a, b;
    } fields[] = {
        {"Tex", uint64_t(first.stats.num_vulkan_tex_allocations), uint64_t(last.stats.num_vulkan_tex_allocations)},
        {"BModel", uint64_t(first.stats.num_vulkan_bmodel_allocations),
         uint64_t(last.stats.num_vulkan_bmodel_allocations)},
        {"Mesh", uint64_t(first.stats.num_vulkan_mesh_allocations), uint64_t(last.stats.num_vulkan_mesh_allocations)},
        {"Misc", uint64_t(first.stats.num_vulkan_misc_allocations), uint64_t(last.stats.num_vulkan_misc_allocations)},
        {"Combined image samplers", uint64_t(first.stats.num_vulkan_combined_image_samplers),
         uint64_t(last.stats.num_vulkan_combined_image_samplers)},
        {"Dynamic UBOs", uint64_t(first.stats.num_vulkan_ubos_dynamic), uint64_t(last.stats.num_vulkan_ubos_dynamic)},
        {"UBOs", uint64_t(first.stats.num_vulkan_ubos), uint64_t(last.stats.num_vulkan_ubos)},
        {"Storage buffers", uint64_t(first.stats.num_vulkan_storage_buffers),
         uint64_t(last.stats.num_vulkan_storage_buffers)},
        {"Input attachments", uint64_t(first.stats.num_vulkan_input_attachments),
         uint64_t(last.stats.num_vulkan_input_attachments)},
        {"Storage images", uint64_t(first.stats.num_vulkan_storage_images),
         uint64_t(last.stats.num_vulkan_storage_images)},
        {"Device bytes", first.stats.total_device_vulkan_allocation_size,
         last.stats.total_device_vulkan_allocation_size},
        {"Host bytes without dynamic buffers", first.host_without_dynamic, last.host_without_dynamic},
    };
    int changes = 0;
    for (const auto& f : fields) {
        if (f.a == f.b) continue;
        ++changes;
        std::fprintf(bench_figures, "  after %s: %s %llu, after the first %llu\n", after, f.name,
                     static_cast<unsigned long long>(f.b), static_cast<unsigned long long>(f.a));
    }
    return changes;
}

int RestartChanges() {
    memorycounts_t first = {};
    for (int i = 0; i < REPEATS; ++i) {
        // A restart with nothing changed does nothing, so each one flips the vertical sync.
        RunCommands(i % 2 ? "vid_vsync 0; vid_restart\n" : "vid_vsync 1; vid_restart\n");
        RunFrames(3);
        if (i == 0) first = MemoryCounts();
    }
    return CountChanges("ten restarts", first, MemoryCounts());
}

int MapLoadChanges(bool* loaded) {
    memorycounts_t first = {};
    *loaded = true;
    for (int i = 0; i < REPEATS; ++i) {
        *loaded = LoadStartMap() && *loaded;
        RunFrames(3);
        if (i == 0) first = MemoryCounts();
    }
    return CountChanges("ten loads", first, MemoryCounts());
}

struct steadycost_t {
    double allocations;      // by our own code
    double all_allocations;  // libraries included: the driver compiles shader variants on its own threads
    double idles;
};

// Kept out of line, so that a debugger can stop at the measured frames alone.
[[gnu::noinline]] steadycost_t SteadyFrames() {
    const long allocated_before = own_allocations.load();
    const long all_before = allocations.load();
    const long idles_before = device_idles.load();
    RunFrames(MEASURED_FRAMES);
    return {double(own_allocations.load() - allocated_before) / MEASURED_FRAMES,
            double(allocations.load() - all_before) / MEASURED_FRAMES,
            double(device_idles.load() - idles_before) / MEASURED_FRAMES};
}

int Measure() {
    bool met = true;
    met = Report("draws of a frame of a full console", ConsoleFrameDraws(), CONSOLE_DRAW_TARGET) && met;

    if (!LoadStartMap()) {
        std::fprintf(bench_figures, "the start map never finished loading\n");
        return 1;
    }
    RunFrames(WARM_FRAMES);
    const steadycost_t steady = SteadyFrames();
    met = Report("heap allocations per steady frame", steady.allocations, 0) && met;
    std::fprintf(bench_figures, "%-44s %6.2f  (no target)\n", "  the same with the libraries'", steady.all_allocations);
    met = Report("device idle waits per steady frame", steady.idles, 0) && met;

    met = Report("vkmemstats counts changed by ten restarts", RestartChanges(), 0) && met;
    bool loaded = false;
    const int changes = MapLoadChanges(&loaded);
    if (!loaded) std::fprintf(bench_figures, "a load of the start map never finished\n");
    met = Report("vkmemstats counts changed by ten map loads", changes, 0) && loaded && met;
    return met ? 0 : 1;
}

}  // namespace

// Every wait for an idle device in the program's own code comes through here.
extern "C" VKAPI_ATTR VkResult VKAPI_CALL vkDeviceWaitIdle(VkDevice device) {
    static const auto real = reinterpret_cast<PFN_vkDeviceWaitIdle>(dlsym(RTLD_NEXT, "vkDeviceWaitIdle"));
    ++device_idles;
    return real(device);
}

int main() {
    MeasureOnSampleGame("renderer bench", {}, Measure);
}
