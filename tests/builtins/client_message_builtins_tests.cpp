// The builtins that reach clients through the server: text to everybody, a command line to one client, sounds on
// an entity's channel and classic particle bursts.
#include <gtest/gtest.h>

#include <string>

#include "core/errors.h"
#include "kit/kit_bytes.h"
#include "server/clients.h"
#include "server/server.h"
#include "server/server_info.h"
#include "server_level.h"
#include "vm/edict.h"
#include "vm/interpreter.h"

namespace {

using kit::Bytes;

constexpr const char* PROGRAM = R"(
builtin void sound(entity e, float chan, string samp, float vol, float atten) = 8;
builtin string precache_sound(string s) = 19;
builtin void stuffcmd(entity client, string s) = 21;
builtin void bprint(string s, ...) = 23;
builtin void particle(vector o, vector d, float color, float count) = 48;
builtin entity edict_num(float n) = 459;
func void worldspawn() { precache_sound("misc/hum.wav"); }
func void t_bprint() { bprint("a", "b"); }
func void t_stuff() { stuffcmd(edict_num(1), "echo hi\n"); }
func void t_stuff_world() { stuffcmd(world, "x"); }
func void t_stuff_empty_slot() { stuffcmd(edict_num(2), "echo lost\n"); }
func void t_sound() { sound(edict_num(1), 2, "misc/hum.wav", 0.5, 1); }
func void t_sound_empty() { sound(edict_num(1), 2, "", 1, 1); }
func void t_particle() { particle(vec(0, 0, 0), vec(1, 0, 0), 73, 20); }
)";

struct ClientMessageBuiltinTest : testing::Test, ServerLevel {
    ClientMessageBuiltinTest() : ServerLevel(PROGRAM, LitRoom()) {
        SV_ConnectClient(0);  // a slot without a connection, like a bot's
        client = &svs.clients[0];
        client->ext_known = 1;  // as if it had answered the extension question without any
        SV_SendServerInfo(client);
        client->spawned = 1;
        SZ_Clear(&client->reliable);
        core.Output();
    }

    static Bytes Of(const sizebuf_t& buffer) { return Bytes(buffer.data, buffer.data + buffer.cursize); }

    svclient_t* client = nullptr;
};

TEST_F(ClientMessageBuiltinTest, TextAndCommandLinesGoIntoTheReliableMessage) {
    Call("t_bprint");
    Call("t_stuff");
    EXPECT_EQ(Of(client->reliable), Bytes({8, 'a', 'b', 0, 9, 'e', 'c', 'h', 'o', ' ', 'h', 'i', '\n', 0}));
    EXPECT_THROW(Call("t_stuff_world"), HostError);
    EXPECT_NE(core.Output().find("Parm 0 not a client"), std::string::npos);

    // A second slot that never connected: the line is dropped, not written into its empty buffer.
    svs.maxclients = 2;
    while (sv.kcvm.num_edicts <= 2) ED_Alloc();
    EXPECT_NO_THROW(Call("t_stuff_empty_slot"));
    EXPECT_EQ(svs.clients[1].reliable.cursize, 0);
}

TEST_F(ClientMessageBuiltinTest, SoundsAndParticlesAreQueuedForTheNextDatagram) {
    Call("t_sound");
    // Volume 127, the packed entity 1 on channel 2, sound 1, the centre of the player's box in float coordinates.
    EXPECT_EQ(Of(client->unreliable), Bytes({6, 0x01, 127, 0x0A, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    SZ_Clear(&client->unreliable);
    EXPECT_NE(Call("t_sound_empty").find("PF_sound: empty string"), std::string::npos);
    EXPECT_EQ(client->unreliable.cursize, 0);

    SZ_Clear(&sv.shared_datagram);
    Call("t_particle");
    EXPECT_EQ(Of(sv.shared_datagram), Bytes({18, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16, 0, 0, 20, 73}));
}

}  // namespace
