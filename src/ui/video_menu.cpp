/*
 * Runs the video options screen, where settings change in two ways. The mode, depth, rate,
 * fullscreen, sync and antialiasing rows act on console variables as soon as they are changed,
 * while the remaining settings are edited as copies in video_menu until Apply writes them and
 * queues a restart. VID_MenuEnter loads those copies and then builds the lists of depths and rates
 * that fit the current resolution. VID_Test_f tries the chosen mode and can put the former one
 * back.
 */
#include "ui/video_menu.h"

#include <algorithm>
#include <cstdio>

#include "client/key_names.h"
#include "client/window_modes.h"
#include "core/cmd.h"
#include "core/cmd_buffer.h"
#include "core/cvar.h"
#include "core/host_cvars.h"
#include "core/host_state.h"
#include "core/numbers.h"
#include "render/render_cvars.h"
#include "render/vulkan_globals.h"
#include "ui/menu.h"
#include "ui/menu_drawing.h"
#include "ui/menu_hooks.h"
#include "ui/options_menu.h"

videomenustate_t video_menu = {};

namespace {

// The values are row numbers as well as cursor positions. They index kLabels, and RowY and
// VID_MenuKey compare against VIDEO_BLANK and VIDEO_PARTICLES, so a new row must keep that order
// and get a label in the same place.
enum : int {
    VIDEO_MODE,
    VIDEO_BPP,
    VIDEO_RATE,
    VIDEO_FULLSCREEN,
    VIDEO_VSYNC,
    VIDEO_MAXFPS,
    VIDEO_FSAA,
    VIDEO_FSAAMODE,
    VIDEO_SCALE,
    VIDEO_FILTER,
    VIDEO_ANISOTROPIC,
    VIDEO_WATERWARP,
    VIDEO_PARTICLES,
    VIDEO_BLANK,
    VIDEO_TEST,
    VIDEO_APPLY,
};

constexpr double TEST_ANSWER_SECONDS = 5;

int Integer(const cvar_t& var) {
    return FloatToInt<int>(var.value);
}

int IntegerNamed(const char* name) {
    return FloatToInt<int>(Cvar_VariableValue(name));
}

// Runs on entry and again on Escape, where it overwrites copies that were edited but not applied.
void SyncWorkingValues() {
    VID_SyncCvars();
    video_menu.maxfps = Integer(host_maxfps);
    video_menu.scale = Integer(r_scale);
    video_menu.filter = Integer(vid_filter);
    video_menu.anisotropic = Integer(vid_anisotropic);
    video_menu.waterwarp = IntegerNamed("r_waterwarp");
    video_menu.particles = IntegerNamed("r_particles");
}

bool Contains(const int* list, int count, int value) {
    return std::find(list, list + count, value) != list + count;
}

// The list index after `direction` steps from `value`, wrapping; 0 when the value is not listed.
int Step(const int* list, int count, int value, int direction) {
    const int* found = std::find(list, list + count, value);
    if (found == list + count) return 0;
    return M_WrapCursor(static_cast<int>(found - list), direction, count);
}

bool ExclusiveFullscreenSupported() {
    return vulkan_globals.full_screen_exclusive;
}

// Gives the next lower step of 0, 2, 4, 8 and 16. A value between steps, as the console could set,
// falls onto one: 6 gives 4. There is no wrapping, so 0 stays 0.
int FsaaDown(int v) {
    if (v <= 2) return 0;
    if (v <= 4) return 2;
    if (v <= 8) return 4;
    if (v <= 16) return 8;
    return 16;
}

// The counterpart of FsaaDown: 6 gives 8, and 16 stays at 16.
int FsaaUp(int v) {
    if (v >= 8) return 16;
    if (v >= 4) return 8;
    if (v >= 2) return 4;
    return 2;
}

int ScaleDown(int v) {
    if (v <= 2) return 0;
    if (v <= 4) return 2;
    if (v <= 8) return 4;
    return 8;
}

// Like the antialiasing steps, but ends at 8.
int ScaleUp(int v) {
    if (v >= 4) return 8;
    if (v >= 2) return 4;
    return 2;
}

void SetInteger(cvar_t& var, int value) {
    Cvar_SetValueQuick(&var, static_cast<float>(value));
}

// One row's left (-1), right (+1) or enter (0) action.
void RowAction(int direction) {
    const bool left = direction < 0;
    switch (video_menu.cursor) {
        // The sign is turned round for these three rows: the right arrow moves to the previous
        // list entry, the left arrow to the next.
        case VIDEO_MODE: VID_MenuChangeMode(direction > 0 ? -1 : 1); return;
        case VIDEO_BPP: VID_MenuChangeBpp(direction > 0 ? -1 : 1); return;
        case VIDEO_RATE: VID_MenuChangeRate(direction > 0 ? -1 : 1); return;
        case VIDEO_FULLSCREEN: {
            const int v = Integer(vid_fullscreen);
            if (ExclusiveFullscreenSupported()) {
                // Cycles through off, on and exclusive. Adding 2 modulo 3 is a step back that
                // never goes negative: 0 becomes 2.
                SetInteger(vid_fullscreen, left ? (v + 2) % 3 : (v + 1) % 3);
            } else {
                // With two states both arrows do the same. An exclusive setting of 2 left from
                // elsewhere becomes 1.
                SetInteger(vid_fullscreen, (v + 1) % 2);
            }
            return;
        }
        // The toggle is queued, so the row shows the new value once the command buffer has run.
        case VIDEO_VSYNC: Cbuf_AddText("toggle vid_vsync\n"); return;
        case VIDEO_MAXFPS:
            // The integer division lands on multiples of 10: 72 goes up to 80 and down to 60. The
            // lower end is 0, which ValueText shows as no limit.
            if (direction < 0) video_menu.maxfps = std::max(0, (video_menu.maxfps - 10) / 10 * 10);
            if (direction > 0) video_menu.maxfps = std::min(1000, (video_menu.maxfps + 10) / 10 * 10);
            return;
        case VIDEO_FSAA: SetInteger(vid_fsaa, left ? FsaaDown(Integer(vid_fsaa)) : FsaaUp(Integer(vid_fsaa))); return;
        case VIDEO_FSAAMODE:
            // Without sample rate shading on the device the row keeps its value.
            if (vulkan_globals.device_features.sampleRateShading)
                SetInteger(vid_fsaamode, Integer(vid_fsaamode) ? 0 : 1);
            return;
        case VIDEO_SCALE: video_menu.scale = left ? ScaleDown(video_menu.scale) : ScaleUp(video_menu.scale); return;
        case VIDEO_FILTER: video_menu.filter = video_menu.filter ? 0 : 1; return;
        case VIDEO_ANISOTROPIC: video_menu.anisotropic = video_menu.anisotropic ? 0 : 1; return;
        case VIDEO_WATERWARP: video_menu.waterwarp = (video_menu.waterwarp + (left ? 2 : 1)) % 3; return;
        case VIDEO_PARTICLES: {
            static constexpr int forwards[3] = {1, 2, 0};   // 0 -> 1 -> 2 -> 0
            static constexpr int backwards[3] = {2, 0, 1};  // 0 -> 2 -> 1 -> 0
            // The variable can hold any number, so it is limited before it indexes the tables.
            const int p = std::clamp(video_menu.particles, 0, 2);
            // The left arrow takes the table that counts up. The right arrow runs 0, 2, 1, which
            // shows off, Classic, glKorva, the same order of names as in the water warp row.
            video_menu.particles = left ? forwards[p] : backwards[p];
            return;
        }
        default: return;
    }
}

void Apply() {
    SetInteger(host_maxfps, video_menu.maxfps);
    Cvar_SetValue("r_particles", static_cast<float>(video_menu.particles));
    Cvar_SetValue("r_waterwarp", static_cast<float>(video_menu.waterwarp));
    SetInteger(vid_filter, video_menu.filter);
    SetInteger(vid_anisotropic, video_menu.anisotropic);
    SetInteger(r_scale, video_menu.scale);
    // Queued after the variables are written, so the restart finds the new values.
    Cbuf_AddText("vid_restart\n");
    M_LeaveMenus();
}

void Enter() {
    m_sound_pending = true;
    switch (video_menu.cursor) {
        case VIDEO_MODE:
        case VIDEO_BPP:
        // Through the turned sign in RowAction, -1 moves forward in these lists.
        case VIDEO_RATE: RowAction(-1); return;
        case VIDEO_MAXFPS:
        case VIDEO_BLANK: return;
        case VIDEO_TEST: Cbuf_AddText("vid_test\n"); return;
        case VIDEO_APPLY: Apply(); return;
        default: RowAction(1); return;
    }
}

void ValueText(int row, char* text, size_t size) {
    switch (row) {
        case VIDEO_MODE: std::snprintf(text, size, "%ix%i", Integer(vid_width), Integer(vid_height)); return;
        case VIDEO_BPP: std::snprintf(text, size, "%i", Integer(vid_bpp)); return;
        case VIDEO_RATE: std::snprintf(text, size, "%i", Integer(vid_refreshrate)); return;
        case VIDEO_FULLSCREEN: {
            const int v = Integer(vid_fullscreen);
            // Any value other than 0 and 1 is shown as exclusive.
            std::snprintf(text, size, "%s", v == 0 ? "off" : v == 1 ? "on" : "exclusive");
            return;
        }
        case VIDEO_VSYNC: std::snprintf(text, size, "%s", vid_vsync.value != 0 ? "on" : "off"); return;
        case VIDEO_MAXFPS:
            if (video_menu.maxfps > 0) {
                std::snprintf(text, size, "%d", video_menu.maxfps);
            } else {
                std::snprintf(text, size, "no limit");
            }
            return;
        case VIDEO_FSAA:
            if (Integer(vid_fsaa) < 2) {
                std::snprintf(text, size, "off");
            } else {
                // Shows at most 16x, even if the variable holds more.
                std::snprintf(text, size, "%ix", std::min(Integer(vid_fsaa), 16));
            }
            return;
        case VIDEO_FSAAMODE:
            std::snprintf(text, size, "%s", vid_fsaamode.value != 0 ? "Supersample" : "Multisample");
            return;
        case VIDEO_SCALE:
            if (video_menu.scale < 2) {
                std::snprintf(text, size, "off");
            } else {
                std::snprintf(text, size, "1/%i", video_menu.scale);
            }
            return;
        case VIDEO_FILTER: std::snprintf(text, size, "%s", video_menu.filter == 1 ? "classic" : "smooth"); return;
        case VIDEO_ANISOTROPIC:
            if (video_menu.anisotropic == 1) {
                // The number is the device's own limit, not a setting: a limit of 16 shows as "on
                // (16x)".
                std::snprintf(text, size, "on (%gx)",
                              static_cast<double>(vulkan_globals.device_properties.limits.maxSamplerAnisotropy));
            } else {
                std::snprintf(text, size, "off");
            }
            return;
        case VIDEO_WATERWARP: {
            const char* const names[3] = {"off", "Classic", "glKorva"};
            std::snprintf(text, size, "%s", names[std::clamp(video_menu.waterwarp, 0, 2)]);
            return;
        }
        case VIDEO_PARTICLES: {
            const char* const names[3] = {"off", "glKorva", "Classic"};
            std::snprintf(text, size, "%s", names[std::clamp(video_menu.particles, 0, 2)]);
            return;
        }
        // VID_MenuDraw prints the buffer for the test and apply rows too, so it must hold an empty
        // string.
        default: text[0] = 0; return;
    }
}

// Rows are 8 apart from 48 on, which puts the blank one at 152. The last two are set lower by
// hand: the plain formula would put the test row at 160 instead of 168.
int RowY(int row) {
    if (row <= VIDEO_BLANK) return 48 + 8 * row;
    return row == VIDEO_TEST ? 168 : 176;
}

// In the order of the row numbers, padded on the left so that the labels end in the same column.
const char* const kLabels[VIDEO_MENU_ROWS] = {
    "        Video mode", "       Color depth",
    "      Refresh rate", "        Fullscreen",
    "     Vertical sync", "           Max FPS",
    "      Antialiasing", "           AA Mode",
    "      Render Scale", "          Textures",
    "       Anisotropic", "     Underwater FX",
    "         Particles", "",
    "      Test changes", "     Apply changes",
};

}  // namespace

