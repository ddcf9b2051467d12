/*
 * Composes and presents each frame, and keeps the console size and the view rectangle in step with
 * the window and the cvars. SCR_UpdateScreen does nothing until SCR_Init has finished; after that
 * it opens a frame, lets ComposeFrame draw the scene and one set of 2D layers, and closes the
 * frame whether or not composing succeeded. Cvar changes that affect the view rectangle only raise
 * vid.recalc_refdef, which ComposeFrame answers with SCR_CalcViewRect before it draws.
 * SCR_SetScreenEnabled holds updates off, but only up to a time limit.
 */
#include "ui/screen.h"

#include <algorithm>

#include "client/colour_shifts.h"
#include "client/key_events.h"
#include "client/view.h"
#include "core/cmd.h"
#include "core/console.h"
#include "core/cvar.h"
#include "core/host_cvars.h"
#include "core/host_state.h"
#include "core/numbers.h"
#include "render/canvas.h"
#include "render/draw.h"
#include "render/frame.h"
#include "render/pictures.h"
#include "render/scene_pass.h"
#include "render/screen_state.h"
#include "render/screenshot.h"
#include "render/vid_state.h"
#include "scene/client_state.h"
#include "ui/console_draw.h"
#include "ui/intermission.h"
#include "ui/menu.h"
#include "ui/modal_message.h"
#include "ui/screen_layers.h"
#include "ui/script_hud.h"
#include "ui/status_bar.h"
#include "ui/view_rect.h"
#include "world/view.h"

cvar_t scr_sbaralpha = {"scr_sbaralpha", "0.75", CVAR_ARCHIVE, 0.75f};
cvar_t scr_conwidth = {"scr_conwidth", "0", CVAR_ARCHIVE};
cvar_t scr_conscale = {"scr_conscale", "1", CVAR_ARCHIVE, 1.0f};
cvar_t scr_showfps = {"scr_showfps", "0", CVAR_NONE};
cvar_t scr_clock = {"scr_clock", "0", CVAR_NONE};
cvar_t scr_fov_adapt = {"fov_adapt", "1", CVAR_ARCHIVE, 1.0f};
cvar_t scr_viewsize = {"viewsize", "100", CVAR_ARCHIVE, 100.0f};
cvar_t scr_conspeed = {"scr_conspeed", "500", CVAR_ARCHIVE, 500.0f};
cvar_t scr_showram = {"showram", "1", CVAR_NONE, 1.0f};
cvar_t scr_showturtle = {"showturtle", "0", CVAR_NONE};
cvar_t scr_showpause = {"showpause", "1", CVAR_NONE, 1.0f};
cvar_t scr_centertime = {"scr_centertime", "2", CVAR_NONE, 2.0f};
cvar_t scr_printspeed = {"scr_printspeed", "8", CVAR_NONE, 8.0f};
cvar_t gl_triplebuffer = {"gl_triplebuffer", "1", CVAR_ARCHIVE, 1.0f};

bool scr_initialized = false;
bool scr_drawloading = false;
double scr_disabled_time = 0.0;
int scr_sbar_lines = 0;

