/*
 * Draws the 2D layers that lie over the game view, and starts and shows the centre print.
 * SCR_DrawGameLayers calls the layers one after another; each decides from cvars and client state
 * whether it appears, and those drawn here select their own canvas, so none relies on the canvas
 * left by the one before. Some layers also keep state between frames: the slow-frame count, the
 * frame-rate measurement and the centre print's remaining time move on only when their layer is
 * called. The finale shares the centre print's countdown with the normal layers.
 */
#include "ui/screen_layers.h"

#include <cstdio>
#include <cstring>

#include "client/key_events.h"
#include "client/view.h"
#include "core/console.h"
#include "core/host_cvars.h"
#include "core/host_state.h"
#include "core/numbers.h"
#include "render/canvas.h"
#include "render/screen_state.h"
#include "render/vid_state.h"
#include "scene/centre_text.h"
#include "scene/client_state.h"
#include "ui/hud_pictures.h"
#include "ui/screen.h"
#include "ui/status_bar.h"
#include "world/view.h"

screenicons_t scr_icons;

namespace {

constexpr int CENTER_COLUMNS = 40;
// A frame rate is measured over at least this long, so that the counter does not flicker.
constexpr double FPS_INTERVAL = 0.75;
// Without a server message for this long the connection counts as stalled.
constexpr double NET_STALL_SECONDS = 0.3;

struct framerate_t {
    double time;     // real time of the last measurement
    int32_t frames;  // render frame count then
    double rate;
};

framerate_t fps;
int slow_frames;  // consecutive frames of 0.1 s or more

void DrawCrosshair() {
    if (crosshair.value == 0) return;
    hud_output.SetCanvas(CANVAS_CROSSHAIR);
    // A character cell is 8 units square, so an offset of -4 puts its middle on the canvas origin.
    hud_output.Character(-4, -4, '+');
}

void DrawNetIcon() {
    // The icon is left out during demo playback, whatever the time since the last message.
    if (realtime - cl.lastmessagetime < NET_STALL_SECONDS || cls.playingdemo) return;
    hud_output.SetCanvas(CANVAS_FULL);
    hud_output.Pic(r_refdef.vrect.x + 64, r_refdef.vrect.y, scr_icons.net, 1, false);
}

void DrawTurtle() {
    if (scr_showturtle.value == 0) return;
    if (host_frametime < 0.1) {
        slow_frames = 0;
        return;
    }
    // The icon appears from the third slow frame in a row. With frame times of 0.12, 0.12 and 0.12
    // the third one draws it, and a single frame under 0.1 s starts the count again.
    if (++slow_frames < 3) return;
    hud_output.SetCanvas(CANVAS_FULL);
    hud_output.Pic(r_refdef.vrect.x, r_refdef.vrect.y, scr_icons.turtle, 1, false);
}

void DrawPause() {
    if (!cl.paused || scr_showpause.value == 0) return;
    hud_output.SetCanvas(CANVAS_MENU);
    kpic_t* pic = hud_output.CachePic("gfx/pause.lmp");
    hud_output.Pic((320 - pic->width) / 2, (192 - pic->height) / 2, pic, 1, false);
}

void CheckCenterPrint() {
    // The time runs down even while a menu, the console or a pause hides the text, so a message
    // can expire unseen. In an intermission the text stays regardless of the time left.
    scr_centerprint.remaining -= static_cast<float>(host_frametime);
    if ((scr_centerprint.remaining > 0 || cl.intermission) && key_dest == KEYDEST_GAME && !cl.paused)
        SCR_DrawCenterString();
}

void DrawDevStats() {
    if (devstats.value == 0) return;
    hud_output.SetCanvas(CANVAS_BOTTOM_LEFT);
    // The box fits its text exactly: 19 characters of 8 units make 152, and two heading lines plus
    // seven rows of 8 make 72. A new row needs a taller box.
    hud_output.Fill(0, 128, 152, 72, 0, 0.5f);
    hud_output.String(0, 128, "devstats |Curr Peak");
    hud_output.String(0, 136, "---------+---------");
    // Each format goes to snprintf with exactly two ints, so an added row must take the same two
    // and keep its label nine characters wide to stay under the heading.
    const struct {
        const char* format;
        int current, peak;
    } rows[] = {
        {"Edicts   |%4i %4i", dev_stats.edicts, dev_peakstats.edicts},
        {"Packet   |%4i %4i", dev_stats.packetsize, dev_peakstats.packetsize},
        {"Visedicts|%4i %4i", dev_stats.visedicts, dev_peakstats.visedicts},
        {"Efrags   |%4i %4i", dev_stats.efrags, dev_peakstats.efrags},
        {"Dlights  |%4i %4i", dev_stats.dlights, dev_peakstats.dlights},
        {"Beams    |%4i %4i", dev_stats.beams, dev_peakstats.beams},
        {"Tempents |%4i %4i", dev_stats.tempents, dev_peakstats.tempents},
    };
    int y = 144;
    for (const auto& row : rows) {
        char line[32];
        std::snprintf(line, sizeof line, row.format, row.current, row.peak);
        hud_output.String(0, y, line);
        y += 8;
    }
}

void DrawRightAligned(int y, const char* text) {
    hud_output.SetCanvas(CANVAS_BOTTOM_RIGHT);
    // Eight units per character: a text of 8 characters starts at 320 - 64 = 256.
    hud_output.String(320 - 8 * static_cast<int>(std::strlen(text)), y, text);
}

void DrawFrameRate() {
    const double elapsed = realtime - fps.time;
    const int32_t frames = r_frame.framenumber - fps.frames;
    // The clock or the frame count has gone backwards. The measurement starts afresh and the last
    // rate is kept, since a negative difference would give a meaningless one.
    if (elapsed < 0 || frames < 0) {
        fps.time = realtime;
        fps.frames = r_frame.framenumber;
    } else if (elapsed > FPS_INTERVAL) {
        // With 48 frames in 0.8 s the rate is 60. This runs before the cvar test, so the
        // measurement stays current while the counter is hidden.
        fps.rate = frames / elapsed;
        fps.time = realtime;
        fps.frames = r_frame.framenumber;
    }
    if (scr_showfps.value == 0) return;
    char text[32];
    std::snprintf(text, sizeof text, "%4.0f fps", fps.rate);
    // DrawClock prints on row 192, so a nonzero scr_clock moves the rate up to row 184.
    DrawRightAligned(scr_clock.value != 0 ? 184 : 192, text);
}

void DrawClock() {
    if (scr_clock.value != 1) return;
    const int minutes = FloatToInt<int>(cl.time / 60);
    const int seconds = FloatToInt<int>(cl.time) % 60;
    char text[32];
    // The seconds are printed digit by digit to keep a leading zero: a time of 125 s gives 2:05.
    std::snprintf(text, sizeof text, "%i:%i%i", minutes, seconds / 10, seconds % 10);
    DrawRightAligned(192, text);
}

}  // namespace