void VID_MenuInit() {
    Cmd_AddCommand("vid_test", VID_Test_f);
    // The menu functions are handed over in the order enter, draw, key.
    video_menu_hooks = {VID_MenuEnter, VID_MenuDraw, VID_MenuKey};
}

void VID_MenuEnter() {
    M_EnterMenu(MENU_VIDEO);
    SyncWorkingValues();
    // Depths come before rates: building the depth list can change vid_bpp, and the rate list
    // accepts only modes of that depth.
    VID_MenuBuildBppList();
    VID_MenuBuildRateList();
}

void VID_MenuDraw() {
    M_DrawPic(16, 4, "gfx/kplaque.lmp");
    M_DrawCentredPic(4, "gfx/p_option.lmp");
    M_PrintPlain(108, 32, "Video Options");
    for (int row = 0; row < VIDEO_MENU_ROWS; row++) {
        if (row == VIDEO_BLANK) continue;
        M_PrintAlt(16, RowY(row), kLabels[row]);
        char value[64];
        ValueText(row, value, sizeof(value));
        M_PrintAlt(184, RowY(row), value);
    }
    M_DrawCursor(168, RowY(video_menu.cursor));
}

void VID_MenuKey(int key) {
    switch (key) {
        case K_ESCAPE:
            SyncWorkingValues();
            menu_output.LocalSound(MENU_SOUND_MOVE);
            M_MenuOptions_f();
            return;
        case K_UPARROW:
        case K_DOWNARROW:
            menu_output.LocalSound(MENU_SOUND_MOVE);
            video_menu.cursor = M_WrapCursor(video_menu.cursor, key == K_UPARROW ? -1 : 1, VIDEO_MENU_ROWS);
            return;
        case K_LEFTARROW:
        case K_RIGHTARROW:
            menu_output.LocalSound(MENU_SOUND_ADJUST);
            // The rows after VIDEO_PARTICLES have no value to step, so the arrows only make the
            // sound there.
            if (video_menu.cursor <= VIDEO_PARTICLES) RowAction(key == K_LEFTARROW ? -1 : 1);
            return;
        case K_ENTER:
        case K_KP_ENTER: Enter(); return;
        default: return;
    }
}

