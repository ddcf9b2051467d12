// The swapchain and everything sized by it: the swapchain images and views, the two colour buffers, the optional
// multisample image, the depth buffer, the scene, UI and warp render passes, the framebuffers, the pipelines and
// the descriptor sets that read the colour buffers. Rebuilt when the window's size or mode changes.
#pragma once

#include <vulkan/vulkan.h>

#include <cstdint>

constexpr uint32_t MAX_SWAPCHAIN_IMAGES = 8;

// Leaves the resources valid on success and invalid while the surface does not match the drawable size.
void VID_CreateSwapchainResources();
// Everything but the warp render pass; safe after a creation that stopped part way.
void VID_DestroySwapchainResources();
void VID_DestroyWarpRenderPass();
bool VID_SwapchainResourcesValid();

struct swapchainstate_t {
    VkSwapchainKHR swapchain;
    uint32_t num_images;
    VkImage images[MAX_SWAPCHAIN_IMAGES];
    VkImageView image_views[MAX_SWAPCHAIN_IMAGES];
    VkFramebuffer ui_framebuffers[MAX_SWAPCHAIN_IMAGES];
    uint32_t current_image;
    int num_acquired;  // acquired and not yet presented
    VkExtent2D extent;
    VkFramebuffer main_framebuffers[2];
    VkImageView color_buffer_views[2];
    VkDescriptorSet postprocess_descriptor_set;
    VkDescriptorSet screen_effects_descriptor_set;
};

extern swapchainstate_t vid_swapchain;
