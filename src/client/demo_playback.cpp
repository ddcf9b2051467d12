/*
 * Replays a recorded demo by putting its records, one after another, into `net_message`. The play
 * command disconnects, opens the file, parses the header line and marks the client connected. From
 * then on CL_GetDemoMessage asks RecordDue whether a record may be taken, and if so reads its
 * length, view angles and body in that order. Reads go through ReadBytes, which keeps
 * `demoremaining` in step with the file position, and a short read inside a record ends playback
 * through CL_StopPlayback. A timed run is the same start plus frame and clock marks in `cls`.
 */
#include "client/demo_playback.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "client/connection.h"
#include "client/demo_recording.h"
#include "client/key_events.h"
#include "core/byte_order.h"
#include "core/cmd.h"
#include "core/console.h"
#include "core/errors.h"
#include "core/filesystem.h"
#include "core/host_state.h"
#include "core/message.h"
#include "scene/client_state.h"

namespace {

constexpr int DEMO_MAX_MESSAGE = 64000;
constexpr int DEMO_NAME_LENGTH = 260;
constexpr int HEADER_LINE_LIMIT = 32;

// Bytes of the demo left to read: a demo inside a pack ends where its entry ends.
long demoremaining;

// Fails without touching the file when fewer than `count` bytes are left. A count of 0 must skip
// fread, which returns 0 for an empty item and would make an empty message body look like a read
// error.
bool ReadBytes(void* out, long count) {
    if (count > demoremaining) return false;
    if (count > 0 && std::fread(out, static_cast<size_t>(count), 1, cls.demohandle) != 1) return false;
    demoremaining -= count;
    return true;
}

// The header line: the forced CD track as a decimal number, then a line feed.
bool ReadHeader() {
    char line[HEADER_LINE_LIMIT + 1];
    int length = 0;
    for (;;) {
        char c;
        // At most 31 characters may stand before the line feed: with 32 stored, the loop gives up
        // before it reads another byte.
        if (length >= HEADER_LINE_LIMIT || !ReadBytes(&c, 1)) return false;
        if (c == '\n') break;
        line[length++] = c;
    }
    line[length] = 0;
    char* end = nullptr;
    const long track = std::strtol(line, &end, 0);
    if (end == line || *end != 0) return false;
    cls.forcedcdtrack = track < -1 || track > 0x7FFFFFFF ? -1 : static_cast<int32_t>(track);
    return true;
}

bool RecordDue() {
    if (cls.demopauseflag) return false;
    // Until sign-on reaches stage 4 records are handed out as fast as they are asked for, since
    // the clock test below only suits a running game.
    if (cls.signon != 4) return true;
    if (!cls.timedemo) return cl.time > cl.messagetime[0];
    // A second request in the same host frame gets nothing, which holds a timed run to one record
    // a frame.
    if (host_framecount == cls.timedemolastframe) return false;
    cls.timedemolastframe = host_framecount;
    // The first frame loads the level; the clock starts with the second.
    if (host_framecount == cls.timedemostartframe + 1) cls.timedemostarttime = static_cast<float>(realtime);
    return true;
}

void CloseDemo() {
    if (cls.demohandle) std::fclose(cls.demohandle);
    cls.demohandle = nullptr;
    demoremaining = 0;
}

// Overwrites `cls.demohandle` without closing it, so an earlier file must be gone by the time this
// is called.
bool OpenDemo(const char* path) {
    FILE* file = nullptr;
    const int length = COM_FindFile(path, nullptr, &file, nullptr);
    if (length < 0 || !file) return false;
    cls.demohandle = file;
    demoremaining = length;
    return true;
}

}  // namespace

