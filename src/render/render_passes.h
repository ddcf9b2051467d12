// The three render passes: the scene pass (colour buffer, depth, optional multisample image), the UI pass (2D
// into the colour buffer, then the postprocess into the swapchain image) and the warp pass of liquid textures
// and render targets, which outlives swapchain rebuilds.
#pragma once

void VID_CreateRenderPasses();
