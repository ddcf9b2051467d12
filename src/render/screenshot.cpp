/*
 * Takes a screenshot by drawing one extra frame and reading its swapchain image back through a
 * host-visible buffer. SCR_ScreenShot_f checks the arguments, picks a file name, points
 * pending_shot at a readback on its own stack and calls UpdateScreen. While that runs,
 * R_RecordScreenshotCopy finds the pointer, records the copy and marks the shot as copied. The
 * command then waits for the device, fixes the channel order and writes the file.
 */
#include "render/screenshot.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "core/cmd.h"
#include "core/console.h"
#include "core/errors.h"
#include "core/filesystem.h"
#include "core/strings.h"
#include "platform/files.h"
#include "render/gpu_heap.h"
#include "render/hooks.h"
#include "render/image_barrier.h"
#include "render/image_write.h"
#include "render/swapchain.h"
#include "render/vid_state.h"
#include "render/vulkan_globals.h"

namespace {

// One shot's buffer, its memory and the image size it was made for. SCR_ScreenShot_f owns it, and
// DestroyReadback releases it.
struct readback_t {
    VkBuffer buffer;
    VkDeviceMemory memory;
    uint32_t width;
    uint32_t height;
    // Set once the copy has been recorded. It stays false if the frame ended without reaching the
    // copy, and the buffer is then not read.
    bool copied;
};

// The shot that the next frame end copies into, when one waits.
readback_t* pending_shot;

void PrintUsage() {
    Con_Printf("usage: screenshot <format> <quality>\n");
    Con_Printf("   format must be \"png\" or \"tga\" or \"jpg\"\n");
    Con_Printf("   quality must be 1-100\n");
}

bool IsBgra(VkFormat format) {
    return format == VK_FORMAT_B8G8R8A8_UNORM || format == VK_FORMAT_B8G8R8A8_SRGB;
}

// These formats all have four bytes per pixel, which the buffer size and the channel swap rely on.
bool Supported(VkFormat format) {
    return IsBgra(format) || format == VK_FORMAT_R8G8B8A8_UNORM || format == VK_FORMAT_R8G8B8A8_SRGB;
}

// Tries the numbers 0 to 9999 in turn and takes the first that cannot be opened for reading. The
// 16 characters fit exactly: 7 for the prefix, 4 digits, a dot, a three-letter extension and the
// terminator. A longer extension would not fit.
bool FindFreeName(const char* extension, char (&name)[16]) {
    for (int i = 0; i <= 9999; ++i) {
        COM_Format(name, sizeof(name), "halvern%04i.%s", i, extension);
        char path[600];
        COM_Format(path, sizeof(path), "%s/%s", com_gamedir, name);
        FILE* file = std::fopen(path, "rb");
        if (!file) return true;
        std::fclose(file);
    }
    return false;
}

void CreateReadback(readback_t& shot) {
    VkDevice device = vulkan_globals.device;
    shot.width = vid_swapchain.extent.width;
    shot.height = vid_swapchain.extent.height;
    VkBufferCreateInfo info = {VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO};
    // Four bytes per pixel with no row padding: 1920 by 1080 needs 8,294,400 bytes.
    info.size = static_cast<VkDeviceSize>(shot.width) * shot.height * 4;
    info.usage = VK_BUFFER_USAGE_TRANSFER_DST_BIT;
    info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    VK_Check(vkCreateBuffer(device, &info, nullptr, &shot.buffer), "vkCreateBuffer");
    VkMemoryRequirements requirements;
    vkGetBufferMemoryRequirements(device, shot.buffer, &requirements);
    VkMemoryAllocateInfo allocate = {VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO};
    allocate.allocationSize = requirements.size;
    // Coherent memory is required, so the mapped bytes can be read without invalidating the range
    // first.
    allocate.memoryTypeIndex = GL_MemoryTypeFromProperties(
        requirements.memoryTypeBits, VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT,
        VK_MEMORY_PROPERTY_HOST_CACHED_BIT);
    VK_Check(vkAllocateMemory(device, &allocate, nullptr, &shot.memory), "vkAllocateMemory");
    VK_Check(vkBindBufferMemory(device, shot.buffer, shot.memory, 0), "vkBindBufferMemory");
}

void DestroyReadback(readback_t& shot) {
    vkDestroyBuffer(vulkan_globals.device, shot.buffer, nullptr);
    vkFreeMemory(vulkan_globals.device, shot.memory, nullptr);
}

// Whatever is neither png nor tga is written as JPEG, so the caller must have checked the
// extension. Only JPEG uses the quality.
bool WriteShot(const char* extension, const char* name, uint8_t* pixels, const readback_t& shot, int quality) {
    const int w = static_cast<int>(shot.width), h = static_cast<int>(shot.height);
    if (strcasecmp(extension, "png") == 0) return Image_WritePNG(name, pixels, w, h);
    if (strcasecmp(extension, "tga") == 0) return Image_WriteTGA(name, pixels, w, h);
    return Image_WriteJPEG(name, pixels, w, h, quality);
}

}  // namespace

