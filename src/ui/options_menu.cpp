/*
 * Shows and changes settings that live elsewhere: most rows read a cvar while drawing and write it
 * back when stepped, while mouse look is a button state changed by queued commands. Left, right
 * and the choose keys all end in M_AdjustOption, apart from the four rows that open something or
 * reset. The row numbers tie labels, drawing and adjustment together, and the video row is hidden
 * and skipped while no video menu is installed.
 */
#include "ui/options_menu.h"

#include <algorithm>
#include <cstdio>

#include "client/buttons.h"
#include "client/console_line.h"
#include "client/key_names.h"
#include "core/cmd_buffer.h"
#include "core/cvar.h"
#include "render/vid_state.h"
#include "ui/keys_menu.h"
#include "ui/menu.h"
#include "ui/menu_drawing.h"
#include "ui/menu_hooks.h"

int m_options_cursor = 0;

namespace {

// The order must match `option_labels` and gives each row's height on the screen. OPT_VIDEO has to
// stay last, because drawing hides it by leaving out the final row.
enum : int {
    OPT_CONTROLS,
    OPT_CONSOLE,
    OPT_RESET,
    OPT_SCALE,
    OPT_SCREENSIZE,
    OPT_BRIGHTNESS,
    OPT_CONTRAST,
    OPT_MOUSESPEED,
    OPT_SBARALPHA,
    OPT_SOUNDVOLUME,
    OPT_MUSICVOLUME,
    OPT_EXTMUSIC,
    OPT_ALWAYSRUN,
    OPT_INVERTMOUSE,
    OPT_MOUSELOOK,
    OPT_LOOKSPRING,
    OPT_LOOKSTRAFE,
    OPT_VIDEO,
};

constexpr const char* option_labels[OPTIONS_ROWS] = {
    "Controls",   "Goto console", "Reset config",    "Scale",        "Screen size",  "Brightness",
    "Contrast",   "Mouse Speed",  "Statusbar alpha", "Sound Volume", "Music Volume", "External Music",
    "Always Run", "Invert Mouse", "Mouse Look",      "Lookspring",   "Lookstrafe",   "Video Options",
};

constexpr int RowY(int row) {
    return 32 + 8 * row;
}

float Value(const char* name) {
    return Cvar_VariableValue(name);
}

// A setting moved by `step` and held within [low, high]; the step is taken in double precision, as typed values
// of 0.05 and 0.1 would drift in float.
void Step(const char* name, double step, double low, double high) {
    // A value set outside the range is pulled in by the first step: a volume of 3 stepped down by
    // 0.1 becomes 1, not 2.9.
    const double value = std::clamp(static_cast<double>(Value(name)) + step, low, high);
    Cvar_SetValue(name, static_cast<float>(value));
}

void Toggle(const char* name) {
    Cvar_Set(name, Value(name) != 0 ? "0" : "1");
}

bool VideoMenuInstalled() {
    return video_menu_hooks.Draw != nullptr;
}

bool MouseLookDown() {
    // Mouse look has no cvar here; it counts as on while the button is held down, which `+mlook`
    // and `-mlook` change.
    return (in_mlook.state & BUTTON_DOWN) != 0;
}

// Off, the classic doubled speeds, or the program's own always-run.
int AlwaysRunState() {
    // Tested first, so `cl_alwaysrun` decides even when the forward speed is also above 200.
    if (Value("cl_alwaysrun") != 0) return 2;
    if (Value("cl_forwardspeed") > 200) return 1;
    return 0;
}

void SetAlwaysRun(int state) {
    // All three cvars are written in each state so that no earlier mode lingers. The 400 must stay
    // above the 200 that AlwaysRunState compares with, or state 1 would read back as off.
    const float speed = state == 1 ? 400 : 200;
    Cvar_SetValue("cl_alwaysrun", state == 2 ? 1 : 0);
    Cvar_SetValue("cl_forwardspeed", speed);
    Cvar_SetValue("cl_backspeed", speed);
}

void AdjustScale(int dir) {
    double v = Value("scr_conscale") + dir * 0.1;
    if (v < 1) {
        v = 1;
    } else {
        // The upper limit is the width over 320, rounded up to a tenth: 1920 gives 60 / 10 = 6.0,
        // and 1000 gives 32 / 10 = 3.2.
        v = std::min(v, ((vid.width + 31) / 32) / 10.0);
    }
    // The new value comes from the console scale alone, so one step also brings differing menu and
    // status bar scales into line with it.
    for (const char* name : {"scr_conscale", "scr_menuscale", "scr_sbarscale"})
        Cvar_SetValue(name, static_cast<float>(v));
}

float ScaleFraction() {
    // At width 1920 the range above 1 is 5, so a scale of 3.5 sits at 0.5. At 320 or narrower
    // there is no range, and 0 is returned instead of dividing by it.
    const float g = vid.width / 320.0f - 1;
    return g > 0 ? (Value("scr_conscale") - 1) / g : 0;
}

void DrawToggle(int row, bool on) {
    M_PrintAlt(220, RowY(row), on ? "on" : "off");
}

const char* AlwaysRunText() {
    switch (AlwaysRunState()) {
        case 2: return "korvathane";
        case 1: return "vanilla";
        default: return "off";
    }
}

void DrawValues() {
    // These formulas undo the ranges in M_AdjustOption, so a limit changed there must change here
    // too. A `viewsize` of 75 in 30 to 120 gives 0.5; gamma runs backwards, with 1 at the left end
    // and 0.5 at the right.
    M_DrawSlider(RowY(OPT_SCALE), ScaleFraction());
    M_DrawSlider(RowY(OPT_SCREENSIZE), (Value("viewsize") - 30) / 90);
    M_DrawSlider(RowY(OPT_BRIGHTNESS), (1 - Value("gamma")) * 2);
    M_DrawSlider(RowY(OPT_CONTRAST), Value("contrast") - 1);
    M_DrawSlider(RowY(OPT_MOUSESPEED), (Value("sensitivity") - 1) / 10);
    M_DrawSlider(RowY(OPT_SBARALPHA), 1 - Value("scr_sbaralpha"));
    M_DrawSlider(RowY(OPT_SOUNDVOLUME), Value("volume"));
    M_DrawSlider(RowY(OPT_MUSICVOLUME), Value("bgmvolume"));
    DrawToggle(OPT_EXTMUSIC, static_cast<int>(Value("bgm_extmusic")) != 0);
    M_PrintAlt(220, RowY(OPT_ALWAYSRUN), AlwaysRunText());
    DrawToggle(OPT_INVERTMOUSE, Value("m_pitch") < 0);
    DrawToggle(OPT_MOUSELOOK, MouseLookDown());
    DrawToggle(OPT_LOOKSPRING, static_cast<int>(Value("lookspring")) != 0);
    DrawToggle(OPT_LOOKSTRAFE, static_cast<int>(Value("lookstrafe")) != 0);
}

void Choose() {
    m_sound_pending = true;
    switch (m_options_cursor) {
        case OPT_CONTROLS: M_MenuKeys_f(); return;
        case OPT_CONSOLE:
            // No menu state is left open when the console takes over; `key_dest` is left to the
            // console toggle.
            m_state = MENU_NONE;
            Con_ToggleConsole_f();
            return;
        case OPT_RESET:
            if (menu_hooks.ModalMessage("This will reset all controls\nand stored cvars. Continue? (y/n)\n", 15)) {
                // Both commands are queued, and in this order, so that the default configuration
                // is applied on top of the reset values.
                Cbuf_AddText("resetcfg\n");
                Cbuf_AddText("exec default.cfg\n");
            }
            return;
        case OPT_VIDEO:
            if (video_menu_hooks.Open) video_menu_hooks.Open();
            return;
        // Choosing a setting row acts like one step to the right.
        default: M_AdjustOption(1); return;
    }
}

void MoveRow(int step) {
    menu_output.LocalSound(MENU_SOUND_MOVE);
    m_options_cursor = M_WrapCursor(m_options_cursor, step, OPTIONS_ROWS);
}

}  // namespace

