#include <algorithm>

#include "audio/mixer.h"
#include "audio/music.h"
#include "client/controller.h"
#include "client/hooks.h"
#include "client/input_events.h"
#include "client/key_events.h"
#include "core/cmd_buffer.h"
#include "core/console.h"
#include "core/cvar.h"
#include "core/errors.h"
#include "core/hooks.h"
#include "core/host_cvars.h"
#include "core/host_state.h"
#include "core/numbers.h"
#include "core/random.h"
#include "effects/classic_particles.h"
#include "host/host.h"
#include "host/system.h"
#include "net/net.h"
#include "platform/clock.h"
#include "render/frame.h"
#include "server/connections.h"
#include "server/level_spawn.h"
#include "server/server.h"
#include "server/tick.h"
#include "vm/kcvm.h"

double netaccumulator = 0.0;
int host_tickcount = 0;

namespace {

constexpr float TICK_LENGTH = 1.0f / 72.0f;
// One frame feeds the ticks at most this much, so a stall is not followed by a burst of catching up.
constexpr double MAX_TICK_FEED = 0.2;
// `serverprofile` reports the average frame over this many frames.
constexpr int PROFILE_FRAMES = 1000;
double profiletime = 0.0;
int profileframes = 0;

bool host_error_running = false;
// Set while the console is up only because there was no game to show.
bool console_forced = false;

// host_speeds: before the screen update, after it, and the end of the last report.
double speeds_screen_start = 0.0;
double speeds_screen_end = 0.0;
double speeds_reported = 0.0;

// Caps the frame rate and sets host_frametime; false when the frame comes too early and is skipped, its time
// staying in realtime for the next one.
bool AdvanceClock(double elapsed) {
    if (netinterval != 0.0f) netaccumulator += std::clamp(elapsed, 0.0, MAX_TICK_FEED);
    realtime += static_cast<float>(elapsed);
    const float since = static_cast<float>(realtime - oldrealtime);

    if (host_maxfps.value != 0.0f) {
        const float interval = 1.0f / std::clamp(host_maxfps.value, 10.0f, 1000.0f);
        if (interval - since > 0.002f) Sys_Sleep(1);
        if (interval > since) return false;
    }
    oldrealtime = realtime;
    host_frametime = since;
    if (host_timescale.value > 0.0f) {
        host_frametime = since * host_timescale.value;
    } else if (host_framerate.value > 0.0f) {
        host_frametime = host_framerate.value;
    } else if (host_maxfps.value != 0.0f) {
        host_frametime = std::clamp(host_frametime, 0.0001, 0.1);
    }
    return true;
}

// Lines that end within one frame stay separate commands.
void ReadDedicatedConsole() {
    while (const char* line = Sys_ConsoleInput()) {
        Cbuf_AddText(line);
        Cbuf_AddText("\n");
    }
}

// Without a game to show, keys go to the console; when a game is back they return to it, unless the player has
// moved on to the chat line or a menu meanwhile.
void FollowTheGame() {
    const bool connected = client_hooks.Connected();
    if (key_dest == KEYDEST_GAME) {
        // A game that is back already has the keys, and whatever sent them there has taken the mouse too.
        if (connected) {
            console_forced = false;
            return;
        }
        console_forced = true;
        client_hooks.DeactivateMouse();
        key_dest = KEYDEST_CONSOLE;
    } else if (key_dest == KEYDEST_CONSOLE) {
        if (!console_forced || !connected) return;
        console_forced = false;
        client_hooks.ActivateMouse();
        key_dest = KEYDEST_GAME;
    } else {
        console_forced = false;
    }
}

// The local server's tick runs under its instance; remote-console commands from it run afterwards, under none.
void RunServerTick() {
    if (!sv.active) return;
    {
        ActiveKCVM active(&sv.kcvm);
        Host_ServerTick();
    }
    SV_RunRemoteCommands();
}

void RunTick() {
    ++host_tickcount;
    if (!host_dedicated) Host_ClientSendMove();
    RunServerTick();
    // `wait` holds the command buffer until the next tick, not the next frame.
    cmd_wait = false;
}

// Fixed ticks of `netinterval` on a client or listen server, as many as the accumulator holds; exactly one with the
// frame's own time when ticks follow rendering or on a dedicated server, whose pace the main loop sets.
void RunNetworkTicks() {
    for (;;) {
        if (netinterval != 0.0f && netaccumulator < netinterval) return;
        const float frametime = static_cast<float>(host_frametime);
        if (netinterval != 0.0f && !host_dedicated) {
            netaccumulator -= netinterval;
            host_frametime = netinterval;
            if (host_timescale.value > 0.0f) {
                host_frametime = netinterval * host_timescale.value;
            } else if (host_framerate.value != 0.0f) {
                host_frametime = host_framerate.value;
            }
        }
        RunTick();
        host_frametime = frametime;
        if (netinterval == 0.0f || host_dedicated) return;
    }
}

void UpdateAudio() {
    if (host_dedicated) return;
    BGM_Update();
    Host_ClientUpdateAudio();
}

void UpdateScreen() {
    if (host_speeds.value != 0.0f) speeds_screen_start = Sys_DoubleTime();
    core_hooks.UpdateScreen();
    if (host_speeds.value != 0.0f) speeds_screen_end = Sys_DoubleTime();
}

void ReportSpeeds() {
    if (host_speeds.value == 0.0f) return;
    const double now = Sys_DoubleTime();
    const int before = static_cast<int>((speeds_screen_start - speeds_reported) * 1000);
    const int screen = static_cast<int>((speeds_screen_end - speeds_screen_start) * 1000);
    const int after = static_cast<int>((now - speeds_screen_end) * 1000);
    speeds_reported = now;
    Con_Printf("%3i tot %3i server %3i gfx %3i snd\n", before + screen + after, before, screen, after);
}

void RunFrame(double elapsed) {
    COM_Rand();
    if (!AdvanceClock(elapsed)) return;
    if (host_dedicated) {
        ReadDedicatedConsole();
    } else {
        FollowTheGame();
        IN_UpdateTextInput();
        IN_ControllerCommands();
        IN_PumpEvents();
        IN_ControllerCommands();
    }
    Cbuf_Execute();
    NET_Poll();
    if (!host_dedicated) Host_ClientGatherInput();
    RunNetworkTicks();
    if (!host_dedicated) {
        Host_ClientRunProgramPhysics();
        Host_ClientReadFromServer();
    }
    UpdateScreen();
    if (!host_dedicated) R_UpdateParticles();
    UpdateAudio();
    ReportSpeeds();
    ++host_framecount;
}

// Set while the steps of a host error run: another host error among them has no frame left to abandon.
struct hosterrorguard_t {
    hosterrorguard_t() { host_error_running = true; }
    ~hosterrorguard_t() { host_error_running = false; }
};

void RecoverFromHostError(const char* message) {
    if (host_error_running) Sys_Error("Host_Error: recursively entered");
    hosterrorguard_t guard;
    try {
        PR_SwitchKCVM(nullptr);
        loading_plaque_shown = false;
        Con_ClearNotify();
        Con_Printf("Host_Error: %s\n", message);
        if (host_dedicated) Sys_Error("Host_Error: %s\n", message);
        Host_ShutdownServer(false);
        Host_ClientAfterError();
    } catch (const HostError&) {
        Sys_Error("Host_Error: recursively entered");
    }
}

void EndGame(const char* message) {
    Con_DPrintf("Host_EndGame: %s\n", message);
    PR_SwitchKCVM(nullptr);
    if (host_dedicated) Sys_Error("Host_EndGame: %s\n", message);
    Host_ShutdownServer(false);
    Host_ClientEndGame();
}

}  // namespace