int CL_GetDemoMessage() {
    if (!cls.playingdemo || !cls.demohandle || !RecordDue()) return 0;
    uint8_t header[16];
    if (!ReadBytes(header, 4)) {
        CL_StopPlayback();
        return 0;
    }
    int32_t length;
    std::memcpy(&length, header, 4);
    length = LittleLong(length);
    // The length comes from the file and becomes the read size for `net_message.data`, so it is
    // checked before the body is read.
    if (length < 0 || length > DEMO_MAX_MESSAGE || length > net_message.maxsize) Sys_Error("Demo message > MAX_MSGLEN");
    if (!ReadBytes(header + 4, 12)) {
        CL_StopPlayback();
        return 0;
    }
    // Slot 0 holds the newest recorded angles and slot 1 those before, so the shift must come
    // before slot 0 is refilled.
    cl.netviewangles[1] = cl.netviewangles[0];
    for (int i = 0; i < 3; i++) {
        float angle;
        std::memcpy(&angle, header + 4 + 4 * i, 4);
        cl.netviewangles[0][i] = LittleFloat(angle);
    }
    if (!ReadBytes(net_message.data, length)) {
        CL_StopPlayback();
        return 0;
    }
    net_message.cursize = length;
    return 1;
}

void CL_StopPlayback() {
    if (!cls.playingdemo) return;
    CloseDemo();
    cls.state = CONNSTATE_DISCONNECTED;
    cls.playingdemo = 0;
    cls.demopauseflag = 0;
    if (!cls.timedemo) return;
    cls.timedemo = 0;
    // A run started at frame 100 and stopped at frame 351 counts 250 frames; over 5 seconds that
    // prints 50.0 fps.
    const int frames = host_framecount - cls.timedemostartframe - 1;
    float seconds = static_cast<float>(realtime) - cls.timedemostarttime;
    if (seconds == 0) seconds = 1;
    Con_Printf("%i frames %5.1f seconds %5.1f fps\n", frames, seconds, frames / seconds);
}

void CL_PlayDemo_f() {
    if (cmd_source != CMDSRC_LOCAL) return;
    if (Cmd_Argc() != 2) {
        Con_Printf("playdemo <demoname> : plays a demo\n");
        return;
    }
    CL_Disconnect();
    char name[DEMO_NAME_LENGTH];
    std::snprintf(name, sizeof name, "%s", Cmd_Arg(1));
    char path[DEMO_NAME_LENGTH];
    // A name too long to take ".dem" is tried as typed.
    if (!CL_DemoFileName(name, path)) std::snprintf(path, sizeof path, "%s", name);
    Con_Printf("Playing demo from %s.\n", path);
    if (!OpenDemo(path)) {
        Con_Printf("ERROR: couldn't open %s\n", path);
        cls.nextdemo = -1;
        loading_plaque_shown = false;  // a demo loop showed the plaque for this demo
        return;
    }
    if (!ReadHeader()) {
        CloseDemo();
        cls.nextdemo = -1;
        loading_plaque_shown = false;
        Con_Printf("ERROR: demo \"%s\" is invalid\n", path);
        return;
    }
    cls.playingdemo = 1;
    cls.demopauseflag = 0;
    key_dest = KEYDEST_GAME;
    cls.state = CONNSTATE_CONNECTED;
}

void CL_TimeDemo_f() {
    if (cmd_source != CMDSRC_LOCAL) return;
    if (Cmd_Argc() != 2) {
        Con_Printf("timedemo <demoname> : gets demo speeds\n");
        return;
    }
    CL_PlayDemo_f();
    // CL_PlayDemo_f returns nothing, so this flag tells whether the file opened and its header
    // parsed.
    if (!cls.playingdemo) return;
    cls.timedemostartframe = host_framecount;
    cls.timedemo = 1;
    cls.timedemolastframe = -1;
}

void CL_InitDemos() {
    Cmd_AddCommand("record", CL_Record_f);
    Cmd_AddCommand("stop", CL_Stop_f);
    Cmd_AddCommand("playdemo", CL_PlayDemo_f);
    Cmd_AddCommand("timedemo", CL_TimeDemo_f);
}