void R_RecordScreenshotCopy(VkCommandBuffer cb, VkImage image) {
    if (!pending_shot) return;
    readback_t& shot = *pending_shot;
    // The image arrives in the layout for presenting, so it has to be moved to a transfer layout
    // before the copy and back again afterwards.
    VkImageMemoryBarrier barrier =
        GL_ImageBarrier(image, VK_IMAGE_LAYOUT_PRESENT_SRC_KHR, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                        VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT, VK_ACCESS_TRANSFER_READ_BIT);
    vkCmdPipelineBarrier(cb, VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT, 0, 0,
                         nullptr, 0, nullptr, 1, &barrier);

    VkBufferImageCopy region = {};
    // The row length equals the image width, so rows are tightly packed, as the image writers and
    // the swap loop expect.
    region.bufferRowLength = shot.width;
    region.bufferImageHeight = shot.height;
    region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    region.imageExtent = {shot.width, shot.height, 1};
    vkCmdCopyImageToBuffer(cb, image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, shot.buffer, 1, &region);

    // The host reads the buffer; the image goes back to be presented.
    VkBufferMemoryBarrier host = {VK_STRUCTURE_TYPE_BUFFER_MEMORY_BARRIER};
    host.srcAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
    host.dstAccessMask = VK_ACCESS_HOST_READ_BIT;
    host.srcQueueFamilyIndex = host.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    host.buffer = shot.buffer;
    host.size = VK_WHOLE_SIZE;
    // The same barrier struct is reused in the opposite direction. The access mask after it is
    // empty because presentation needs no access made visible here.
    barrier.srcAccessMask = VK_ACCESS_TRANSFER_READ_BIT;
    barrier.dstAccessMask = 0;
    barrier.oldLayout = VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL;
    barrier.newLayout = VK_IMAGE_LAYOUT_PRESENT_SRC_KHR;
    vkCmdPipelineBarrier(cb, VK_PIPELINE_STAGE_TRANSFER_BIT,
                         VK_PIPELINE_STAGE_HOST_BIT | VK_PIPELINE_STAGE_BOTTOM_OF_PIPE_BIT, 0, 0, nullptr, 1, &host, 1,
                         &barrier);
    shot.copied = true;
    // Cleared at once, so one request is copied into one frame only.
    pending_shot = nullptr;
}

void SCR_ScreenShot_f() {
    const bool bgra = IsBgra(vulkan_globals.swap_chain_format);
    const char* extension = "png";
    if (Cmd_Argc() >= 2) {
        extension = Cmd_Arg(1);
        if (strcasecmp(extension, "png") != 0 && strcasecmp(extension, "tga") != 0 &&
            strcasecmp(extension, "jpg") != 0) {
            PrintUsage();
            return;
        }
    }
    // Holds three letters and the terminator. The copy keeps the extension independent of the
    // command's argument storage while the frame is drawn.
    char typed[4];
    std::snprintf(typed, sizeof(typed), "%s", extension);
    int quality = 90;
    if (Cmd_Argc() >= 3) {
        quality = COM_ParseInt(Cmd_Arg(2));
        if (quality < 1 || quality > 100) {
            PrintUsage();
            return;
        }
    }
    if (!Supported(vulkan_globals.swap_chain_format)) {
        Con_Printf("SCR_ScreenShot_f: Unsupported surface format\n");
        return;
    }
    char name[16];
    if (!FindFreeName(typed, name)) {
        Con_Printf("SCR_ScreenShot_f: Couldn't find an unused filename\n");
        return;
    }
    // Without a valid swapchain there is neither an extent to size the buffer by nor an image to
    // copy.
    if (!VID_SwapchainResourcesValid()) {
        Con_Printf("SCR_ScreenShot_f: Couldn't create %s\n", name);
        return;
    }

    // Read what this frame draws, once it is certain to be drawn, not an image that may never have been.
    readback_t shot = {};
    CreateReadback(shot);
    pending_shot = &shot;
    render_hooks.UpdateScreen();
    // The shot lives on this stack frame, so the pointer must not outlast it, even when no copy
    // was recorded.
    pending_shot = nullptr;
    // The copy must have finished on the device before its bytes are read and before the buffer is
    // destroyed.
    VK_Check(vkDeviceWaitIdle(vulkan_globals.device), "vkDeviceWaitIdle");
    vulkan_globals.device_idle = true;

    bool written = false;
    if (shot.copied) {
        void* mapped = nullptr;
        VK_Check(vkMapMemory(vulkan_globals.device, shot.memory, 0, VK_WHOLE_SIZE, 0, &mapped), "vkMapMemory");
        auto* pixels = static_cast<uint8_t*>(mapped);
        const size_t bytes = static_cast<size_t>(shot.width) * shot.height * 4;
        // Swapping bytes 0 and 2 of each pixel turns BGRA into RGBA: 10 20 30 FF becomes 30 20 10
        // FF.
        if (bgra)
            for (size_t i = 0; i < bytes; i += 4) std::swap(pixels[i], pixels[i + 2]);
        written = WriteShot(typed, name, pixels, shot, quality);
        vkUnmapMemory(vulkan_globals.device, shot.memory);
    }
    if (written)
        Con_Printf("Wrote %s\n", name);
    else
        Con_Printf("SCR_ScreenShot_f: Couldn't create %s\n", name);
    DestroyReadback(shot);
}