// Collects the distinct depths of the display modes that have the current width and height, in the
// order the modes are listed, up to the size of the array.
void VID_MenuBuildBppList() {
    video_menu.bpp_count = 0;
    for (const viddisplaymode_t& mode : vid_display_modes) {
        if (video_menu.bpp_count == VIDEO_MAX_BPPS) break;
        if (mode.width != Integer(vid_width) || mode.height != Integer(vid_height)) continue;
        if (!Contains(video_menu.bpps, video_menu.bpp_count, mode.bpp))
            video_menu.bpps[video_menu.bpp_count++] = mode.bpp;
    }
    // A depth that the resolution does not offer is replaced by the first one that it does. If no
    // mode matches the resolution, the depth comes from the first display mode and the list stays
    // empty.
    if (video_menu.bpp_count > 0) {
        if (!Contains(video_menu.bpps, video_menu.bpp_count, Integer(vid_bpp))) SetInteger(vid_bpp, video_menu.bpps[0]);
    } else if (!vid_display_modes.empty()) {
        // Without any display mode the depth stays as it is.
        SetInteger(vid_bpp, vid_display_modes[0].bpp);
    }
}

// Works like the depth list, but a mode must also match the current depth. It may change
// vid_refreshrate in the same way.
void VID_MenuBuildRateList() {
    video_menu.rate_count = 0;
    for (const viddisplaymode_t& mode : vid_display_modes) {
        if (video_menu.rate_count == VIDEO_MAX_RATES) break;
        if (mode.width != Integer(vid_width) || mode.height != Integer(vid_height) || mode.bpp != Integer(vid_bpp))
            continue;
        if (!Contains(video_menu.rates, video_menu.rate_count, mode.refreshrate))
            video_menu.rates[video_menu.rate_count++] = mode.refreshrate;
    }
    if (video_menu.rate_count > 0) {
        if (!Contains(video_menu.rates, video_menu.rate_count, Integer(vid_refreshrate)))
            SetInteger(vid_refreshrate, video_menu.rates[0]);
    } else if (!vid_display_modes.empty()) {
        SetInteger(vid_refreshrate, vid_display_modes[0].refreshrate);
    }
}