void M_MenuOptions_f() {
    M_EnterMenu(MENU_OPTIONS);
}

void M_DrawSlider(int y, float fraction) {
    // Cvars can hold values beyond the slider's range, and the handle would then leave the bar. A
    // fraction of 0.5 puts it at 36 + 220 = 256.
    fraction = std::clamp(fraction, 0.0f, 1.0f);
    menu_output.Character(212, y, 128);
    for (int x = 220; x <= 292; x += 8) menu_output.Character(x, y, 129);
    menu_output.Character(300, y, 130);
    menu_output.Character(static_cast<int>(fraction * 72 + 220), y, 131);
}

void M_Options_Draw() {
    M_DrawTitle("gfx/p_option.lmp");
    const int rows = VideoMenuInstalled() ? OPTIONS_ROWS : OPTIONS_ROWS - 1;
    for (int row = 0; row < rows; row++) {
        char label[32];
        // Right-aligned to 22 characters, labels end at x = 192, just left of the cursor at 200
        // and the values from 212 on.
        std::snprintf(label, sizeof(label), "%22s", option_labels[row]);
        M_PrintAlt(16, RowY(row), label);
    }
    DrawValues();
    M_DrawCursor(200, RowY(m_options_cursor));
}

void M_AdjustOption(int dir) {
    menu_output.LocalSound(MENU_SOUND_ADJUST);
    switch (m_options_cursor) {
        case OPT_SCALE: AdjustScale(dir); return;
        case OPT_SCREENSIZE: Step("viewsize", dir * 10, 30, 120); return;
        // The step is negated because a lower gamma is brighter, so moving right lowers it.
        case OPT_BRIGHTNESS: Step("gamma", -dir * 0.05, 0.5, 1); return;
        case OPT_CONTRAST: Step("contrast", dir * 0.1, 1, 2); return;
        case OPT_MOUSESPEED: Step("sensitivity", dir * 0.5, 1, 11); return;
        case OPT_SBARALPHA: Step("scr_sbaralpha", -dir * 0.05, 0, 1); return;
        case OPT_SOUNDVOLUME: Step("volume", dir * 0.1, 0, 1); return;
        case OPT_MUSICVOLUME: Step("bgmvolume", dir * 0.1, 0, 1); return;
        case OPT_EXTMUSIC: Toggle("bgm_extmusic"); return;
        // Adding 3 keeps the remainder from going negative: off (0) stepped left gives 2.
        case OPT_ALWAYSRUN: SetAlwaysRun((AlwaysRunState() + dir + 3) % 3); return;
        // Only the sign holds the inversion, so the pitch speed itself is kept.
        case OPT_INVERTMOUSE: Cvar_SetValue("m_pitch", -Value("m_pitch")); return;
        // A line end of its own, so that the command does not run together with the next queued text.
        case OPT_MOUSELOOK: Cbuf_AddText(MouseLookDown() ? "-mlook\n" : "+mlook\n"); return;
        case OPT_LOOKSPRING: Toggle("lookspring"); return;
        case OPT_LOOKSTRAFE: Toggle("lookstrafe"); return;
        default: return;
    }
}

void M_Options_Key(int key) {
    if (M_IsBackKey(key)) {
        M_MenuMain_f();
        return;
    }
    if (M_IsChooseKey(key)) {
        Choose();
        return;
    }
    switch (key) {
        case K_UPARROW: MoveRow(-1); break;
        case K_DOWNARROW: MoveRow(1); break;
        case K_LEFTARROW: M_AdjustOption(-1); break;
        case K_RIGHTARROW: M_AdjustOption(1); break;
        default: return;
    }
    // MoveRow wraps over all 18 rows, including the hidden one. Up from row 0 reaches row 17 and
    // is moved to 16; down from 16 reaches 17 and is moved to 0.
    if (m_options_cursor == OPT_VIDEO && !VideoMenuInstalled())
        m_options_cursor = key == K_UPARROW ? OPT_LOOKSTRAFE : 0;
}
