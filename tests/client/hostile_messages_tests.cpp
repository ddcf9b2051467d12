/*
 * Feeds the client's parser cut and randomly altered server messages, then checks that a map can
 * still start. Commands builds one long message; the test cuts it at every length and then
 * overwrites bytes in it or in the server info, under two negotiations. The errors Parse returns
 * inside the loops are ignored, so there only a crash or an escaping exception fails the test.
 */
#include <gtest/gtest.h>

#include <string>

#include "client_fixture.h"
#include "core/protocol.h"
#include "core/random.h"
#include "scene/client_state.h"

namespace {

// One of every kind of command a server sends during a map, under the negotiation the server info gives.
Wire Commands() {
    Wire w;
    w.B(7).F(1.5f).S(3);
    w.B(12).B(2).Str("abcmz");
    w.B(13).B(0).Str("player");
    w.B(15).S(0xFFFF).B(0xFF).B(0x01).B(1).B(2).B(3).B(4).B(5).B(6).B(7).B(8).L(0xFF).B(1).B(2).B(3).S(100);
    w.B(1).B(2).B(3).B(4).B(5).B(6).B(1).B(2).B(3).B(4).B(5).B(6).B(7).B(8).B(9).B(128);
    w.B(22).S(5).B(1).B(0).B(0).B(0).S(1).B(0).S(2).B(0).S(3).B(0);
    w.B(20).B(1).B(0).B(0).B(0).S(1).B(0).S(2).B(0).S(3).B(0);
    w.B(6).B(0x1B).B(200).B(64).S(5).B(1).B(1).S(0).S(0).S(0);
    w.B(29).S(0).S(0).S(0).B(1).B(255).B(1);
    w.B(0x80 | 0x01 | 0x02 | 0x40).B(0x04 | 0x40).S(5).B(1).B(2).S(99);
    // The short after 86 belongs to PEXT2_PREDINFO, which the second negotiation turns on. The
    // closing 0x8000 is the reset-all mark, and the 0 ends the frame.
    w.B(86).S(12).F(2.0f).S(5).B(0x80 | 0x01 | 0x02).B(0x04 | 0x01).B(1).B(3).F(1).F(2).S(0x8000).S(0);
    w.B(3).B(40).L(9);
    w.B(79).B(41).F(2.5f);
    w.B(78).B(42).Str("text");
    w.B(26).Str("centre\nprint");
    w.B(61).S(1).S(0).S(0).S(0).S(0).S(0).S(0).S(65535);
    w.B(54).S(0x4000 | 3).Str("te_blood");
    w.B(25).B(1);
    return w;
}

}  // namespace

TEST(HostileMessages, CutAndMutatedMessagesOnlyEverEndInAnError) {
    ClientFixture client;
    const struct {
        int protocol;
        uint32_t flags, extensions2;
    } negotiations[] = {{15, 0, 0}, {999, 0x1A, PEXT2_REPLACEMENTDELTAS | PEXT2_PREDINFO}};
    // The fixed seed keeps a failing round repeatable.
    COM_SeedRandom(7);
    for (const auto& n : negotiations) {
        const Wire info = ClientFixture::ServerInfo(n.protocol, n.flags, n.extensions2);
        const Wire commands = Commands();
        client.Parse(info.bytes);
        // The <= takes in the whole message as the last case.
        for (size_t cut = 0; cut <= commands.bytes.size(); ++cut) {
            client.Parse(Bytes(commands.bytes.begin(), commands.bytes.begin() + static_cast<long>(cut)));
            cls.signon = 0;
        }
        for (int round = 0; round < 400; ++round) {
            // Rounds 0, 8, 16 and so on, 50 of the 400, alter the server info instead.
            Bytes mutated = (round % 8 == 0 ? info : commands).bytes;
            for (int flips = 1 + COM_Rand() % 4; flips > 0; --flips)
                mutated[static_cast<size_t>(COM_Rand()) % mutated.size()] = static_cast<uint8_t>(COM_Rand());
            client.Parse(mutated);
            cls.signon = 0;
            // An altered server info can leave no world loaded; without a good one the later
            // rounds would not run inside a map.
            if (!cl.worldmodel) client.Parse(info.bytes);
        }
    }
    client.core.Output();
    // After all of it a map still starts.
    EXPECT_EQ(client.Parse(ClientFixture::ServerInfo(15).bytes), "");
    EXPECT_NE(cl.worldmodel, nullptr);
}
