// What the renderer core needs from the layers above it. Each hook has a default that works with the renderer
// alone, so that its tests need nothing else.
#pragma once

struct renderhooks_t {
    // Rebuilds the swapchain resources when acquisition or presentation asked for it. The default rebuilds them
    // without touching the window; the window code installs its video restart.
    void (*RestartVideo)();
    // Composes and presents one whole frame (the screen update); screenshots read what it draws. The default
    // draws nothing.
    void (*UpdateScreen)();
};

extern renderhooks_t render_hooks;
