// The end of the scene pass: the screen effects (liquid warp of the view, reduced render scale) run as a compute
// pass from colour buffer 1 into colour buffer 0, then the swapchain image is acquired and the UI pass opened.
#pragma once

struct scenepassend_t {
    bool waterwarp;   // warp the whole view (under liquid)
    int renderscale;  // r_scale truncated; 2 or more averages the view in blocks
    float time;       // the client's time, for the warp
};

// False when no swapchain image could be acquired: the frame is then ended with VID_EndFrame(0).
bool GL_EndScenePass(const scenepassend_t& frame);
