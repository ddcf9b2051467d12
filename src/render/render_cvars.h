// The console variables that the renderer core reads. They are defined here, the lowest layer that reads them;
// the window code (the video cvars, gamma and contrast) and the renderer start-up (r_scale, r_lodbias) register
// them and attach their callbacks.
#pragma once

#include "core/cvar.h"

extern cvar_t vid_vsync;
extern cvar_t vid_filter;
extern cvar_t vid_anisotropic;
extern cvar_t vid_fsaamode;
extern cvar_t vid_fsaa;
extern cvar_t vid_gamma;     // "gamma"
extern cvar_t vid_contrast;  // "contrast"
extern cvar_t r_scale;
extern cvar_t r_lodbias;
extern cvar_t r_usesops;
