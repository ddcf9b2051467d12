/*
 * Tests the client's entity delta reader against the server's writer and against hand-made bytes.
 * `Delta` and `Written` produce the bytes, `Receive` makes them the current message, and
 * `CL_ReadEntityDelta` or `CL_ReadDeltaEntry` consumes them. Reader and writer must be given the
 * same extension bits and protocol flags, since the records do not say how they were encoded.
 * Beyond the decoded state, the tests watch `msg_readcount` and `msg_badread`, which show whether
 * the reader stayed in step with the message.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "client/entity_deltas.h"
#include "core/entity_state.h"
#include "core/errors.h"
#include "core/host_cvars.h"
#include "core/message.h"
#include "core/protocol.h"
#include "server/delta_encoding.h"
#include "support/core_fixture.h"
#include "support/wire.h"

namespace {

using namespace wire;

// `bits` selects the fields and `state` supplies their values, so the bits must come from a
// comparison that ends in this same state.
Bytes Delta(uint32_t bits, const entitystate_t& state, uint32_t ext2, uint32_t flags) {
    return Written([&](sizebuf_t* msg) { SV_WriteEntityDelta(bits, state, msg, ext2, flags); });
}

// Values that every coordinate and angle encoding carries exactly.
const entitystate_t states[] = {
    Null(),
    With([](auto& s) {
        // Coordinates are multiples of an eighth, 64.125 being 513 of them, and 45 degrees is 32
        // of the 256 steps of a byte angle. Other values would come back rounded and fail the
        // exact comparison.
        s.origin = {100.5f, -200.25f, 64.125f}, s.angles = {45, -90, 0}, s.velocity = {800, -8, 16};
        s.predict_movetype = 3, s.entflags = EFL_ONGROUND, s.modelindex = 1;
    }),
    With([](auto& s) {
        // 4000 is 32000 eighths, close to the limit of a signed 16-bit coordinate. Model 300 and
        // frame 258 do not fit a byte, and the effects do not fit 16 bits.
        s.origin = {-4000, 4000, 0.125f}, s.angles = {0, 135, -45}, s.modelindex = 300, s.frame = 258, s.skin = 2;
        s.effects = 0x10008, s.colormap = 4, s.entflags = EFL_STEP;
    }),
    With([](auto& s) {
        // Entity 40000 is beyond a signed 16-bit number. Both effect numbers are set here, while
        // the next state has only the second.
        s.modelindex = 12, s.alpha = 128, s.scale = 8, s.colormod = {16, 32, 64}, s.tag_entity = 40000, s.tag_index = 1;
        s.traileffectnum = 5, s.emiteffectnum = 9;
    }),
    With([](auto& s) { s.modelindex = 2, s.frame = 3, s.effects = 0x300, s.emiteffectnum = 12; }),
    With([](auto& s) {
        s.modelindex = 2, s.alpha = 1, s.effects = 0x0F000000, s.velocity = {0, 0, -8};
    }),
};

// The combinations take in 16-bit, 32-bit integer and float coordinates, as well as byte, short
// and float angles.
const struct {
    uint32_t ext2;
    uint32_t flags;
} encodings[] = {
    {EXT_DELTAS, 0},
    {EXT_PREDINFO, 0},
    {EXT_DELTAS, PROTOFLAG_INT32COORD | PROTOFLAG_SHORTANGLE},
    {EXT_PREDINFO, PROTOFLAG_FLOATCOORD | PROTOFLAG_SHORTANGLE},
    {EXT_DELTAS, PROTOFLAG_FLOATCOORD | PROTOFLAG_FLOATANGLE},
};

TEST(EntityDeltas, WhatTheServerWritesReadsBackAsTheSameState) {
    const size_t count = std::size(states);
    for (const auto& e : encodings) {
        for (size_t i = 0; i < count; ++i) {
            const entitystate_t& from = states[i];
            // Wraps round, so the last state is followed by the null state and fields are also
            // tested going back to their defaults.
            const entitystate_t& to = states[(i + 1) % count];
            const std::string where =
                "flags " + std::to_string(e.flags) + " ext " + std::to_string(e.ext2) + " state " + std::to_string(i);

            Receive(Delta(SV_EntityDeltaBits(from, to), to, e.ext2, e.flags));
            entitystate_t read = {};
            CL_ReadEntityDelta(1, &read, &from, nullentitystate, e.ext2, e.flags);
            EXPECT_FALSE(msg_badread) << where;
            // The reader must use exactly the bytes written; one left over would be taken for the
            // start of the next entry.
            EXPECT_EQ(msg_readcount, net_message.cursize) << where;
            EXPECT_TRUE(ES_Identical(read, to)) << where;

            // The parser reads a delta onto the state it already holds.
            entitystate_t held = from;
            Receive(Delta(SV_EntityDeltaBits(from, to), to, e.ext2, e.flags));
            // Output and previous state are the same object here, so the reader must not clear one
            // before it has used the other.
            CL_ReadEntityDelta(1, &held, &held, nullentitystate, e.ext2, e.flags);
            EXPECT_TRUE(ES_Identical(held, to)) << where << " in place";

            // A reset applies the same record to the baseline, whatever the client held.
            Receive(Delta(SV_EntityDeltaBits(nullentitystate, to) | UF_RESET, to, e.ext2, e.flags));
            // `from` is still passed as the previous state, and the reset must make the reader
            // ignore it.
            CL_ReadEntityDelta(1, &read, &from, nullentitystate, e.ext2, e.flags);
            EXPECT_TRUE(ES_Identical(read, to)) << where << " reset";
        }
    }
}

TEST(EntityDeltas, StartsFromBaseThenPreviousThenTheNullState) {
    CoreFixture core;
    developer.value = 1;
    const entitystate_t base = With([](auto& s) { s.modelindex = 7; });
    const entitystate_t previous = With([](auto& s) { s.modelindex = 9, s.velocity = {8, 8, 8}; });
    // The first record has the reset bit and takes 7 from the base although a previous state is
    // given. The second has no reset and keeps the previous 9. The third has neither, so it falls
    // back to the null state's 0 and reports the entity.
    const struct {
        Bytes wire;
        const entitystate_t* previous;
        int modelindex;
        const char* printed;
    } cases[] = {
        {{0x80, 0x01}, &previous, 7, ""},
        {{0x20, 0x04}, &previous, 9, ""},
        {{0x20, 0x04}, nullptr, 0, "New entity 5 without reset\n"},
    };
    for (const auto& c : cases) {
        Receive(c.wire);
        entitystate_t read = {};
        CL_ReadEntityDelta(5, &read, c.previous, base, EXT_DELTAS, 0);
        EXPECT_EQ(read.modelindex, c.modelindex);
        // No record and no starting state here changes the scale, so the default shows through in
        // each case.
        EXPECT_EQ(read.scale, 16);
        // Velocity is never carried over: a delta without a prediction block means the entity stopped.
        EXPECT_EQ(read.velocity, (std::array<int16_t, 3>{0, 0, 0}));
        EXPECT_EQ(core.Output(), c.printed);
    }
}

TEST(EntityDeltas, ReaderDecodesAndSkipsWhatOtherServersSend) {
    // Each case gives the bytes and the edit that turns the default state into the expected one.
    // An empty edit means the field is read and dropped, or stands for the default: 3000 arrives
    // as B8 0B and counts as no effect.
    const struct {
        const char* what;
        uint32_t ext2;
        Bytes wire;
        Edit expected;
    } cases[] = {
        {"alpha 255 is the default", EXT_DELTAS, {0x80, 0x80, 0x01, 0xFF}, [](auto&) {}},
        {"alpha 127 is 128", EXT_DELTAS, {0x80, 0x80, 0x01, 0x7F}, [](auto& s) { s.alpha = 128; }},
        {"trail 3000 is none", EXT_DELTAS, {0x80, 0x80, 0x40, 0xB8, 0x0B}, [](auto&) {}},
        {"emit 3000 is none",
         EXT_DELTAS,
         {0x80, 0x80, 0x40, 0x05, 0x80, 0xB8, 0x0B},
         [](auto& s) { s.traileffectnum = 5; }},
        {"wide skin keeps its first byte", EXT_DELTAS, {0x80, 0x0A, 0x05, 0x07}, [](auto& s) { s.skin = 5; }},
        {"two bytes between colormap and flags",
         EXT_DELTAS,
         {0x80, 0x70, 0x03, 0xAA, 0xBB, 0x01},
         [](auto& s) { s.colormap = 3, s.entflags = 1; }},
        {"bone counts",
         EXT_DELTAS,
         {0x80, 0x80, 0x06, 0x07, 0x80, 0x01, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14},
         [](auto& s) { s.scale = 7; }},
        {"bone extra", EXT_DELTAS, {0x80, 0x80, 0x04, 0x40, 0x01, 0x02, 0x03}, [](auto&) {}},
        {"a byte and its follower", EXT_DELTAS, {0x80, 0x80, 0x08, 0x07, 0xEE}, [](auto&) {}},
        {"a lone byte", EXT_DELTAS, {0x80, 0x80, 0x08, 0x06}, [](auto&) {}},
        {"ten bytes after the tag", EXT_DELTAS, {0x80, 0x80, 0x20, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, [](auto&) {}},
        {"late skipped fields",
         EXT_DELTAS,
         {0x80, 0x8A, 0x80, 0x1E, 0x01, 0x00, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
         [](auto& s) { s.skin = 1; }},
        {"prediction extras without predinfo",
         EXT_DELTAS,
         {0x40, 0xC9, 0xAA, 0xAA, 0x03, 0xBB, 0x80, 0xCC},
         [](auto& s) { s.predict_movetype = 3; }},
        {"prediction extras with predinfo",
         EXT_PREDINFO,
         {0x50, 0x40, 0x88, 0x04, 0xAA, 0xBB},
         [](auto& s) { s.angles[1] = 90, s.predict_movetype = 4; }},
    };
    for (const auto& c : cases) {
        Receive(c.wire);
        entitystate_t read = {};
        CL_ReadEntityDelta(1, &read, &nullentitystate, Null(), c.ext2, 0);
        EXPECT_FALSE(msg_badread) << c.what;
        // Skipped fields must be skipped at their exact length. In the colormap case the bytes are
        // 03, AA BB, 01: skipping one byte too few would give flags of 0xBB instead of 1.
        EXPECT_EQ(msg_readcount, net_message.cursize) << c.what;
        EXPECT_TRUE(ES_Identical(read, With(c.expected))) << c.what;
    }
}

TEST(EntityDeltas, BitsNoServerMaySendEndTheGame) {
    // A field the reader does not know has no known length, so nothing after it could be located.
    // Bit bytes come lowest first, which puts 0x40 and 0x80 of the fourth byte at bits 30 and 31.
    const struct {
        Bytes wire;
        const char* message;
    } cases[] = {
        {{0x80, 0x80, 0x80, 0x40}, "UF_UNUSED2 bit\n"},
        {{0x80, 0x80, 0x80, 0x80}, "UF_UNUSED1 bit\n"},
        {{0x80, 0x80, 0x04, 0x01}, "unsupported entity delta info\n"},
    };
    for (const auto& c : cases) {
        Receive(c.wire);
        entitystate_t read = {};
        try {
            CL_ReadEntityDelta(1, &read, nullptr, Null(), EXT_DELTAS, 0);
            // Reached only if the reader returned normally, which is the failure here.
            ADD_FAILURE() << c.message;
        } catch (const HostEndGame& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(EntityDeltas, ShortRecordsSetTheBadReadFlag) {
    // Sets many fields at once so that the cuts below fall inside many different kinds of field.
    const entitystate_t rich = With([](auto& s) {
        s.origin = {1, 2, 3}, s.angles = {45, 90, 0}, s.velocity = {8, 8, 8}, s.predict_movetype = 3;
        s.modelindex = 300, s.frame = 2, s.skin = 1, s.effects = 0x10000, s.alpha = 5, s.scale = 4;
        s.colormod = {1, 2, 3}, s.tag_entity = 40000, s.tag_index = 1, s.traileffectnum = 2, s.emiteffectnum = 3;
    });
    for (const auto& e : encodings) {
        const Bytes whole = Delta(SV_EntityDeltaBits(nullentitystate, rich) | UF_RESET, rich, e.ext2, e.flags);
        // Tries each proper prefix, from the empty message to one byte short. The loop stops
        // before the whole record, which would read without the flag.
        for (size_t length = 0; length < whole.size(); ++length) {
            Receive(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length)));
            entitystate_t read = {};
            CL_ReadEntityDelta(1, &read, nullptr, Null(), e.ext2, e.flags);
            EXPECT_TRUE(msg_badread) << length;
            EXPECT_LE(msg_readcount, net_message.cursize);
        }
    }
}

TEST(EntityDeltas, GarbageNeverReadsOutsideTheMessage) {
    uint32_t seed = 12345;
    // A fixed seed and wrapping 32-bit arithmetic give the same bytes on each run, so a failure
    // can be repeated. The result is taken from bits 16 to 23 because the low bits of such a
    // generator repeat quickly.
    const auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<uint8_t>(seed >> 16);
    };
    for (int round = 0; round < 3000; ++round) {
        // Lengths run from 0 to 47, so the empty message is tried as well.
        Bytes garbage(next() % 48);
        for (uint8_t& byte : garbage) byte = next();
        for (const uint32_t ext2 : {EXT_DELTAS, EXT_PREDINFO}) {
            Receive(garbage);
            entitystate_t read = {};
            try {
                CL_ReadEntityDelta(1, &read, nullptr, Null(), ext2, PROTOFLAG_FLOATCOORD);
            } catch (const HostEndGame&) {
            }
            EXPECT_LE(msg_readcount, net_message.cursize);
        }
    }
}

TEST(EntityDeltas, EntryWordsReadBackAsWritten) {
    const Bytes wire = Written([](sizebuf_t* msg) {
        SV_WriteDeltaRemoval(msg, 0);
        SV_WriteDeltaEntityNumber(msg, 5);
        SV_WriteDeltaEntityNumber(msg, 20000);
        SV_WriteDeltaRemoval(msg, 20000);
        MSG_WriteShort(msg, 0);
    });
    // Words are low byte first. The top bit marks a removal, so removing entity 0 is 0x8000 and
    // differs from the closing 0. Bit 14 announces a third byte with the higher bits: 20000 is
    // 0x0E20 plus 1 times 16384, written 20 4E 01, and its removal 20 CE 01.
    EXPECT_EQ(wire, (Bytes{0x00, 0x80, 0x05, 0x00, 0x20, 0x4E, 0x01, 0x20, 0xCE, 0x01, 0x00, 0x00}));
    Receive(wire);
    const struct {
        int entnum;
        bool remove;
        bool end;
    } expected[] = {{0, true, false}, {5, false, false}, {20000, false, false}, {20000, true, false}, {0, false, true}};
    for (const auto& x : expected) {
        const deltaentry_t entry = CL_ReadDeltaEntry();
        EXPECT_EQ(entry.entnum, x.entnum);
        EXPECT_EQ(entry.remove, x.remove);
        EXPECT_EQ(entry.end, x.end);
    }
    EXPECT_FALSE(msg_badread);

    // Cut before the word, inside it, and before the third byte that 0x4E20 announces. A short
    // entry reads as the end, so a loop over entries stops, and the flag tells it from a real end.
    for (const Bytes& cut : {Bytes{}, Bytes{0x20}, Bytes{0x20, 0x4E}}) {
        Receive(cut);
        EXPECT_TRUE(CL_ReadDeltaEntry().end);
        EXPECT_TRUE(msg_badread);
    }
}

}  // namespace
