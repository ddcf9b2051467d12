/*
 * Packs values into byte buffers, low byte first, and unpacks them from net_message. Writers
 * reserve their bytes through SZ_GetSpace, which alone decides what happens when a buffer is full.
 * Readers share msg_readcount and msg_badread, so MSG_BeginReading has to run before each new
 * message is parsed. Coordinates, angles and entity numbers have several encodings, and nothing in
 * the bytes says which was used: both ends must pass the same flags.
 */
#include "core/message.h"

#include <cstring>

#include "core/byte_order.h"
#include "core/console.h"
#include "core/errors.h"
#include "core/hunk.h"
#include "core/numbers.h"

sizebuf_t net_message;
int32_t msg_readcount;
bool msg_badread;

namespace {

// Halves go away from zero; the sum and the truncation are done in double precision.
int64_t RoundHalfAway(double x) {
    // Zero takes the second branch and still gives 0, since -0.5 truncates to 0. NaN or a value
    // beyond 64 bits gives the int64 minimum, whose low 32 bits are zero.
    return FloatToInt<int64_t>(x > 0 ? x + 0.5 : x - 0.5);
}

// Coordinates and angles of outside values wrap: only the low bits of the integer are written.
int32_t LowBits(int64_t value) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

int32_t Truncate(float value) {
    return FloatToInt<int32_t>(value);
}

bool CanRead(int count) {
    // Comparing with the bytes left avoids adding to the position. A failure consumes nothing, so
    // with one byte left a failed short can still be followed by a successful byte read;
    // msg_badread stays set until MSG_BeginReading.
    if (msg_readcount < 0 || count > net_message.cursize - msg_readcount) {
        msg_badread = true;
        return false;
    }
    return true;
}

const uint8_t* ReadPosition() {
    return net_message.data + msg_readcount;
}

}  // namespace

void SZ_Alloc(sizebuf_t* buf, int size) {
    // The storage belongs to the hunk. Both overflow flags keep whatever the caller put in them.
    buf->data = static_cast<uint8_t*>(Hunk_Alloc(size, "sizebuf"));
    buf->maxsize = size;
    buf->cursize = 0;
}

void SZ_Clear(sizebuf_t* buf) {
    buf->cursize = 0;
    buf->overflowed = false;
}

// Reserves length bytes and returns them unfilled, so the caller must write all of them. With
// maxsize 100, cursize 90 and length 20, an overflow-allowed buffer loses its 90 bytes, the new
// block starts at offset 0 and cursize becomes 20.
void* SZ_GetSpace(sizebuf_t* buf, int length) {
    if (length > buf->maxsize - buf->cursize) {
        if (!buf->allowoverflow) Host_Error("SZ_GetSpace: overflow without allowoverflow set");
        if (length > buf->maxsize) Sys_Error("SZ_GetSpace: %i is > full buffer size", length);
        Con_Printf("SZ_GetSpace: overflow\n");
        // SZ_Clear also resets overflowed, so the flag can only be set after it.
        SZ_Clear(buf);
        buf->overflowed = true;
    }
    uint8_t* space = buf->data + buf->cursize;
    buf->cursize += length;
    return space;
}

void SZ_Write(sizebuf_t* buf, const void* data, int length) {
    void* space = SZ_GetSpace(buf, length);
    // The guard keeps memcpy from being called with a null source when there is nothing to copy.
    if (length > 0) std::memcpy(space, data, static_cast<size_t>(length));
}

// Joins text onto a string that already ends the buffer: "ab" with its terminator (3 bytes) plus
// "cd" becomes "abcd" with one terminator (5 bytes). If the buffer is empty or its last byte is
// not zero, the text is added whole as a new string.
void SZ_AppendString(sizebuf_t* buf, const char* text) {
    const int length = static_cast<int>(std::strlen(text)) + 1;
    if (buf->cursize == 0 || buf->data[buf->cursize - 1] != 0) {
        std::memcpy(SZ_GetSpace(buf, length), text, static_cast<size_t>(length));
        return;
    }
    const int before = buf->cursize;
    // One byte less is reserved because the first character replaces the old terminator.
    uint8_t* space = static_cast<uint8_t*>(SZ_GetSpace(buf, length - 1));
    // Getting the start of a buffer that was not empty means SZ_GetSpace has just cleared it;
    // writing at space - 1 would then land in front of the storage.
    if (space != buf->data || before == 0) {
        std::memcpy(space - 1, text, static_cast<size_t>(length));
        return;
    }
    // The reservation emptied an overflow-allowed buffer: the text, with its terminator, starts it afresh.
    buf->cursize = 0;
    std::memcpy(SZ_GetSpace(buf, length), text, static_cast<size_t>(length));
}

