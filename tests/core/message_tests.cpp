/*
 * Checks how values turn into message bytes and back. The encoding tests write through the
 * MSG_Write functions, compare the exact bytes, then hand those bytes to Receive and read them
 * again. Reading works on shared state, msg_readcount for the position and msg_badread for a
 * failed read, so Receive must run before the reads, and the reads must follow the order of the
 * writes. The later tests turn to the buffer itself: overflow, joined strings and allocation.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/message.h"
#include "core_fixture.h"
#include "support/wire.h"

namespace {

using wire::Bytes;

// buf.data points into storage, so a copied Buffer would still write to the memory of the
// original.
struct Buffer {
    explicit Buffer(int size, bool allowoverflow = false) : storage(size) {
        buf.data = storage.data();
        buf.maxsize = size;
        buf.allowoverflow = allowoverflow;
    }
    // Stops at cursize, which keeps the unused tail of storage out of comparisons.
    Bytes Written() const { return Bytes(storage.begin(), storage.begin() + buf.cursize); }

    std::vector<uint8_t> storage;
    sizebuf_t buf = {};
};

using wire::Receive;
using wire::Written;

TEST(Message, CoordinatesUseTheNegotiatedEncoding) {
    // With no flags a coordinate is a signed 16-bit count of eighths: 1.5 gives 12, or 0x0C.
    // Halves round away from zero, so 0.0625 becomes 1 and reads as 0.125. 5000 gives 40000, which
    // wraps to -25536 and reads as -3192.
    const struct {
        // When several flags are set, the float form wins over the 32-bit form, which wins over
        // the 24-bit one. The 32-bit form counts sixteenths; the 24-bit form is a whole short and
        // a byte of 255ths, so 10.5 is 10 and 127.
        uint32_t flags;
        float value;
        Bytes wire;
        float read;
    } cases[] = {
        {0, 1.5f, {0x0C, 0x00}, 1.5f},
        {0, -1.5f, {0xF4, 0xFF}, -1.5f},
        {0, 0.0625f, {0x01, 0x00}, 0.125f},
        {0, -0.0625f, {0xFF, 0xFF}, -0.125f},
        {0, 5000.0f, {0x40, 0x9C}, -3192.0f},
        {PROTOFLAG_INT32COORD, 1.03125f, {0x11, 0x00, 0x00, 0x00}, 1.0625f},
        {PROTOFLAG_24BITCOORD, 10.5f, {0x0A, 0x00, 0x7F}, static_cast<float>(10 + 127 / 255.0)},
        {PROTOFLAG_24BITCOORD, -1.5f, {0xFF, 0xFF, 0x81}, static_cast<float>(-1 + 129 / 255.0)},
        {PROTOFLAG_FLOATCOORD, 1.5f, {0x00, 0x00, 0xC0, 0x3F}, 1.5f},
        {PROTOFLAG_FLOATCOORD | PROTOFLAG_INT32COORD | PROTOFLAG_24BITCOORD, 1.5f, {0x00, 0x00, 0xC0, 0x3F}, 1.5f},
        {PROTOFLAG_INT32COORD | PROTOFLAG_24BITCOORD, -2.0f, {0xE0, 0xFF, 0xFF, 0xFF}, -2.0f},
    };
    for (const auto& c : cases) {
        const Bytes wire = Written([&](sizebuf_t* sb) { MSG_WriteCoord(sb, c.value, c.flags); });
        EXPECT_EQ(wire, c.wire) << c.value << " flags " << c.flags;
        Receive(wire);
        EXPECT_FLOAT_EQ(MSG_ReadCoord(c.flags), c.read) << c.value << " flags " << c.flags;
        EXPECT_FALSE(msg_badread);
    }
}

TEST(Message, AnglesUseTheNegotiatedEncoding) {
    // One byte holds 256 steps per turn and reads back signed: 270 degrees is step 192, read as
    // -64, hence -90. Rounding is to the nearest step, so -0.7 degrees, about half a step short of
    // -1, becomes 0.
    const struct {
        uint32_t flags;
        // Picks the Angle16 pair, which takes two bytes even without flags but still gives way to
        // PROTOFLAG_FLOATANGLE.
        bool sixteen;
        float value;
        Bytes wire;
        float read;
    } cases[] = {
        {0, false, 270.0f, {0xC0}, -90.0f},
        {0, false, 359.0f, {0xFF}, -1.40625f},
        {0, false, -1.0f, {0xFF}, -1.40625f},
        {0, false, -0.7f, {0x00}, 0.0f},
        {PROTOFLAG_SHORTANGLE, false, 90.0f, {0x00, 0x40}, 90.0f},
        {PROTOFLAG_FLOATANGLE | PROTOFLAG_SHORTANGLE, false, 90.0f, {0x00, 0x00, 0xB4, 0x42}, 90.0f},
        {0, true, 90.0f, {0x00, 0x40}, 90.0f},
        {0, true, 270.0f, {0x00, 0xC0}, -90.0f},
        {PROTOFLAG_FLOATANGLE, true, 45.0f, {0x00, 0x00, 0x34, 0x42}, 45.0f},
    };
    for (const auto& c : cases) {
        const Bytes wire = Written([&](sizebuf_t* sb) {
            c.sixteen ? MSG_WriteAngle16(sb, c.value, c.flags) : MSG_WriteAngle(sb, c.value, c.flags);
        });
        EXPECT_EQ(wire, c.wire) << c.value << " flags " << c.flags;
        Receive(wire);
        EXPECT_FLOAT_EQ(c.sixteen ? MSG_ReadAngle16(c.flags) : MSG_ReadAngle(c.flags), c.read) << c.value;
    }
}

TEST(Message, EntityNumbersTakeThreeBytesOnlyWithReplacementDeltas) {
    // With the extension, a number above 0x7FFF is sent as its upper bits in a short marked with
    // 0x8000, then its low byte: 0x12345 becomes 0x8123 and 0x45. That leaves 23 bits, up to
    // 0x7FFFFF. Without it the low 16 bits are sent and read unsigned.
    const struct {
        unsigned number;
        uint32_t pext2;
        Bytes wire;
        int read;
    } cases[] = {
        {0x12345, PEXT2_REPLACEMENTDELTAS, {0x23, 0x81, 0x45}, 0x12345},
        {0x12345, 0, {0x45, 0x23}, 0x2345},
        {0x7FFF, PEXT2_REPLACEMENTDELTAS, {0xFF, 0x7F}, 0x7FFF},
        {0x8000, 0, {0x00, 0x80}, 0x8000},
        {0x8000, PEXT2_REPLACEMENTDELTAS, {0x80, 0x80, 0x00}, 0x8000},
        {0x7FFFFF, PEXT2_REPLACEMENTDELTAS, {0xFF, 0xFF, 0xFF}, 0x7FFFFF},
    };
    for (const auto& c : cases) {
        const Bytes wire = Written([&](sizebuf_t* sb) { MSG_WriteEntity(sb, c.number, c.pext2); });
        EXPECT_EQ(wire, c.wire) << c.number;
        Receive(wire);
        EXPECT_EQ(MSG_ReadEntity(c.pext2), c.read) << c.number;
    }
}

TEST(Message, IntegersAndStringsAreLittleEndianWithTerminators) {
    const Bytes wire = Written([](sizebuf_t* sb) {
        MSG_WriteChar(sb, -2);
        MSG_WriteByte(sb, 0x1FF);
        MSG_WriteShort(sb, -2);
        MSG_WriteLong(sb, 0x01020304);
        MSG_WriteFloat(sb, -2.0f);
        MSG_WriteString(sb, "hi");
        // A null string is written like an empty one, as a lone terminator, so the reader still
        // finds one string per write.
        MSG_WriteString(sb, nullptr);
        MSG_WriteString(sb, "");
    });
    const Bytes expected = {0xFE, 0xFF, 0xFE, 0xFF, 0x04, 0x03, 0x02, 0x01, 0x00,
                            0x00, 0x00, 0xC0, 'h',  'i',  0x00, 0x00, 0x00};
    EXPECT_EQ(wire, expected);
    Receive(wire);
    EXPECT_EQ(MSG_ReadChar(), -2);
    EXPECT_EQ(MSG_ReadByte(), 255);
    EXPECT_EQ(MSG_ReadShort(), -2);
    EXPECT_EQ(MSG_ReadLong(), 0x01020304);
    EXPECT_EQ(MSG_ReadFloat(), -2.0f);
    EXPECT_STREQ(MSG_ReadString(), "hi");
    EXPECT_STREQ(MSG_ReadString(), "");
    EXPECT_STREQ(MSG_ReadString(), "");
    EXPECT_FALSE(msg_badread);
    // Real bytes read as 0 to 255, so -1 cannot be mistaken for data.
    EXPECT_EQ(MSG_ReadByte(), -1);
    EXPECT_TRUE(msg_badread);
}

TEST(Message, AShortReadFlagsKeepsThePositionAndGivesMinusOne) {
    Receive({0x01, 0x02, 0x03});
    EXPECT_EQ(MSG_ReadLong(), -1);
    EXPECT_TRUE(msg_badread);
    EXPECT_EQ(msg_readcount, 0);
    EXPECT_EQ(MSG_ReadFloat(), -1.0f);
    EXPECT_EQ(msg_readcount, 0);
    EXPECT_EQ(MSG_ReadShort(), 0x0201);
    // One byte is left, too few for a short, so the raw value is -1 and gets scaled as usual: -1/8
    // here, and -1/16 for the 32-bit form below.
    EXPECT_EQ(MSG_ReadCoord(0), -0.125f);
    EXPECT_EQ(MSG_ReadAngle16(0), static_cast<float>(-360.0 / 65536));
    EXPECT_EQ(MSG_ReadCoord(PROTOFLAG_INT32COORD), -0.0625f);
    EXPECT_EQ(MSG_ReadEntity(0), 0xFFFF);
    // The failed reads left the position at 2, so the third byte is still there. Its success does
    // not clear msg_badread.
    EXPECT_EQ(MSG_ReadByte(), 3);
    EXPECT_TRUE(msg_badread);

    // The short 0x8001 has its top bit set and calls for a third byte, which is not there.
    Receive({0x01, 0x80});
    EXPECT_EQ(MSG_ReadEntity(PEXT2_REPLACEMENTDELTAS), -1);
    MSG_BeginReading();
    EXPECT_FALSE(msg_badread);
}

TEST(Message, AnOverlongStringKeeps2047CharactersAndConsumesTheRest) {
    Bytes wire(3000, 'x');
    wire.push_back(0);
    wire.push_back(7);
    // The reader has to skip the 953 surplus characters and the terminator, or the next read would
    // return an 'x' instead of 7.
    Receive(wire);
    EXPECT_EQ(std::string(MSG_ReadString()), std::string(2047, 'x'));
    EXPECT_EQ(MSG_ReadByte(), 7);

    Receive({'a', 'b'});
    EXPECT_STREQ(MSG_ReadString(), "ab");
    EXPECT_TRUE(msg_badread);
}

TEST(Message, OverflowEmptiesAnAllowingBufferAndFailsAnyOther) {
    CoreFixture core;
    Buffer allowing(8, true);
    allowing.buf.cursize = 6;
    // 6 + 4 exceeds 8, so the contents are dropped, the flag is set and the four bytes are granted
    // from the start. Nine bytes would not fit even an empty buffer, hence the SysError below.
    SZ_GetSpace(&allowing.buf, 4);
    EXPECT_EQ(core.Output(), "SZ_GetSpace: overflow\n");
    EXPECT_TRUE(allowing.buf.overflowed);
    EXPECT_EQ(allowing.buf.cursize, 4);
    EXPECT_THROW(SZ_GetSpace(&allowing.buf, 9), SysError);

    Buffer strict(8);
    strict.buf.cursize = 6;
    EXPECT_THROW(SZ_GetSpace(&strict.buf, 4), HostError);
    EXPECT_THROW(SZ_GetSpace(&strict.buf, 100), HostError);
    SZ_Clear(&allowing.buf);
    EXPECT_FALSE(allowing.buf.overflowed);
    EXPECT_EQ(allowing.buf.cursize, 0);
}

TEST(Message, AppendedStringsJoinIntoOne) {
    Buffer out(16);
    SZ_AppendString(&out.buf, "say ");
    SZ_AppendString(&out.buf, "hi");
    EXPECT_EQ(out.Written(), (Bytes{'s', 'a', 'y', ' ', 'h', 'i', 0}));

    CoreFixture core;
    Buffer small(8, true);
    // Five letters, three more and one terminator need nine bytes, so the second append empties
    // the buffer and only "xyz" remains.
    SZ_AppendString(&small.buf, "abcde");
    SZ_AppendString(&small.buf, "xyz");
    EXPECT_TRUE(small.buf.overflowed);
    EXPECT_EQ(small.Written(), (Bytes{'x', 'y', 'z', 0}));
}

TEST(Message, AllocatedBuffersComeFromTheHunk) {
    CoreFixture core;
    sizebuf_t buf = {};
    SZ_Alloc(&buf, 1024);
    EXPECT_NE(buf.data, nullptr);
    EXPECT_EQ(buf.maxsize, 1024);
    EXPECT_EQ(buf.cursize, 0);
    SZ_Write(&buf, "abc", 3);
    EXPECT_EQ(std::memcmp(buf.data, "abc", 3), 0);
}

}  // namespace
