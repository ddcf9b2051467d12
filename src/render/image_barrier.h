// The image layout change that the renderer records everywhere: a colour image, its first array layer, a range
// of mip levels, no change of queue family.
#pragma once

#include <vulkan/vulkan.h>

#include <cstdint>

inline VkImageMemoryBarrier GL_ImageBarrier(VkImage image, VkImageLayout from, VkImageLayout to, VkAccessFlags src,
                                            VkAccessFlags dst, uint32_t first_level = 0, uint32_t levels = 1) {
    VkImageMemoryBarrier barrier = {VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER};
    barrier.srcAccessMask = src;
    barrier.dstAccessMask = dst;
    barrier.oldLayout = from;
    barrier.newLayout = to;
    barrier.srcQueueFamilyIndex = barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    barrier.image = image;
    barrier.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, first_level, levels, 0, 1};
    return barrier;
}
