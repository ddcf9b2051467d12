/*
 * Checks the bytes of a move message and how a move is put together from the held buttons, the
 * impulse and the pending motion. CL_CompleteMove builds the move and CL_WriteMoveMessage puts the
 * acknowledgements, the move record, the history entry and the new count in place. The record's
 * layout is checked on its own with CL_WriteMoveRecord, once per protocol variant.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "client/buttons.h"
#include "client/move.h"
#include "keys_fixture.h"

using Bytes = std::vector<uint8_t>;

namespace {

// The buffer points into the struct's own data, so a copy would still write to the original; use
// each Message where it was made.
struct Message {
    Bytes Written() const { return Bytes(data.begin(), data.begin() + buffer.cursize); }
    std::array<uint8_t, 1024> data = {};
    sizebuf_t buffer = {false, false, data.data(), 1024, 0};
};

// The values are picked to show what the wire drops. 200.7 and -350.9 are cut to 200 and -350 (C8
// 00 and A2 FE), impulse 300 keeps its low byte 2C, and sequence 70000 keeps its low 16 bits, sent
// as 70 11.
movecommand_t SampleMove() {
    movecommand_t move = {};
    move.time = 2.0f;
    move.movevalues = vec3_t{{200.7f, -350.9f, 0.0f}};
    move.buttons = 5;
    move.impulse = 300;
    move.sequence = 70000;
    return move;
}

const vec3_t view = {{10.0f, 90.0f, 0.0f}};

}  // namespace

TEST(MoveMessage, TheRecordFollowsTheNegotiatedProtocol) {
    // A pitch of 10 is 10 * 256 / 360 = 7 in one byte, 071C in two, or a plain float. The case
    // with 0x20 puts the sequence after the 03 and then sends the move's own time, 2.0, where the
    // others send the 1.5 from the protocol.
    const struct {
        moveprotocol_t protocol;
        Bytes wire;
    } cases[] = {
        {{15, 0, 0, false, 1.5f},
         {0x03, 0x00, 0x00, 0xC0, 0x3F, 0x07, 0x40, 0x00, 0xC8, 0x00, 0xA2, 0xFE, 0x00, 0x00, 0x05, 0x2C}},
        {{15, 0, 0, true, 1.5f},
         {0x03, 0x00, 0x00, 0xC0, 0x3F, 0x1C, 0x07, 0x00, 0x40, 0x00, 0x00, 0xC8, 0x00, 0xA2, 0xFE, 0x00, 0x00, 0x05,
          0x2C}},
        {{666, 0, 0, false, 1.5f},
         {0x03, 0x00, 0x00, 0xC0, 0x3F, 0x1C, 0x07, 0x00, 0x40, 0x00, 0x00, 0xC8, 0x00, 0xA2, 0xFE, 0x00, 0x00, 0x05,
          0x2C}},
        {{999, 0, 0x20, false, 1.5f}, {0x03, 0x70, 0x11, 0x00, 0x00, 0x00, 0x40, 0x1C, 0x07, 0x00, 0x40,
                                       0x00, 0x00, 0xC8, 0x00, 0xA2, 0xFE, 0x00, 0x00, 0x05, 0x2C}},
        {{999, PROTOFLAG_FLOATANGLE, 0, false, 1.5f},
         {0x03, 0x00, 0x00, 0xC0, 0x3F, 0x00, 0x00, 0x20, 0x41, 0x00, 0x00, 0xB4, 0x42,
          0x00, 0x00, 0x00, 0x00, 0xC8, 0x00, 0xA2, 0xFE, 0x00, 0x00, 0x05, 0x2C}},
    };
    for (const auto& c : cases) {
        Message message;
        CL_WriteMoveRecord(&message.buffer, SampleMove(), view, c.protocol);
        EXPECT_EQ(message.Written(), c.wire) << c.protocol.protocol << " " << c.wire.size();
    }
}

TEST(MoveMessage, TheFirstTwoMovesOfAMapAreCountedButNotSent) {
    KeysFixture keys;
    const moveprotocol_t protocol = {666, 0, 0, false, 0.0f};
    std::array<movecommand_t, MOVE_HISTORY> history = {};
    int movecount = 0;
    const int32_t acks[] = {7, 0x01020304};
    std::vector<size_t> sizes;
    for (int i = 0; i < 3; i++) {
        Message message;
        movecommand_t move = CL_CompleteMove(view, true, movecommand_t{}, 1.0 + i, movecount);
        // Writing advances movecount, so the next move takes the next sequence number.
        CL_WriteMoveMessage(&message.buffer, i == 1 ? std::span<const int32_t>(acks) : std::span<const int32_t>(),
                            &move, view, protocol, movecount, history);
        sizes.push_back(message.Written().size());
        if (i == 1) {
            EXPECT_EQ(message.Written(), (Bytes{0x32, 0x07, 0x00, 0x00, 0x00, 0x32, 0x04, 0x03, 0x02, 0x01}));
        }
    }
    // The first message is empty. The second has two acknowledgements of 5 bytes, sent although
    // its move is held back. The third is one 19-byte record.
    EXPECT_EQ(sizes, (std::vector<size_t>{0, 10, 19}));
    EXPECT_EQ(movecount, 3);
    EXPECT_EQ(history[2].sequence, 2);
    EXPECT_EQ(history[1].time, 2.0f);
}

TEST(MoveMessage, CompletingAMoveTakesTheButtonsTheImpulseAndThePendingMotion) {
    KeysFixture keys;
    // The jump is pressed and released before the move is built and must still be seen once; the
    // next move has no buttons.
    keys.Run("+forward\nimpulse 9\n+jump 5\n-jump 5\n");
    movecommand_t pending = {};
    pending.time = 0.5f;
    pending.movevalues = vec3_t{{-50.0f, 25.0f, 0.0f}};
    const movecommand_t move = CL_CompleteMove(view, true, pending, 0.75, 41);
    EXPECT_EQ(move.movevalues[0], 50.0f);  // pressed this frame: half of 200, less the pending 50
    EXPECT_EQ(move.movevalues[1], 25.0f);
    EXPECT_EQ(move.buttons, 2u);
    EXPECT_EQ(move.impulse, 9);
    // The move's time of 0.75 less the pending move's 0.5.
    EXPECT_EQ(move.timelength, 0.25f);
    EXPECT_EQ(move.sequence, 41);
    // Taking the impulse clears it, so it goes out with one move only.
    EXPECT_EQ(pendingimpulse, 0);
    EXPECT_EQ(CL_CompleteMove(view, true, pending, 1.0, 42).buttons, 0u);
}