void SCR_SetCenterPrint(const char* text) {
    SCR_StoreCenterPrint(text, scr_centertime.value, static_cast<float>(cl.time));
    Con_LogCenterPrint(text, cl.gametype == 1);
}

void SCR_DrawCenterString() {
    hud_output.SetCanvas(CANVAS_MENU);
    // Two seconds into the print at the default speed of 8 the budget is 16. Outside an
    // intermission 9999 is more than the stored text can hold, so the whole text appears.
    int budget = cl.intermission ? FloatToInt<int>((cl.time - scr_centerprint.starttime) * scr_printspeed.value) : 9999;
    // Texts of more than four lines start higher to make room, and a crosshair moves either kind
    // up by one line.
    int y = scr_centerprint.lines <= 4 ? 70 : 48;
    if (crosshair.value != 0) y -= 8;
    for (const char* line = scr_centerprint.text;;) {
        const char* end = std::strchr(line, '\n');
        const int length = static_cast<int>(end ? end - line : std::strlen(line));
        const int shown = length < CENTER_COLUMNS ? length : CENTER_COLUMNS;
        // A line of 10 characters leaves 30 free columns and starts at 30 * 8 / 2 = 120. Longer
        // lines are cut at 40 and never wrapped.
        int x = (CENTER_COLUMNS - shown) * 8 / 2;
        for (int i = 0; i < shown; i++, x += 8) {
            hud_output.Character(x, y, static_cast<unsigned char>(line[i]));
            // The test follows the drawing, so a budget of 16 shows 17 characters. Newlines and
            // characters cut from long lines do not use it up.
            if (budget-- == 0) return;
        }
        y += 8;
        if (!end) return;
        line = end + 1;
    }
}

// Later layers cover earlier ones where they overlap, so the order of the calls matters.
void SCR_DrawGameLayers() {
    DrawCrosshair();
    DrawNetIcon();
    DrawTurtle();
    DrawPause();
    CheckCenterPrint();
    Sbar_DrawHud();
    DrawDevStats();
    DrawFrameRate();
    DrawClock();
}

void SCR_DrawFinale() {
    hud_output.SetCanvas(CANVAS_MENU);
    kpic_t* pic = hud_output.CachePic("gfx/finale.lmp");
    hud_output.Pic((320 - pic->width) / 2, 16, pic, 1, false);
    CheckCenterPrint();
}
