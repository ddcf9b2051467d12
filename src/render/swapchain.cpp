/*
 * Owns what depends on the window size: the swapchain, the offscreen colour, depth and multisample
 * images, the framebuffers and the descriptor sets that point at them.
 * VID_CreateSwapchainResources builds them in dependency order, and VID_DestroySwapchainResources
 * idles the device and takes them down, so a resize or a changed video setting is a destroy
 * followed by a create. The order matters because the colour buffer step fixes the sample count
 * that later steps read. Handles are shared with the rest of the renderer through vid_swapchain
 * and vulkan_globals; the others stay private in images.
 */
#include "render/swapchain.h"

#include <SDL.h>

#include <array>
#include <vector>

#include "core/console.h"
#include "core/errors.h"
#include "platform/system.h"
#include "render/capabilities.h"
#include "render/device.h"
#include "render/frame.h"
#include "render/gpu_heap.h"
#include "render/layouts.h"
#include "render/pipelines.h"
#include "render/render_cvars.h"
#include "render/render_passes.h"
#include "render/staging.h"
#include "render/vid_state.h"
#include "render/vulkan_globals.h"

swapchainstate_t vid_swapchain;
vidstate_t vid;
bool vid_window_focused = true;
bool vid_window_fullscreen;

namespace {

// The images and memory that only this code touches. The colour images' handles live in
// vulkan_globals and their views in vid_swapchain; just their memory is kept here.
struct swapchainimages_t {
    // True only between a completed create and the next destroy. It speaks for the whole set, not
    // just for the images in this struct.
    bool valid;
    std::array<vulkanmemory_t, 2> color_memory;
    // The multisample image, its memory and its view stay empty when antialiasing is off.
    VkImage msaa_image;
    vulkanmemory_t msaa_memory;
    VkImageView msaa_view;
    VkImage depth_image;
    vulkanmemory_t depth_memory;
    VkImageView depth_view;
};

swapchainimages_t images;

// Clears the handle after destroying it, so a teardown can run over objects that were never made
// or are already gone, and a later create starts from null.
template <typename T, typename F>
void Destroy(T& handle, F destroy) {
    if (handle != VK_NULL_HANDLE) destroy(vulkan_globals.device, handle, nullptr);
    handle = VK_NULL_HANDLE;
}

VkSurfaceCapabilitiesKHR SurfaceCapabilities() {
    VkSurfaceCapabilitiesKHR caps;
    if (vkGetPhysicalDeviceSurfaceCapabilitiesKHR(vulkan_instance.physical_device, vulkan_instance.surface, &caps) !=
        VK_SUCCESS)
        Sys_Error("Couldn't get surface capabilities");
    return caps;
}

// Asks for the count first and then for the list. The second call may succeed with fewer entries
// than the first announced, so the vector is cut to the number actually written before a format is
// chosen.
VkSurfaceFormatKHR ChooseSurfaceFormat() {
    VkPhysicalDevice physical = vulkan_instance.physical_device;
    uint32_t count = 0;
    if (vkGetPhysicalDeviceSurfaceFormatsKHR(physical, vulkan_instance.surface, &count, nullptr) != VK_SUCCESS)
        Sys_Error("Couldn't get surface formats");
    std::vector<VkSurfaceFormatKHR> formats(count);
    // Only negative results are errors. VK_INCOMPLETE is positive and still delivers usable
    // entries, so it is let through.
    if (vkGetPhysicalDeviceSurfaceFormatsKHR(physical, vulkan_instance.surface, &count, formats.data()) < 0)
        Sys_Error("fpGetPhysicalDeviceSurfaceFormatsKHR failed");
    formats.resize(count);
    return VID_ChooseSurfaceFormat(formats);
}

// Follows the same count-then-list pattern as the formats. The vid_vsync cvar is read here, so a
// change to it takes effect with the next swapchain.
VkPresentModeKHR ChoosePresentMode() {
    VkPhysicalDevice physical = vulkan_instance.physical_device;
    uint32_t count = 0;
    if (vkGetPhysicalDeviceSurfacePresentModesKHR(physical, vulkan_instance.surface, &count, nullptr) < 0)
        Sys_Error("fpGetPhysicalDeviceSurfacePresentModesKHR failed");
    std::vector<VkPresentModeKHR> modes(count);
    if (vkGetPhysicalDeviceSurfacePresentModesKHR(physical, vulkan_instance.surface, &count, modes.data()) < 0)
        Sys_Error("fpGetPhysicalDeviceSurfacePresentModesKHR failed");
    modes.resize(count);
    const VkPresentModeKHR mode = VID_ChoosePresentMode(vid_vsync.value != 0, modes);
    switch (mode) {
        case VK_PRESENT_MODE_IMMEDIATE_KHR: Sys_Printf("Using IMMEDIATE present mode\n"); break;
        case VK_PRESENT_MODE_MAILBOX_KHR: Sys_Printf("Using MAILBOX present mode\n"); break;
        default: Sys_Printf("Using FIFO present mode\n"); break;
    }
    return mode;
}

// Returns false, before any object is created, when the window's size no longer matches vid; other
// failures end in Sys_Error. A previous swapchain must have been destroyed already, because none
// is passed on as the old one.
bool VID_CreateSwapchain() {
    // Exclusive full screen needs a Windows monitor handle, so here every swapchain is a shared one.
    vulkan_globals.swap_chain_full_screen_exclusive = false;
    const VkSurfaceCapabilitiesKHR caps = SurfaceCapabilities();
    // A width of 0xFFFFFFFF means that the surface takes its size from the swapchain, so any size
    // will do. Otherwise the two must agree: with vid at 1920 by 1080 and a surface of 1280 by
    // 720, nothing is built.
    if (caps.currentExtent.width != 0xFFFFFFFFu && (caps.currentExtent.width != static_cast<uint32_t>(vid.width) ||
                                                    caps.currentExtent.height != static_cast<uint32_t>(vid.height)))
        return false;

    const VkSurfaceFormatKHR format = ChooseSurfaceFormat();
    // Published for others to read, such as the screenshot code, which decides on the channel
    // order from it.
    vulkan_globals.swap_chain_format = format.format;
    const VkPresentModeKHR present_mode = ChoosePresentMode();

    VkSwapchainCreateInfoKHR info = {VK_STRUCTURE_TYPE_SWAPCHAIN_CREATE_INFO_KHR};
    info.surface = vulkan_instance.surface;
    info.minImageCount = VID_ChooseSwapchainImageCount(caps);
    info.imageFormat = format.format;
    info.imageColorSpace = format.colorSpace;
    info.imageExtent = {static_cast<uint32_t>(vid.width), static_cast<uint32_t>(vid.height)};
    info.imageArrayLayers = 1;
    // Transfer source is needed for screenshots, which copy straight out of the swapchain image.
    info.imageUsage = VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT;
    info.imageSharingMode = VK_SHARING_MODE_EXCLUSIVE;
    info.preTransform = VK_SURFACE_TRANSFORM_IDENTITY_BIT_KHR;
    info.compositeAlpha = VID_ChooseCompositeAlpha(caps.supportedCompositeAlpha);
    info.presentMode = present_mode;
    info.clipped = VK_TRUE;
    if (vkCreateSwapchainKHR(vulkan_globals.device, &info, nullptr, &vid_swapchain.swapchain) != VK_SUCCESS)
        Sys_Error("Couldn't create swap chain");
    vid_swapchain.extent = info.imageExtent;

    // A new swapchain starts with no image acquired, so the count from the old one must not carry
    // over.
    vid_swapchain.num_acquired = 0;
    uint32_t count = 0;
    // The driver may create more images than the minimum asked for. The count is checked against
    // the fixed arrays before anything is written into them.
    if (vkGetSwapchainImagesKHR(vulkan_globals.device, vid_swapchain.swapchain, &count, nullptr) != VK_SUCCESS ||
        count > MAX_SWAPCHAIN_IMAGES)
        Sys_Error("Couldn't get swap chain images");
    if (vkGetSwapchainImagesKHR(vulkan_globals.device, vid_swapchain.swapchain, &count, vid_swapchain.images) !=
        VK_SUCCESS)
        Sys_Error("Couldn't get swap chain images");
    vid_swapchain.num_images = count;

    // The views use the swapchain's own format and cover its single mip level and layer. They
    // become attachments of the UI framebuffers.
    for (uint32_t i = 0; i < count; ++i) {
        VkImageViewCreateInfo view = {VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO};
        view.image = vid_swapchain.images[i];
        view.viewType = VK_IMAGE_VIEW_TYPE_2D;
        view.format = format.format;
        view.components = {VK_COMPONENT_SWIZZLE_R, VK_COMPONENT_SWIZZLE_G, VK_COMPONENT_SWIZZLE_B,
                           VK_COMPONENT_SWIZZLE_A};
        view.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
        VK_Check(vkCreateImageView(vulkan_globals.device, &view, nullptr, &vid_swapchain.image_views[i]),
                 "vkCreateImageView");
    }
    // Sized by the actual image count, so it has to wait until the images are known.
    VID_CreateSwapchainSemaphores(count);
    return true;
}

// A device-local image with a dedicated allocation when the device offers that, counted as a miscellaneous one.
VkImage CreateImage(VkFormat format, VkSampleCountFlagBits samples, VkImageUsageFlags usage, vulkanmemory_t& memory) {
    VkImageCreateInfo info = {VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO};
    info.imageType = VK_IMAGE_TYPE_2D;
    info.format = format;
    // The extent comes from vid, which VID_CreateSwapchain has just used for the swapchain too, so
    // all attachments of a framebuffer agree in size.
    info.extent = {static_cast<uint32_t>(vid.width), static_cast<uint32_t>(vid.height), 1};
    info.mipLevels = 1;
    info.arrayLayers = 1;
    info.samples = samples;
    info.tiling = VK_IMAGE_TILING_OPTIMAL;
    info.usage = usage;
    info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    info.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
    VkImage image = VK_NULL_HANDLE;
    VK_Check(vkCreateImage(vulkan_globals.device, &info, nullptr, &image), "vkCreateImage");

    VkMemoryRequirements requirements;
    vkGetImageMemoryRequirements(vulkan_globals.device, image, &requirements);
    VkMemoryDedicatedAllocateInfo dedicated = {VK_STRUCTURE_TYPE_MEMORY_DEDICATED_ALLOCATE_INFO};
    dedicated.image = image;
    VkMemoryAllocateInfo allocate = {VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO};
    // The chained struct is a local, so it only has to live until the allocation below returns.
    // Without device support the allocation is an ordinary one.
    if (vulkan_globals.dedicated_allocation) allocate.pNext = &dedicated;
    allocate.allocationSize = requirements.size;
    allocate.memoryTypeIndex =
        GL_MemoryTypeFromProperties(requirements.memoryTypeBits, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT, 0);
    R_AllocateVulkanMemory(memory, allocate, MEMORY_DEVICE, &gpu_memstats.num_vulkan_misc_allocations);
    // Each image has an allocation to itself, hence offset 0.
    VK_Check(vkBindImageMemory(vulkan_globals.device, image, memory.handle, 0), "vkBindImageMemory");
    return image;
}

// The aspect has to suit the format: colour for the colour buffers, depth alone for the depth
// buffer, even if its format carries stencil as well.
VkImageView CreateView(VkImage image, VkFormat format, VkImageAspectFlags aspect) {
    VkImageViewCreateInfo info = {VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO};
    info.image = image;
    info.viewType = VK_IMAGE_VIEW_TYPE_2D;
    info.format = format;
    info.subresourceRange = {aspect, 0, 1, 0, 1};
    VkImageView view = VK_NULL_HANDLE;
    VK_Check(vkCreateImageView(vulkan_globals.device, &info, nullptr, &view), "vkCreateImageView");
    return view;
}

// The sample counts that the colour buffer and the depth buffer both allow.
VkSampleCountFlags SupportedSampleCounts() {
    // A combination that the device does not support counts as single-sampled, which turns
    // antialiasing off instead of failing later at image creation.
    auto counts = [](VkFormat format, VkImageUsageFlags usage) -> VkSampleCountFlags {
        VkImageFormatProperties props;
        if (vkGetPhysicalDeviceImageFormatProperties(vulkan_instance.physical_device, format, VK_IMAGE_TYPE_2D,
                                                     VK_IMAGE_TILING_OPTIMAL, usage, 0, &props) != VK_SUCCESS)
            return VK_SAMPLE_COUNT_1_BIT;
        return props.sampleCounts;
    };
    // Only counts present in both masks remain: colour with 1, 2, 4 and 8 samples (15) and depth
    // with 1, 2 and 4 (7) give 15 & 7 = 7, so at most 4.
    return counts(vulkan_globals.color_format, VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT) &
           counts(vulkan_globals.depth_format, VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT);
}

// Creates both single-sampled colour buffers, then settles sample_count and supersampling for
// everything built after it. The depth buffer and the framebuffers depend on these values, and so
// does the lod bias of the samplers.
void VID_CreateColorBuffers() {
    Sys_Printf("Creating color buffer\n");
    vulkanglobals_t& g = vulkan_globals;
    for (int i = 0; i < 2; ++i) {
        g.color_buffers[i] = CreateImage(g.color_format, VK_SAMPLE_COUNT_1_BIT,
                                         VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_STORAGE_BIT |
                                             VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_INPUT_ATTACHMENT_BIT,
                                         images.color_memory[i]);
        vid_swapchain.color_buffer_views[i] = CreateView(g.color_buffers[i], g.color_format, VK_IMAGE_ASPECT_COLOR_BIT);
    }

    g.sample_count =
        VID_ChooseSampleCount(static_cast<int>(vid_fsaa.value), SupportedSampleCounts(), g.device_properties.vendorID);
    // Leaves before the multisample image is made, so its handles stay null. CreateFramebuffers
    // makes the same test and does not use them.
    if (g.sample_count == VK_SAMPLE_COUNT_1_BIT) {
        g.supersampling = false;
        Sys_Printf("AA disabled\n");
        return;
    }
    Sys_Printf("%d AA Samples\n", static_cast<int>(g.sample_count));
    // Shading per sample needs the device feature as well as the cvar, and has no meaning with a
    // single sample, which is why the branch above turns it off.
    g.supersampling = g.device_features.sampleRateShading && vid_fsaamode.value >= 1;
    if (g.supersampling) Sys_Printf("Supersampling enabled\n");
    images.msaa_image =
        CreateImage(g.color_format, g.sample_count, VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT, images.msaa_memory);
    images.msaa_view = CreateView(images.msaa_image, g.color_format, VK_IMAGE_ASPECT_COLOR_BIT);
}

// Uses the sample count chosen by VID_CreateColorBuffers, since colour and depth attachments have
// to agree on it. Run earlier, it would use the count of the previous build.
void VID_CreateDepthBuffer() {
    Sys_Printf("Creating depth buffer\n");
    // An existing depth buffer is kept as it is, so a change of size or sample count needs a
    // destroy first.
    if (images.depth_image != VK_NULL_HANDLE) return;
    vulkanglobals_t& g = vulkan_globals;
    images.depth_image =
        CreateImage(g.depth_format, g.sample_count, VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT, images.depth_memory);
    images.depth_view = CreateView(images.depth_image, g.depth_format, VK_IMAGE_ASPECT_DEPTH_BIT);
}

// The views must be listed in the attachment order of the render pass, and there may be three of
// them at most, the size of the local array.
VkFramebuffer CreateFramebuffer(VkRenderPass pass, std::initializer_list<VkImageView> views) {
    std::array<VkImageView, 3> attachments{};
    uint32_t n = 0;
    for (VkImageView view : views) attachments[n++] = view;
    VkFramebufferCreateInfo info = {VK_STRUCTURE_TYPE_FRAMEBUFFER_CREATE_INFO};
    info.renderPass = pass;
    info.attachmentCount = n;
    info.pAttachments = attachments.data();
    info.width = static_cast<uint32_t>(vid.width);
    info.height = static_cast<uint32_t>(vid.height);
    info.layers = 1;
    VkFramebuffer framebuffer = VK_NULL_HANDLE;
    VK_Check(vkCreateFramebuffer(vulkan_globals.device, &info, nullptr, &framebuffer), "vkCreateFramebuffer");
    return framebuffer;
}

// There is one scene framebuffer for each colour buffer, so a frame can draw straight into buffer
// 0 or into buffer 1 as the input of the screen effects. The UI pass has one for each swapchain
// image, chosen once the image is acquired.
void CreateFramebuffers() {
    Sys_Printf("Creating frame buffers\n");
    vulkanglobals_t& g = vulkan_globals;
    for (int i = 0; i < 2; ++i) {
        // The multisample view is a third attachment. It is added only when samples are in use,
        // and the render pass must be built to the same condition.
        if (g.sample_count != VK_SAMPLE_COUNT_1_BIT)
            vid_swapchain.main_framebuffers[i] = CreateFramebuffer(
                g.main_render_pass, {vid_swapchain.color_buffer_views[i], images.depth_view, images.msaa_view});
        else
            vid_swapchain.main_framebuffers[i] =
                CreateFramebuffer(g.main_render_pass, {vid_swapchain.color_buffer_views[i], images.depth_view});
    }
    // Colour buffer 0 is shared by all of them; only the swapchain view differs.
    for (uint32_t i = 0; i < vid_swapchain.num_images; ++i)
        vid_swapchain.ui_framebuffers[i] =
            CreateFramebuffer(g.ui_render_pass, {vid_swapchain.color_buffer_views[0], vid_swapchain.image_views[i]});
}

// Allocates the two sets that refer to the colour buffers and fills them with one update. They
// have to be rebuilt whenever the views are, because a descriptor keeps naming the view it was
// written with.
void CreateDescriptorSets() {
    vulkanglobals_t& g = vulkan_globals;
    vid_swapchain.postprocess_descriptor_set = R_AllocateDescriptorSet(g.input_attachment_set_layout);
    // The postprocess reads the finished picture as an input attachment, which takes no sampler.
    VkDescriptorImageInfo input = {VK_NULL_HANDLE, vid_swapchain.color_buffer_views[0],
                                   VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL};
    VkWriteDescriptorSet writes[3] = {};
    writes[0] = {VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET};
    writes[0].dstSet = vid_swapchain.postprocess_descriptor_set;
    writes[0].descriptorCount = 1;
    writes[0].descriptorType = VK_DESCRIPTOR_TYPE_INPUT_ATTACHMENT;
    writes[0].pImageInfo = &input;

    vid_swapchain.screen_effects_descriptor_set = R_AllocateDescriptorSet(g.screen_effects_set_layout);
    // The sampler must exist by now. It comes from the fixed set, which R_InitSamplers does not
    // recreate, so a change of sampler settings leaves this descriptor valid.
    VkDescriptorImageInfo sampled = {g.linear_sampler, vid_swapchain.color_buffer_views[1],
                                     VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL};
    // The layouts written here are promises about the moment of use. The barriers in
    // RunScreenEffects bring buffer 1 and buffer 0 into exactly these two.
    VkDescriptorImageInfo storage = {VK_NULL_HANDLE, vid_swapchain.color_buffer_views[0], VK_IMAGE_LAYOUT_GENERAL};
    writes[1] = {VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET};
    writes[1].dstSet = vid_swapchain.screen_effects_descriptor_set;
    writes[1].dstBinding = 0;
    writes[1].descriptorCount = 1;
    writes[1].descriptorType = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
    writes[1].pImageInfo = &sampled;
    // Copies the set, the count and the type tag from the previous write; only the binding, the
    // descriptor type and the image are replaced.
    writes[2] = writes[1];
    writes[2].dstBinding = 1;
    writes[2].descriptorType = VK_DESCRIPTOR_TYPE_STORAGE_IMAGE;
    writes[2].pImageInfo = &storage;
    vkUpdateDescriptorSets(g.device, 3, writes, 0, nullptr);
}

}  // namespace