void MSG_WriteChar(sizebuf_t* sb, int c) {
    *static_cast<uint8_t*>(SZ_GetSpace(sb, 1)) = static_cast<uint8_t>(c);
}

void MSG_WriteByte(sizebuf_t* sb, int c) {
    *static_cast<uint8_t*>(SZ_GetSpace(sb, 1)) = static_cast<uint8_t>(c);
}

// Only the low 16 bits are sent, so -2 goes out as FE FF and MSG_ReadShort restores the sign.
void MSG_WriteShort(sizebuf_t* sb, int c) {
    uint8_t* bytes = static_cast<uint8_t*>(SZ_GetSpace(sb, 2));
    bytes[0] = static_cast<uint8_t>(c);
    bytes[1] = static_cast<uint8_t>(c >> 8);
}

void MSG_WriteLong(sizebuf_t* sb, int c) {
    uint8_t* bytes = static_cast<uint8_t*>(SZ_GetSpace(sb, 4));
    const auto word = static_cast<uint32_t>(c);
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(word >> (8 * i));
}

void MSG_WriteFloat(sizebuf_t* sb, float f) {
    // The float's bits are copied into an integer, so no numeric conversion takes place.
    int32_t word;
    std::memcpy(&word, &f, sizeof word);
    MSG_WriteLong(sb, LittleLong(word));
}

void MSG_WriteString(sizebuf_t* sb, const char* s) {
    // A null string is sent as a lone terminator, which reads back as an empty string.
    if (!s) {
        SZ_Write(sb, "", 1);
        return;
    }
    SZ_Write(sb, s, static_cast<int>(std::strlen(s)) + 1);
}

void MSG_WriteCoord(sizebuf_t* sb, float f, uint32_t flags) {
    // When several flags are set the first match wins, so MSG_ReadCoord must test them in this
    // same order.
    if (flags & PROTOFLAG_FLOATCOORD) {
        MSG_WriteFloat(sb, f);
    } else if (flags & PROTOFLAG_INT32COORD) {
        const float sixteenths = f * 16.0f;
        MSG_WriteLong(sb, LowBits(RoundHalfAway(sixteenths)));
    } else if (flags & PROTOFLAG_24BITCOORD) {
        // The whole part goes in a short and the fraction in 255ths: 1.5 sends 1 and 382 % 255 =
        // 127, which reads back as about 1.498.
        MSG_WriteShort(sb, Truncate(f));
        const float scaled = f * 255.0f;
        MSG_WriteByte(sb, Truncate(scaled) % 255);
    } else {
        // Eighths in 16 bits cover -4096 up to just under 4096. A coordinate of 5000 becomes
        // 40000, which is read as -25536 and so as -3192.
        const float eighths = f * 8.0f;
        MSG_WriteShort(sb, LowBits(RoundHalfAway(eighths)));
    }
}

void MSG_WriteAngle(sizebuf_t* sb, float f, uint32_t flags) {
    if (flags & PROTOFLAG_FLOATANGLE) {
        MSG_WriteFloat(sb, f);
    } else if (flags & PROTOFLAG_SHORTANGLE) {
        MSG_WriteShort(sb, LowBits(RoundHalfAway(static_cast<double>(f) * 65536.0 / 360.0)));
    } else {
        // A full turn is 256 steps, so wrapping does no harm: 270 degrees is sent as 192, read as
        // the signed char -64 and decoded to -90, the same direction.
        MSG_WriteByte(sb, LowBits(RoundHalfAway(static_cast<double>(f) * 256.0 / 360.0)));
    }
}

// Unlike MSG_WriteAngle this never drops to a single byte, whatever PROTOFLAG_SHORTANGLE says.
void MSG_WriteAngle16(sizebuf_t* sb, float f, uint32_t flags) {
    if (flags & PROTOFLAG_FLOATANGLE) {
        MSG_WriteFloat(sb, f);
    } else {
        MSG_WriteShort(sb, LowBits(RoundHalfAway(static_cast<double>(f) * 65536.0 / 360.0)));
    }
}

