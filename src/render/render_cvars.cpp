/*
 * Defines the console variables with static storage, each archived and starting from a default
 * string; those whose default is "1" also set the following field to 1.0f.
 */
#include "render/render_cvars.h"

cvar_t vid_vsync = {"vid_vsync", "0", CVAR_ARCHIVE};
cvar_t vid_filter = {"vid_filter", "0", CVAR_ARCHIVE};
cvar_t vid_anisotropic = {"vid_anisotropic", "0", CVAR_ARCHIVE};
cvar_t vid_fsaamode = {"vid_fsaamode", "0", CVAR_ARCHIVE};
cvar_t vid_fsaa = {"vid_fsaa", "0", CVAR_ARCHIVE};
cvar_t vid_gamma = {"gamma", "1", CVAR_ARCHIVE, 1.0f};
cvar_t vid_contrast = {"contrast", "1", CVAR_ARCHIVE, 1.0f};
cvar_t r_scale = {"r_scale", "1", CVAR_ARCHIVE, 1.0f};
cvar_t r_lodbias = {"r_lodbias", "1", CVAR_ARCHIVE, 1.0f};
cvar_t r_usesops = {"r_usesops", "1", CVAR_ARCHIVE, 1.0f};