// Tells callers whether the extent, images and framebuffers may be used. It is false from the
// start, after a size mismatch and after a teardown.
bool VID_SwapchainResourcesValid() {
    return images.valid;
}

// Each step uses the results of those before it: the framebuffers need the views and render
// passes, and the pipelines need the render passes and the sample count. Existing resources must
// be destroyed beforehand, as their handles are overwritten.
void VID_CreateSwapchainResources() {
    // The window and vid disagree about the size. Nothing has been created, so there is nothing to
    // undo, and a later call can try again.
    if (!VID_CreateSwapchain()) {
        images.valid = false;
        return;
    }
    VID_CreateColorBuffers();
    VID_CreateDepthBuffer();
    VID_CreateRenderPasses();
    CreateFramebuffers();
    R_CreatePipelines();
    CreateDescriptorSets();
    // Set last, so the flag never covers a partly built set.
    images.valid = true;
}

// Can be called when some or all of the Vulkan handles are null, since Destroy passes over them.
// The warp render pass is deliberately left alone.
void VID_DestroySwapchainResources() {
    // Cleared before the device check, so the state is invalid even when there is no device.
    images.valid = false;
    vulkanglobals_t& g = vulkan_globals;
    if (g.device == VK_NULL_HANDLE) return;
    // Frames in flight may still use these objects, and destroying them before the device is idle
    // is not allowed. Pending uploads are submitted by the same call.
    GL_WaitForDeviceIdle();

    R_DestroyPipelines();
    // The sets go back before the views they name are destroyed, each with the layout that it was
    // allocated from.
    R_FreeDescriptorSet(vid_swapchain.postprocess_descriptor_set, g.input_attachment_set_layout);
    R_FreeDescriptorSet(vid_swapchain.screen_effects_descriptor_set, g.screen_effects_set_layout);
    vid_swapchain.postprocess_descriptor_set = VK_NULL_HANDLE;
    vid_swapchain.screen_effects_descriptor_set = VK_NULL_HANDLE;

    // A view goes before its image, and the memory is released only after the image bound to it is
    // gone. The colour and depth buffers below keep the same order.
    Destroy(images.msaa_view, vkDestroyImageView);
    Destroy(images.msaa_image, vkDestroyImage);
    R_FreeVulkanMemory(images.msaa_memory, &gpu_memstats.num_vulkan_misc_allocations);
    for (int i = 0; i < 2; ++i) {
        Destroy(vid_swapchain.color_buffer_views[i], vkDestroyImageView);
        Destroy(g.color_buffers[i], vkDestroyImage);
        R_FreeVulkanMemory(images.color_memory[i], &gpu_memstats.num_vulkan_misc_allocations);
        Destroy(vid_swapchain.main_framebuffers[i], vkDestroyFramebuffer);
    }
    Destroy(images.depth_view, vkDestroyImageView);
    Destroy(images.depth_image, vkDestroyImage);
    R_FreeVulkanMemory(images.depth_memory, &gpu_memstats.num_vulkan_misc_allocations);
    // Runs over the full arrays, not just num_images, so it does not depend on that count being
    // right. Unused entries are null and are skipped.
    for (uint32_t i = 0; i < MAX_SWAPCHAIN_IMAGES; ++i) {
        Destroy(vid_swapchain.image_views[i], vkDestroyImageView);
        Destroy(vid_swapchain.ui_framebuffers[i], vkDestroyFramebuffer);
        // These images belong to the swapchain and are destroyed along with it, so the handles are
        // only forgotten here.
        vid_swapchain.images[i] = VK_NULL_HANDLE;
    }
    vid_swapchain.num_images = 0;
    vid_swapchain.num_acquired = 0;
    VID_DestroySwapchainSemaphores();
    // Comes after the views of its images, which must not outlive them.
    Destroy(vid_swapchain.swapchain, vkDestroySwapchainKHR);
    Destroy(g.ui_render_pass, vkDestroyRenderPass);
    Destroy(g.main_render_pass, vkDestroyRenderPass);
}

// Does not wait for the device, so the caller has to make sure that no submitted work still uses
// the pass.
void VID_DestroyWarpRenderPass() {
    Destroy(vulkan_globals.warp_render_pass, vkDestroyRenderPass);
}
