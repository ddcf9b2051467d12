// Screenshots: `screenshot [png|tga|jpg] [quality]` composes one frame, copies its swapchain image into host
// memory after the UI pass, and writes it into the game directory under the first free numbered name.
#pragma once

#include <vulkan/vulkan.h>

// The handler of `screenshot`, registered with the screen's commands.
void SCR_ScreenShot_f();
// Called by the frame end after the UI pass: records the copy of the acquired image when a shot waits for it.
void R_RecordScreenshotCopy(VkCommandBuffer command_buffer, VkImage image);
