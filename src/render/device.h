// The Vulkan device: instance and window surface, the physical device and its one graphics queue, the features,
// extensions and formats chosen for it, and the renderer's start-up and shutdown around the window that the
// window code opened.
#pragma once

#include <vulkan/vulkan.h>

struct SDL_Window;

// The whole bring-up after the window exists: instance, device, command buffers, fences, staging, layouts,
// descriptor pool, dynamic buffers, samplers, pipeline layouts and the swapchain resources. Fatal on failure.
void VID_InitVulkan(SDL_Window* window);
void VID_InitInstance();
void VID_InitDevice();
// Waits for the device and destroys every Vulkan object that exists, tolerating a start that stopped early.
void VID_ShutdownVulkan();

struct vulkaninstance_t {
    SDL_Window* window;
    VkInstance instance;
    VkPhysicalDevice physical_device;
    VkSurfaceKHR surface;
    VkCommandPool command_pool;
    VkCommandPool transient_command_pool;  // the one-off command buffers of screenshots
};

extern vulkaninstance_t vulkan_instance;
