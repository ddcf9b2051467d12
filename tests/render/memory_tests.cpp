/*
 * Exercises the GPU memory allocators on a Vulkan device started by VulkanHarness: pieces cut from
 * large heap blocks, the staging slots and the per-frame dynamic buffers. The heap tests go
 * through one pair of helpers that pass the same gpu_memstats counter, so the creation and release
 * of blocks can be read from it. The staging and dynamic buffer tests call the renderer directly
 * and check sizes, offsets and byte totals held in global state. Each test ends by stopping the
 * harness and expecting an empty result.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/errors.h"
#include "render/dynamic_buffers.h"
#include "render/frame.h"
#include "render/gpu_heap.h"
#include "render/staging.h"
#include "render/vulkan_globals.h"
#include "vulkan_harness.h"

namespace {

constexpr uint64_t KiB = 1024;
constexpr uint64_t MiB = 1024 * 1024;

// Freeing needs the heap and node; the offset is kept for the checks only.
struct piece_t {
    gpuheap_t* heap = nullptr;
    gpuheapnode_t* node = nullptr;
    uint64_t offset = 0;
};

// No buffer is bound to these pieces, so there are no memoryTypeBits to respect and the mask ~0u
// lets every memory type qualify.
uint32_t DeviceLocalType() {
    return GL_MemoryTypeFromProperties(~0u, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT, 0);
}

piece_t Allocate(gpuheapfamily_t& family, uint64_t size, uint64_t alignment = 1) {
    piece_t p;
    p.offset = GL_HeapAllocate(family, INDEX_HEAP_BLOCK_SIZE, DeviceLocalType(), size, alignment,
                               &gpu_memstats.num_vulkan_mesh_allocations, &p.heap, &p.node, "Index Buffers");
    return p;
}

void Free(gpuheapfamily_t& family, const piece_t& p) {
    GL_HeapFree(family, p.heap, p.node, &gpu_memstats.num_vulkan_mesh_allocations);
}

}  // namespace

TEST(GpuHeap, PiecesAreBestFitSplitAndMergedAgain) {
    VulkanHarness harness;
    harness.Start(320, 240);
    gpuheapfamily_t family = {};

    // Alignment 1 packs the pieces without gaps: a at 0, b at 100, c at 110, d at 170, e at 180, f
    // at 240. The 10-byte pieces keep the larger ones apart, so freeing a, c and e leaves three
    // separate holes.
    const piece_t a = Allocate(family, 100), b = Allocate(family, 10), c = Allocate(family, 60);
    const piece_t d = Allocate(family, 10), e = Allocate(family, 60), f = Allocate(family, 10);
    EXPECT_EQ(c.offset, 110u);
    // The counter follows blocks, not pieces: six pieces out of one block count as 1.
    EXPECT_EQ(gpu_memstats.num_vulkan_mesh_allocations, 1);
    Free(family, a);
    Free(family, c);
    Free(family, e);
    // Free pieces of 100, 60 and 60: a need of 50 splits the first 60.
    const piece_t g = Allocate(family, 50);
    EXPECT_EQ(g.offset, 110u);
    // The 10 left behind it is taken whole by an exact request.
    const piece_t h = Allocate(family, 10);
    EXPECT_EQ(h.offset, 160u);

    // Freeing the middle of three free neighbours leaves one piece, which an exact request takes from offset 0.
    Free(family, g);
    Free(family, h);
    // b at 100 touches the free 100 bytes before it and the rejoined 60 after it: 100 + 10 + 60 =
    // 170. d still holds 170 to 180, so e's hole stays separate.
    Free(family, b);
    const piece_t merged = Allocate(family, 170);
    EXPECT_EQ(merged.offset, 0u);

    // Alignment pads the piece's start.
    const piece_t aligned = Allocate(family, 8, 256);
    EXPECT_EQ(aligned.offset % 256, 0u);

    for (const piece_t& p : {merged, d, f, aligned}) Free(family, p);
    EXPECT_EQ(gpu_memstats.num_vulkan_mesh_allocations, 0);
    // Releasing the last piece releases the block and nulls its entry, but the entry itself stays
    // in the array.
    ASSERT_EQ(family.count, 1);
    EXPECT_EQ(family.heaps[0], nullptr);
    // The next allocation makes a fresh block in the released entry.
    const piece_t again = Allocate(family, 16);
    EXPECT_EQ(family.count, 1);
    EXPECT_EQ(family.heaps[0], again.heap);
    Free(family, again);
    // The family's array outlives its blocks, so the test has to free it.
    std::free(family.heaps);
    EXPECT_EQ(harness.Stop(), "");
}

TEST(GpuHeap, RequestsLargerThanABlockAndDoubleFreesAreFatal) {
    VulkanHarness harness;
    harness.Start(320, 240);
    gpuheapfamily_t family = {};
    try {
        Allocate(family, 20 * MiB);
        FAIL() << "no error";
    } catch (const SysError& error) {
        EXPECT_STREQ(error.what(), "Could not allocate memory in 'Index Buffers' heap");
    }
    // b keeps the block alive after a is freed, so the second free of a meets a live heap.
    const piece_t a = Allocate(family, 16), b = Allocate(family, 16);
    Free(family, a);
    EXPECT_THROW(Free(family, a), SysError);
    Free(family, b);
    std::free(family.heaps);
    EXPECT_EQ(harness.Stop(), "");
}

TEST(Staging, UploadsAreAlignedAndMoveToTheOtherSlotWhenFull) {
    VulkanHarness harness;
    harness.Start(320, 240);
    VkCommandBuffer cb;
    VkBuffer first_buffer, buffer;
    int32_t first, second;
    R_StagingAllocate(3, 4, &cb, &first_buffer, &first);
    R_StagingAllocate(3, 4, &cb, &buffer, &second);
    // The first request ends at first + 3, which alignment 4 rounds up to first + 4.
    EXPECT_EQ(second, first + 4);

    // A request of exactly the free remainder submits the slot and is served from the other at offset 0.
    const int32_t remainder = static_cast<int32_t>(vulkan_globals.staging_buffer_size) - (second + 3);
    int32_t offset = -1;
    R_StagingAllocate(remainder, 1, &cb, &buffer, &offset);
    EXPECT_EQ(offset, 0);
    EXPECT_NE(buffer, first_buffer);

    // A request larger than a slot grows both slots to its size.
    unsigned char* big = R_StagingAllocate(20 * MiB, 1, &cb, &buffer, &offset);
    EXPECT_EQ(vulkan_globals.staging_buffer_size, 20 * MiB);
    EXPECT_EQ(offset, 0);
    // Writing the last byte shows that the mapped memory reaches the full grown size.
    big[20 * MiB - 1] = 1;
    R_StagingAllocate(1 * MiB, 1, &cb, &buffer, &offset);
    EXPECT_EQ(vulkan_globals.staging_buffer_size, 20 * MiB);
    GL_WaitForDeviceIdle();
    EXPECT_EQ(harness.Stop(), "");
}

TEST(DynamicBuffers, KindsGrowGeometricallyAndReleaseTheOldPairTwoFramesLater) {
    VulkanHarness harness;
    harness.Start(320, 240);
    const float black[4] = {0, 0, 0, 1};
    ASSERT_TRUE(harness.DrawClearedFrame(black));

    // The test runs this frame by hand, so it sets the flag that surrounds VID_BeginFrame and
    // VID_EndFrame itself.
    vid_frame_in_progress = true;
    ASSERT_TRUE(VID_BeginFrame());
    VkBuffer buffer;
    VkDeviceSize offset;
    // Exactly filling the buffer does not grow it.
    R_VertexAllocate(256 * KiB, &buffer, &offset);
    EXPECT_EQ(R_DynamicVertexBufferSize(), 256 * KiB);
    R_IndexAllocate(6, &buffer, &offset);
    EXPECT_EQ(offset, 0u);
    R_IndexAllocate(2, &buffer, &offset);
    // The first 6 bytes end at 6, and the next offset is rounded up to 8.
    EXPECT_EQ(offset, 8u);

    const uint64_t host_before = gpu_memstats.total_host_vulkan_allocation_size;
    R_VertexAllocate(300 * KiB, &buffer, &offset);
    // Doubling 256 KiB once is enough for 300 KiB, and the new buffer is filled from its start.
    // The 600 KiB request then needs another doubling, to 1024 KiB.
    EXPECT_EQ(R_DynamicVertexBufferSize(), 512 * KiB);
    EXPECT_EQ(offset, 0u);
    R_VertexAllocate(600 * KiB, &buffer, &offset);
    EXPECT_EQ(R_DynamicVertexBufferSize(), 1024 * KiB);

    // 256-byte uniform blocks: the 1018th would leave less than a full range, so the pair grows.
    uint32_t dynamic_offset = 0;
    VkDescriptorSet set;
    for (int i = 0; i < 1017; ++i) R_UniformAllocate(256, &buffer, &dynamic_offset, &set);
    // In 256 KiB, offset 1016 x 256 = 260096 still leaves 2048 bytes; the next block would start
    // at 260352 and leave 1792.
    EXPECT_EQ(dynamic_offset, 1016u * 256);
    R_UniformAllocate(256, &buffer, &dynamic_offset, &set);
    EXPECT_EQ(dynamic_offset, 0u);
    EXPECT_EQ(R_DynamicUniformBufferSize(), 512 * KiB);
    // Taken while the outgrown buffers still exist beside their replacements, so the total can
    // fall only when the old ones are released.
    const uint64_t host_grown = gpu_memstats.total_host_vulkan_allocation_size;
    EXPECT_GT(host_grown, host_before);
    VID_EndFrame(0);
    vid_frame_in_progress = false;

    ASSERT_TRUE(harness.DrawClearedFrame(black));
    EXPECT_EQ(gpu_memstats.total_host_vulkan_allocation_size, host_grown);
    ASSERT_TRUE(harness.DrawClearedFrame(black));
    EXPECT_LT(gpu_memstats.total_host_vulkan_allocation_size, host_grown);
    EXPECT_EQ(harness.Stop(), "");
}