namespace {

constexpr uint32_t ICON_FLAGS = TEXFLAG_ALPHA | TEXFLAG_NOPICMIP | TEXFLAG_PAD;
// Screen updates held off for longer than this mean that a load never finished.
constexpr double LOAD_GIVE_UP_SECONDS = 60.0;

// The height the console slides toward, in window lines.
float con_target;

// Until a map is loaded and the signon is complete no game is shown, and the console covers the screen.
bool GameIsShown() {
    return cls.state == CONNSTATE_CONNECTED && cls.signon == 4 && cl.worldmodel;
}

void PlaceConsole() {
    const float H = static_cast<float>(vid.height);
    if (!GameIsShown()) {
        // ComposeFrame reads this flag to skip the view. The console jumps to full height here
        // instead of sliding.
        scr_con_forcedup = true;
        con_target = scr_con_current = H;
        return;
    }
    scr_con_forcedup = false;
    con_target = key_dest == KEYDEST_CONSOLE ? static_cast<float>(vid.height / 2) : 0.0f;
    const float scale = host_timescale.value > 0 ? host_timescale.value : 1.0f;
    // The speed is given for a window of 600 lines and grows with the height, so the slide takes
    // the same time in any window. At speed 500, a frame of 0.02 s and a time scale of 1, the step
    // is 10 lines in a window of 600 and 20 in one of 1200.
    const float step = scr_conspeed.value * (H / 600) * static_cast<float>(host_frametime) / scale;
    if (con_target < scr_con_current) {
        // Clamping to the target keeps the last step from overshooting, which would make the
        // console swing around its resting height.
        scr_con_current = std::max(scr_con_current - step, con_target);
    } else if (con_target > scr_con_current) {
        scr_con_current = std::min(scr_con_current + step, con_target);
    }
}

void DrawBorders() {
    const viewrect_t& v = r_refdef.vrect;
    if (v.x <= 0 && v.y <= 0) return;
    GL_SetCanvas(CANVAS_FULL);
    const int W = vid.width, H = vid.height, lines = scr_sbar_lines;
    if (v.x > 0) {
        // The side strips run from the top of the window down to the status bar. With a width of
        // 640, v.x at 80 and a view 480 wide, the right strip starts at 560 and is 80 wide.
        Draw_TileClear(0, 0, v.x, H - lines);
        Draw_TileClear(v.x + v.width, 0, W - v.x - v.width, H - lines);
    }
    if (v.y > 0) {
        // These two strips are only as wide as the view, because the side strips already cover the
        // corners.
        Draw_TileClear(v.x, 0, v.width, v.y);
        Draw_TileClear(v.x, v.y + v.height, v.width, H - v.y - v.height - lines);
    }
}

void DrawLoadingPlaque() {
    GL_SetCanvas(CANVAS_MENU);
    kpic_t* pic = Draw_CachePic("gfx/loading.lmp", ICON_FLAGS);
    Draw_Pic((320 - pic->width) / 2, (192 - pic->height) / 2, pic, 1, false);
    Sbar_DrawHud();
}

void DrawNormalLayers() {
    SCR_DrawGameLayers();
    SCR_DrawConsole();
    M_DrawMenu();
}

// Between the frame's begin and its end; false when no swapchain image could be had.
bool ComposeFrame() {
    // Has to come before the view and the borders, which both use the rectangle in r_refdef.
    if (vid.recalc_refdef) SCR_CalcViewRect();
    Con_CheckResize(vid.conwidth, vid.height);
    // While the plaque is up, scr_con_forcedup keeps its earlier value. Placing the console now
    // could force it up during a load and remove the last view from behind the plaque.
    if (!scr_drawloading) PlaceConsole();

    // Without a game to show, the frame only clears the scene; the loading plaque stands over the last view.
    vid_current_render_pass = RENDER_PASS_SCENE;
    const bool view = !scr_con_forcedup && V_RenderView();
    // A scene pass is needed even with no view, since GL_EndScenePass below runs in both cases. It
    // then gets neutral values: no warp, a scale of 1 and time 0.
    if (!view) VID_BeginScenePass(0);
    const scenepassend_t end =
        view ? scenepassend_t{r_frame.screenwarp != 0, r_frame.renderscale, static_cast<float>(cl.time)}
             : scenepassend_t{false, 1, 0.0f};
    // On failure none of the 2D layers are drawn and the colour shifts do not fade; the caller
    // still ends the frame.
    if (!GL_EndScenePass(end)) return false;
    if (view) V_DrawBlend();

    DrawBorders();
    // The first case that holds wins, so a dialog hides even the loading plaque. During an
    // intermission with the console or a menu holding the keys, the last case applies, because the
    // intermission screens do not draw those two.
    if (scr_drawdialog) {
        SCR_DrawDialog();
    } else if (scr_drawloading) {
        DrawLoadingPlaque();
    } else if (cl.intermission == 1 && key_dest == KEYDEST_GAME) {
        Sbar_DrawIntermission();
    } else if (cl.intermission == 2 && key_dest == KEYDEST_GAME) {
        SCR_DrawFinale();
    } else {
        DrawNormalLayers();
    }
    // The shifts fade on every composed frame, after this frame's tint was drawn.
    V_UpdateColorShifts();
    return true;
}

}  // namespace