void VID_MenuChangeMode(int direction) {
    const int count = static_cast<int>(vid_menu_resolutions.size());
    if (count == 0) return;
    // Stays 0 when the current size is not in the list, so the first resolution is taken instead
    // of a neighbour.
    int index = 0;
    for (int i = 0; i < count; i++) {
        if (vid_menu_resolutions[i].width == Integer(vid_width) &&
            vid_menu_resolutions[i].height == Integer(vid_height)) {
            index = M_WrapCursor(i, direction, count);
            break;
        }
    }
    SetInteger(vid_width, vid_menu_resolutions[index].width);
    SetInteger(vid_height, vid_menu_resolutions[index].height);
    // Both lists depend on the size just set, so they are rebuilt here, depths first as on entry.
    VID_MenuBuildBppList();
    VID_MenuBuildRateList();
}

void VID_MenuChangeBpp(int direction) {
    // With an empty list Step would return 0, an entry that does not belong to the current
    // resolution.
    if (video_menu.bpp_count == 0) return;
    SetInteger(vid_bpp, video_menu.bpps[Step(video_menu.bpps, video_menu.bpp_count, Integer(vid_bpp), direction)]);
}

void VID_MenuChangeRate(int direction) {
    if (video_menu.rate_count == 0) return;
    SetInteger(vid_refreshrate,
               video_menu.rates[Step(video_menu.rates, video_menu.rate_count, Integer(vid_refreshrate), direction)]);
}

void VID_Test_f() {
    if (video_locked || !VID_ModeChanged()) return;
    // Must be read before the restart, which puts the new mode in place of this one.
    const vidcurrentmode_t old = VID_CurrentMode();
    VID_Restart(true);
    // Asked after the restart, so that the question appears in the mode being tested. A false
    // answer restores the five saved values and restarts once more.
    if (menu_hooks.ModalMessage("Would you like to keep this\nvideo mode? (y/n)\n", TEST_ANSWER_SECONDS)) return;
    SetInteger(vid_width, old.width);
    SetInteger(vid_height, old.height);
    SetInteger(vid_refreshrate, old.refreshrate);
    SetInteger(vid_bpp, old.bpp);
    SetInteger(vid_fullscreen, old.fullscreen);
    VID_Restart(true);
}