void MSG_WriteEntity(sizebuf_t* sb, unsigned int index, uint32_t pext2) {
    if (index > 0x7FFF && (pext2 & PEXT2_REPLACEMENTDELTAS)) {
        // The top bit of the short announces a third byte, leaving 23 bits for the number. Entity
        // 40000 (0x9C40) is sent as the short 0x809C and the byte 0x40.
        MSG_WriteShort(sb, static_cast<int>(0x8000u | (index >> 8)));
        MSG_WriteByte(sb, static_cast<int>(index & 0xFF));
    } else {
        MSG_WriteShort(sb, static_cast<int>(index));
    }
}

void MSG_BeginReading() {
    msg_readcount = 0;
    msg_badread = false;
}

int MSG_ReadChar() {
    if (!CanRead(1)) return -1;
    // A stored byte of 0xFF also reads as -1, so only msg_badread tells it from a failed read.
    return static_cast<int8_t>(net_message.data[msg_readcount++]);
}

int MSG_ReadByte() {
    if (!CanRead(1)) return -1;
    return net_message.data[msg_readcount++];
}

int MSG_ReadShort() {
    if (!CanRead(2)) return -1;
    const uint8_t* bytes = ReadPosition();
    msg_readcount += 2;
    return static_cast<int16_t>(static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)));
}

int MSG_ReadLong() {
    if (!CanRead(4)) return -1;
    const uint8_t* bytes = ReadPosition();
    msg_readcount += 4;
    return static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                                static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24);
}

float MSG_ReadFloat() {
    // Checked here as well because the -1 of a failed MSG_ReadLong, taken as float bits, would be
    // a NaN.
    if (!CanRead(4)) return -1.0f;
    const int32_t word = LittleLong(MSG_ReadLong());
    float value;
    std::memcpy(&value, &word, sizeof value);
    return value;
}

// The result lives in one static buffer that the next call overwrites, so a caller that keeps the
// text must copy it. Reading stops at a zero byte or at the end of the message, and the latter
// sets msg_badread.
const char* MSG_ReadString() {
    static char string[2048];
    size_t stored = 0;
    for (;;) {
        const int c = MSG_ReadByte();
        if (c == -1 || c == 0) break;
        // A longer string keeps its first 2047 characters; the rest is consumed, never parsed as messages.
        if (stored < sizeof string - 1) string[stored++] = static_cast<char>(c);
    }
    string[stored] = 0;
    return string;
}

float MSG_ReadCoord(uint32_t flags) {
    if (flags & PROTOFLAG_FLOATCOORD) return MSG_ReadFloat();
    if (flags & PROTOFLAG_INT32COORD) return static_cast<float>(MSG_ReadLong() * 0.0625);
    if (flags & PROTOFLAG_24BITCOORD) {
        // Two separate statements fix the order of the reads; within one expression the compiler
        // could evaluate them either way round.
        const int whole = MSG_ReadShort();
        const int fraction = MSG_ReadByte();
        return static_cast<float>(whole + fraction * (1.0 / 255.0));
    }
    // The -1 of a failed read is scaled like any value, giving -0.125 here, so callers should test
    // msg_badread.
    return static_cast<float>(MSG_ReadShort() * 0.125);
}

float MSG_ReadAngle(uint32_t flags) {
    if (flags & PROTOFLAG_FLOATANGLE) return MSG_ReadFloat();
    if (flags & PROTOFLAG_SHORTANGLE) return static_cast<float>(MSG_ReadShort() * 0.0054931640625);
    return static_cast<float>(MSG_ReadChar() * 1.40625);
}

float MSG_ReadAngle16(uint32_t flags) {
    if (flags & PROTOFLAG_FLOATANGLE) return MSG_ReadFloat();
    return static_cast<float>(MSG_ReadShort() * 0.0054931640625);
}

int MSG_ReadEntity(uint32_t pext2) {
    int e = 0xFFFF;
    if (CanRead(2)) {
        const uint8_t* bytes = ReadPosition();
        msg_readcount += 2;
        e = bytes[0] | (bytes[1] << 8);
    }
    // Without the extension the top bit is part of the number, which then runs up to 65535.
    if ((pext2 & PEXT2_REPLACEMENTDELTAS) && (e & 0x8000)) {
        const int low = MSG_ReadByte();
        if (low == -1) return -1;
        return ((e & 0x7FFF) << 8) | low;
    }
    return e;
}