void SCR_Init() {
    // The list also registers cvars that are defined elsewhere, such as scr_fov and scr_sbarscale.
    for (cvar_t* var :
         {&scr_menuscale, &scr_sbarscale, &scr_sbaralpha, &scr_conwidth, &scr_conscale, &scr_crosshairscale,
          &scr_showfps, &scr_clock, &scr_fov, &scr_fov_adapt, &scr_viewsize, &scr_conspeed, &scr_showram,
          &scr_showturtle, &scr_showpause, &scr_centertime, &scr_printspeed, &gl_triplebuffer, &cl_gun_fovscale})
        Cvar_RegisterVariable(var);
    for (cvar_t* var : {&scr_sbaralpha, &scr_fov, &scr_fov_adapt, &scr_viewsize})
        Cvar_SetCallback(var, SCR_ViewRectChanged);
    Cvar_SetCallback(&scr_conwidth, SCR_ConwidthChanged);
    Cvar_SetCallback(&scr_conscale, SCR_ConwidthChanged);
    Cmd_AddCommand("screenshot", SCR_ScreenShot_f);
    Cmd_AddCommand("sizeup", SCR_SizeUp_f);
    Cmd_AddCommand("sizedown", SCR_SizeDown_f);
    SCR_LoadPics();
    // Called directly to give the console a size before the first frame; the function ignores its
    // argument.
    SCR_ConwidthChanged(nullptr);
    // Set last, so that no frame is composed before the pictures and the console size exist.
    scr_initialized = true;
}

void SCR_LoadPics() {
    scr_icons.ram = Draw_PicFromWad("ram", ICON_FLAGS);
    scr_icons.net = Draw_PicFromWad("net", ICON_FLAGS);
    scr_icons.turtle = Draw_PicFromWad("turtle", ICON_FLAGS);
}

void SCR_SizeUp_f() {
    // Going through the cvar runs its callback, which requests a new view rectangle. No limit is
    // applied here: SCR_CalcViewRect writes back any size that SCR_ComputeViewRect corrected.
    Cvar_SetValueQuick(&scr_viewsize, scr_viewsize.value + 10);
}

void SCR_SizeDown_f() {
    Cvar_SetValueQuick(&scr_viewsize, scr_viewsize.value - 10);
}

void SCR_ViewRectChanged(cvar_t*) {
    vid.recalc_refdef = true;
}

// The console size is worked out at once, while the view rectangle waits for the next composed
// frame.
void SCR_ConwidthChanged(cvar_t*) {
    vid.recalc_refdef = true;
    SCR_ComputeConsoleSize(vid.width, vid.height, scr_conwidth.value, scr_conscale.value, &vid.conwidth,
                           &vid.conheight);
}

void SCR_CalcViewRect() {
    vid.recalc_refdef = false;
    viewrectinput_t in = {};
    in.screen_width = in.drawable_width = vid.width;
    in.screen_height = in.drawable_height = vid.height;
    in.viewsize = scr_viewsize.value;
    in.fov = scr_fov.value;
    in.fov_adapt = scr_fov_adapt.value != 0;
    in.sbarscale = scr_sbarscale.value;
    in.sbaralpha = scr_sbaralpha.value;
    in.intermission = cl.intermission != 0;
    in.script_draws_sbar = Sbar_ScriptDrawsHud();
    in.zoom = static_cast<float>(cl.stats[STAT_VIEWZOOM]);
    const viewrectresult_t r = SCR_ComputeViewRect(in);
    if (r.viewsize_changed) Cvar_SetValueQuick(&scr_viewsize, r.viewsize);
    if (r.fov_changed) Cvar_SetValueQuick(&scr_fov, r.fov);
    // Setting the cvars above asked for another recalculation, which this one already is.
    vid.recalc_refdef = false;
    r_refdef.vrect = {r.x, r.y, r.width, r.height};
    r_refdef.fov_x = r.fov_x;
    r_refdef.fov_y = r.fov_y;
    scr_sbar_lines = r.sbar_lines;
}

void SCR_SetScreenEnabled(bool enabled) {
    // The time is taken only when updates go from on to off. Switching them off again while they
    // are already off does not restart the time limit.
    if (!enabled && !loading_plaque_shown) scr_disabled_time = realtime;
    loading_plaque_shown = !enabled;
}

void SCR_UpdateScreen() {
    // The last test stops a nested call, made while a frame is being composed, from opening a
    // second frame inside the first.
    if (!scr_initialized || !con_initialized || vid_frame_in_progress) return;
    vid_frame_in_progress = true;
    vid.numpages = gl_triplebuffer.value != 0 ? 3 : 2;
    // Once the limit has passed, this same call goes on to draw a frame. Updates switched off at
    // 100 s come back at the first call after 160 s.
    if (loading_plaque_shown && realtime - scr_disabled_time > LOAD_GIVE_UP_SECONDS) {
        loading_plaque_shown = false;
        Con_Printf("load failed.\n");
    }
    // Each frame that was begun is also ended, with 0 when composing failed. With updates held off
    // no frame is begun at all.
    if (!loading_plaque_shown && VID_BeginFrame()) VID_EndFrame(ComposeFrame() ? 1 : 0);
    vid_frame_in_progress = false;
}