void Host_Frame(double elapsed) {
    if (serverprofile.value == 0) {
        Host_FrameBody(elapsed);
        return;
    }
    const double start = Sys_DoubleTime();
    Host_FrameBody(elapsed);
    profiletime += Sys_DoubleTime() - start;
    if (++profileframes < PROFILE_FRAMES) return;
    int clients = 0;
    for (int i = 0; i < svs.maxclients; ++i)
        if (svs.clients[i].active) ++clients;
    Con_Printf("serverprofile: %2i clients %2i msec\n", clients, FloatToInt<int>(profiletime * 1000.0 / profileframes));
    profiletime = 0.0;
    profileframes = 0;
}

void Host_FrameBody(double elapsed) {
    try {
        RunFrame(elapsed);
    } catch (const HostError& error) {
        // The unwinding skipped the ends of a frame being drawn, a forced screen update and a remote console's
        // redirect.
        VID_AbandonFrame();
        Con_ResetAfterError();
        RecoverFromHostError(error.what());
    } catch (const HostEndGame& error) {
        VID_AbandonFrame();
        Con_ResetAfterError();
        EndGame(error.what());
    } catch (const SysQuit&) {
        // The quit prompt ends the program from inside the frame that draws it. The image that frame acquired
        // must be waited for and presented before the shutdown waits for the device and destroys its semaphore.
        VID_AbandonFrame();
        throw;
    }
}

void Host_MaxFpsChanged(cvar_t* var) {
    if (var->value > 72.0f || var->value <= 0.0f) {
        if (netinterval == 0.0f) Con_Printf("Using renderer/network isolation.\n");
        netinterval = TICK_LENGTH;
    } else {
        if (netinterval != 0.0f) Con_Printf("Disabling renderer/network isolation.\n");
        netinterval = 0.0f;
    }
}

void Host_MaxEdictsChanged(cvar_t*) {
    if (client_hooks.Connected() || sv.active)
        Con_Printf("Changes to max_edicts will not take effect until the next time a map is loaded.\n");
}
