// A demo file as playback reads it: the header line, then records of a length, three view angles and a server
// message, each message parsed as the client frame parses it, over a small map. Whatever the bytes, playback
// reads nothing past the file or the message buffer; the ways out other than the end of the file are the host
// error, the end of the game and the fatal error of a record that no message buffer could hold.
#include <cstdint>
#include <vector>

#include "client/demo_playback.h"
#include "core/cmd.h"
#include "core/errors.h"
#include "core/message.h"
#include "fuzz_client.h"
#include "fuzz_support.h"
#include "scene/client_state.h"

namespace {

constexpr int MAX_RECORDS = 64;

std::vector<uint8_t> messagebuffer(64000);

void StartOnce() {
    Fuzz_StartClient();
    net_message = {false, false, messagebuffer.data(), static_cast<int32_t>(messagebuffer.size()), 0};
}

// False when the record ended playback or the game.
bool PlayRecord() {
    if (CL_GetDemoMessage() != 1) return false;
    if (net_message.cursize > net_message.maxsize) __builtin_trap();
    if (!Fuzz_ParseServerMessage()) return false;
    if (msg_readcount > net_message.cursize) __builtin_trap();
    return cls.playingdemo != 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = (StartOnce(), true);
    (void)started;
    Fuzz_WriteFile("ux1/fuzz.dem", data, size);
    cls.state = CONNSTATE_DISCONNECTED;
    cls.signon = 0;
    Cmd_ExecuteString("playdemo fuzz", CMDSRC_LOCAL);
    try {
        for (int i = 0; i < MAX_RECORDS && cls.playingdemo; i++) {
            if (!PlayRecord()) break;
        }
    } catch (const SysError&) {
    }
    CL_StopPlayback();
    SZ_Clear(&cls.message);
    return 0;
}
