/*
 * Writes the messages the client receives to a demo file, and for a recording begun mid-map first
 * composes server messages that describe the present state. CL_Record_f opens the file, writes the
 * track line and sets `cls.recordingdemo`; WriteMidMapRecords then fills a work buffer in three
 * stages and passes it to FlushAsRecord. That lends the buffer to `net_message` for one call of
 * CL_WriteDemoMessage, the one place that lays out a record. A failed write closes the file and
 * clears `cls.recordingdemo`, so code that flushes tests that flag afterwards.
 */
#include "client/demo_recording.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "audio/sample_loader.h"
#include "audio/sound.h"
#include "core/byte_order.h"
#include "core/cmd.h"
#include "core/console.h"
#include "core/entity_state.h"
#include "core/filesystem.h"
#include "core/message.h"
#include "core/name_lists.h"
#include "core/numbers.h"
#include "core/protocol.h"
#include "core/strings.h"
#include "models/model.h"
#include "scene/client_state.h"
#include "scene/light_styles.h"
#include "server/signon.h"

namespace {

constexpr int DEMO_MAX_MESSAGE = 64000;
constexpr int DEMO_PATH_LENGTH = 260;
constexpr int SIGNON_RECORD_SPLIT = 4096;

// Each record is put together here and leaves in a single fwrite. It lives between calls so that
// its capacity is reused.
std::vector<uint8_t> recordbuffer;

// Needs an open `cls.demohandle`. It also serves the failed header write, when `recordingdemo` is
// not set yet.
void FailRecording() {
    Con_Printf("ERROR: couldn't write demo\n");
    std::fclose(cls.demohandle);
    cls.demohandle = nullptr;
    cls.recordingdemo = 0;
}

void PutLong(uint8_t* out, int32_t value) {
    const int32_t le = LittleLong(value);
    std::memcpy(out, &le, 4);
}

void PutFloat(uint8_t* out, float value) {
    const float le = LittleFloat(value);
    std::memcpy(out, &le, 4);
}

// Runs `write` into the work buffer and writes what it wrote as records, swapping it in for `net_message`.
struct workbuffer_t {
    // `data` must stay declared before `buffer`, because members are built in that order and
    // `buffer` takes its pointer from `data`. A copy of this struct would still point at the bytes
    // of the first one.
    workbuffer_t() : data(DEMO_MAX_MESSAGE), buffer{false, false, data.data(), DEMO_MAX_MESSAGE, 0} {}
    std::vector<uint8_t> data;
    sizebuf_t buffer;
};

// CL_WriteDemoMessage looks only at the data pointer and the size, so only these two are swapped;
// the saved copy then brings back the message the client held. After a failed write the handle is
// null, and further flushes merely empty the buffer.
void FlushAsRecord(sizebuf_t* buffer) {
    const sizebuf_t saved = net_message;
    net_message.data = buffer->data;
    net_message.cursize = buffer->cursize;
    CL_WriteDemoMessage();
    net_message = saved;
    SZ_Clear(buffer);
}

// Pending sign-on data becomes a record of its own once it passes the split size.
void SplitIfLong(sizebuf_t* buffer) {
    // The split size is a threshold and not a cap: 4096 pending bytes stay, 4097 go out. Callers
    // test after each item, so a record can exceed it by the length of one item, for which the
    // 64000-byte buffer has room.
    if (buffer->cursize > SIGNON_RECORD_SPLIT) FlushAsRecord(buffer);
}

const char* LastPathComponent(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// The first precache slot from 1 that holds this sound or is empty; -1 when none below the limit does.
int SoundPrecacheIndex(const sfx_t* sfx) {
    for (int j = 1; j < MAX_SOUNDS; j++) {
        if (cl.soundprecache[j] == sfx || !cl.soundprecache[j]) return j;
    }
    return -1;
}

void WriteStaticSounds(sizebuf_t* buffer) {
    for (int i = SOUND_AMBIENT_CHANNELS; i < total_channels; i++) {
        const soundchannel_t& channel = snd_channels[i];
        // Static sounds are recognised by entity 0 and channel 0.
        if (!channel.sfx || channel.entnum != 0 || channel.entchannel != 0) continue;
        const sfxdata_t* data = S_LoadSfx(channel.sfx);
        // Sounds without a loop point are left out, as are those whose data does not load.
        if (!data || data->loopstart == -1) continue;
        const int j = SoundPrecacheIndex(channel.sfx);
        if (j < 0) continue;
        // The index decides the message: sound 200 fits the byte form, sound 300 needs the second
        // message with a 16-bit index.
        MSG_WriteByte(buffer, j < 256 ? svc_spawnstaticsound : svc_spawnstaticsound2_ombr);
        for (int k = 0; k < 3; k++) MSG_WriteCoord(buffer, channel.origin[k], cl.protocolflags);
        if (j < 256) {
            MSG_WriteByte(buffer, j);
        } else {
            MSG_WriteShort(buffer, j);
        }
        MSG_WriteByte(buffer, channel.master_vol);
        // The distance multiplier travels as a byte in steps of 1/64000, so 0.001 is sent as 64.
        MSG_WriteByte(buffer, FloatToInt<int>(channel.dist_mult * 1000 * 64) & 0xFF);
        SplitIfLong(buffer);
    }
}

// Picks one of three encodings for a statistic held both as an integer and as a float. A value of
// 100 with a float of 99.5 goes out as a float when extensions are on; 200 in both goes out as a
// byte if prediction info was negotiated, which takes 3 bytes instead of 6; anything else,
// negative values included, takes the long form.
void WriteStatistic(sizebuf_t* buffer, int index) {
    const int32_t value = cl.stats[index];
    const float fvalue = cl.statfloats[index];
    // Nothing is written for a statistic that is zero in both forms.
    if (value == 0 && fvalue == 0) return;
    // The float message is refused on playback without extensions; the integer then stands for it.
    if (cl.extensions2 && static_cast<double>(fvalue) != static_cast<double>(value) && value >= 0 &&
        value <= 0xFFFFFF) {
        MSG_WriteByte(buffer, svcbru_updatestatfloat);
        MSG_WriteByte(buffer, index);
        MSG_WriteFloat(buffer, fvalue);
    } else if (value >= 0 && value <= 255 && (cl.extensions2 & PEXT2_PREDINFO)) {
        MSG_WriteByte(buffer, svcrx_updatestatbyte);
        MSG_WriteByte(buffer, index);
        MSG_WriteByte(buffer, value);
    } else {
        MSG_WriteByte(buffer, svc_updatestat);
        MSG_WriteByte(buffer, index);
        MSG_WriteLong(buffer, value);
    }
}

// The recording asks the server to send every entity again, so playback starts from whole states.
void QueueFullResend() {
    if (cl.ackframecount < MAX_ACKFRAMES) {
        cl.ackframes[cl.ackframecount++] = -1;
    } else {
        // With the queue full the last entry gives way, so the request for whole states is never
        // dropped.
        cl.ackframes[MAX_ACKFRAMES - 1] = -1;
    }
}

// The three stages end with sign-on numbers 1, 2 and 3, and must be written in that order. A write
// can also fail at a split inside a stage; the flag test after the stage catches that too, and no
// more stages are composed for a closed file.
void WriteMidMapRecords() {
    workbuffer_t work;
    CL_WriteDemoServerInfo(&work.buffer);
    FlushAsRecord(&work.buffer);
    if (!cls.recordingdemo) return;
    CL_WriteDemoSignon(&work.buffer);
    FlushAsRecord(&work.buffer);
    if (!cls.recordingdemo) return;
    CL_WriteDemoClientState(&work.buffer);
    FlushAsRecord(&work.buffer);
    // Replacement deltas build on earlier states, which the new file does not hold.
    if (cl.extensions2 & PEXT2_REPLACEMENTDELTAS) QueueFullResend();
}

bool CanRecordMidMap() {
    // Stage 3 would be written twice, once here and once by the server: playback would refuse it.
    if (cls.signon < 3) {
        Con_Printf("Can't record - try again when connected\n");
        return false;
    }
    if (cl.protocol != PROTOCOL_BASEKORVA && cl.protocol != PROTOCOL_OMBR && cl.protocol != PROTOCOL_TVK) {
        Con_Printf(
            "Can not record - protocol not supported for recording mid-map\nClient demo recording must be started "
            "before connecting\n");
        return false;
    }
    return true;
}

}  // namespace

bool CL_DemoFileName(const char* name, std::span<char> out) {
    const bool hasextension = std::strcmp(COM_FileExtension(name), "dem") == 0;
    const int written = std::snprintf(out.data(), out.size(), "%s%s", name, hasextension ? "" : ".dem");
    // snprintf returns the length it wanted, without the terminator, so a result equal to the
    // buffer size is already cut. With 260 bytes, a name of 255 characters plus ".dem" fits and
    // one of 256 does not.
    return written >= 0 && static_cast<size_t>(written) < out.size();
}

// A record is the body length, three view angles and the body, with numbers in little-endian
// order: a 5-byte message takes 21 bytes. The angles are the current ones, for composed records as
// well. Without an open file this does nothing.
void CL_WriteDemoMessage() {
    if (!cls.demohandle) return;
    const int length = net_message.cursize;
    recordbuffer.resize(16 + static_cast<size_t>(length));
    PutLong(recordbuffer.data(), length);
    for (int i = 0; i < 3; i++) PutFloat(recordbuffer.data() + 4 + 4 * i, cl.viewangles[i]);
    if (length > 0) std::memcpy(recordbuffer.data() + 16, net_message.data, static_cast<size_t>(length));
    // Flushing each record makes a write error show here instead of at some later record.
    if (std::fwrite(recordbuffer.data(), recordbuffer.size(), 1, cls.demohandle) != 1 ||
        std::fflush(cls.demohandle) != 0)
        FailRecording();
}

void CL_StopRecording() {
    if (!cls.recordingdemo) return;
    uint8_t disconnect = svc_disconnect;
    sizebuf_t record = {false, false, &disconnect, 1, 1};
    FlushAsRecord(&record);
    if (!cls.recordingdemo) return;  // the write failed and said so
    cls.recordingdemo = 0;
    // fclose can still report a write error, so its result chooses the message. The handle is gone
    // either way and must be cleared.
    const bool closed = std::fclose(cls.demohandle) == 0;
    cls.demohandle = nullptr;
    Con_Printf(closed ? "Completed demo\n" : "ERROR: couldn't write demo\n");
    Host_BuildDemoList();
}

void CL_Stop_f() {
    if (cmd_source != CMDSRC_LOCAL) return;
    if (!cls.recordingdemo) {
        Con_Printf("Not recording a demo.\n");
        return;
    }
    CL_StopRecording();
}

void CL_Record_f() {
    if (cmd_source != CMDSRC_LOCAL) return;
    if (cls.playingdemo) {
        Con_Printf("Can't record during demo playback\n");
        return;
    }
    // There is one handle for demos, so a running recording is finished before another can start.
    // This stands before the argument check, so a call with a wrong argument count ends it too.
    if (cls.recordingdemo) CL_StopRecording();
    const int argc = Cmd_Argc();
    if (argc < 2 || argc > 4) {
        Con_Printf("record <demoname> [<map> [cd track]]\n");
        return;
    }
    if (std::strstr(Cmd_Arg(1), "..")) {
        Con_Printf("Relative pathnames are not allowed.\n");
        return;
    }
    // Decided before the map command below can change `cls.state`. With a map argument no state
    // has to be rebuilt, because the recording is set up as the new connection begins.
    const bool midmap = argc == 2 && cls.state == CONNSTATE_CONNECTED;
    if (midmap && !CanRecordMidMap()) return;

    int track = -1;
    if (argc == 4) {
        track = std::atoi(Cmd_Arg(3));
        Con_Printf("Forcing CD track to %i\n", track);
    }
    char name[DEMO_PATH_LENGTH];
    // The result is only remembered here; the error is reported after the map command has run.
    const bool fits = std::snprintf(name, sizeof name, "%s/%s", com_gamedir, Cmd_Arg(1)) < DEMO_PATH_LENGTH;
    if (argc > 2) {
        char command[DEMO_PATH_LENGTH + 8];
        std::snprintf(command, sizeof command, "map %s", Cmd_Arg(2));
        // No argument of the record command is read after this line, so it does not matter if the
        // nested command replaces them.
        Cmd_ExecuteString(command, CMDSRC_LOCAL);
        // When the map did not start, no file is created.
        if (cls.state != CONNSTATE_CONNECTED) return;
    }
    char path[DEMO_PATH_LENGTH];
    // A name cut to fit could lose its extension and overwrite another game file.
    if (!fits || !CL_DemoFileName(name, path)) {
        Con_Printf("ERROR: couldn't create %s\n", name);
        return;
    }
    Con_Printf("recording to %s.\n", path);
    cls.demohandle = std::fopen(path, "wb");
    if (!cls.demohandle) {
        Con_Printf("ERROR: couldn't create %s\n", path);
        return;
    }
    cls.forcedcdtrack = track;
    if (std::fprintf(cls.demohandle, "%i\n", track) < 0 || std::fflush(cls.demohandle) != 0) {
        FailRecording();
        return;
    }
    // Set only once the header is written, and before the mid-map records, which read this flag to
    // learn whether a write failed.
    cls.recordingdemo = 1;
    if (midmap) WriteMidMapRecords();
}

// The fields must follow the order in which the parser reads a server-info message. The extension
// pair is present only when extensions are in use, the protocol flags only for PROTOCOL_TVK, and
// the game directory only with prediction info.
void CL_WriteDemoServerInfo(sizebuf_t* buffer) {
    MSG_WriteByte(buffer, svc_serverinfo);
    if (cl.extensions2) {
        MSG_WriteLong(buffer, static_cast<int>(BRU2));
        MSG_WriteLong(buffer, static_cast<int>(cl.extensions2));
    }
    MSG_WriteLong(buffer, cl.protocol);
    if (cl.protocol == PROTOCOL_TVK) MSG_WriteLong(buffer, static_cast<int>(cl.protocolflags));
    if (cl.extensions2 & PEXT2_PREDINFO) MSG_WriteString(buffer, LastPathComponent(com_gamedir));
    MSG_WriteByte(buffer, cl.maxclients);
    MSG_WriteByte(buffer, cl.gametype);
    MSG_WriteString(buffer, cl.levelname);
    // Slot 0 is not sent, so the first name stands for index 1. The list stops at the first empty
    // slot, as an empty name is what ends it on the wire.
    for (int i = 1; i < MAX_MODELS && cl.modelprecache[i]; i++) MSG_WriteString(buffer, cl.modelprecache[i]->name);
    MSG_WriteString(buffer, "");
    for (int i = 1; i < MAX_SOUNDS && cl.soundprecache[i]; i++) MSG_WriteString(buffer, cl.soundprecache[i]->name);
    MSG_WriteString(buffer, "");
    MSG_WriteByte(buffer, svc_signonnum);
    MSG_WriteByte(buffer, 1);
}

void CL_WriteDemoSignon(sizebuf_t* buffer) {
    static const entitystate_t zerostate = {};
    for (int i = 0; cl.entities && i < cl.numentities; i++) {
        const entitystate_t& baseline = cl.entities[i].baseline;
        // An entity whose baseline equals the all-zero state gets no message.
        if (ES_Identical(baseline, zerostate)) continue;
        SV_WriteEntityBaseline(buffer, i, baseline, cl.extensions2, static_cast<uint32_t>(cl.protocol),
                               cl.protocolflags);
        SplitIfLong(buffer);
    }
    for (int i = 0; i < cl.numstatics; i++) {
        // Static entities have no number of their own, and -1 is passed in its place.
        SV_WriteEntityBaseline(buffer, -1, cl.staticentities[i]->baseline, cl.extensions2,
                               static_cast<uint32_t>(cl.protocol), cl.protocolflags);
        SplitIfLong(buffer);
    }
    WriteStaticSounds(buffer);
    // The effect-name message is refused without extensions.
    for (int i = 0; cl.extensions2 && i < MAX_PARTICLETYPES; i++) {
        if (!cl.effectprecache[i].name) continue;
        MSG_WriteByte(buffer, svcrx_precache);
        // The top two bits give the kind, here 1 for an effect, and the low 14 the number, as
        // CL_ParsePrecache takes them apart: effect 5 is sent as 0x4005.
        MSG_WriteShort(buffer, i | 0x4000);
        MSG_WriteString(buffer, cl.effectprecache[i].name);
        SplitIfLong(buffer);
    }
    MSG_WriteByte(buffer, svc_signonnum);
    MSG_WriteByte(buffer, 2);
}

void CL_WriteDemoClientState(sizebuf_t* buffer) {
    // Name, frags and colors go out for each client slot up to `maxclients`, with no test for
    // unused ones.
    for (int i = 0; cl.scores && i < cl.maxclients; i++) {
        const playerscore_t& score = cl.scores[i];
        MSG_WriteByte(buffer, svc_updatename);
        MSG_WriteByte(buffer, i);
        MSG_WriteString(buffer, score.name);
        MSG_WriteByte(buffer, svc_updatefrags);
        MSG_WriteByte(buffer, i);
        MSG_WriteShort(buffer, score.frags);
        MSG_WriteByte(buffer, svc_updatecolors);
        MSG_WriteByte(buffer, i);
        MSG_WriteByte(buffer, score.colors);
        SplitIfLong(buffer);
    }
    for (int i = 0; i < MAX_LIGHTSTYLES; i++) {
        if (!cl_lightstyle[i].pattern[0]) continue;
        MSG_WriteByte(buffer, svc_lightstyle);
        MSG_WriteByte(buffer, i);
        MSG_WriteString(buffer, cl_lightstyle[i].pattern);
        SplitIfLong(buffer);
    }
    for (int i = 0; i < MAX_CL_STATS; i++) {
        WriteStatistic(buffer, i);
        SplitIfLong(buffer);
    }
    MSG_WriteByte(buffer, svc_setview);
    MSG_WriteShort(buffer, cl.viewentity);
    // The composed records stop at stage 3. Playback does not pace itself by the message times
    // until stage 4 is reached.
    MSG_WriteByte(buffer, svc_signonnum);
    MSG_WriteByte(buffer, 3);
}
