// Message buffers and the wire encodings of values. Writers append to a sizebuf_t; readers read `net_message`
// and never fail: a read past the end sets `msg_badread`, keeps the position and returns -1.
#pragma once

#include <cstdint>

struct sizebuf_t {
    bool allowoverflow;  // running out of space empties the buffer and flags it instead of being an error
    bool overflowed;
    uint8_t* data;
    int32_t maxsize;
    int32_t cursize;
};

enum : uint32_t {
    PROTOFLAG_SHORTANGLE = 0x02,
    PROTOFLAG_FLOATANGLE = 0x04,
    PROTOFLAG_24BITCOORD = 0x08,
    PROTOFLAG_FLOATCOORD = 0x10,
    PROTOFLAG_INT32COORD = 0x80,
};

constexpr uint32_t PEXT2_REPLACEMENTDELTAS = 0x08;

void SZ_Alloc(sizebuf_t* buf, int size);
void SZ_Clear(sizebuf_t* buf);
void* SZ_GetSpace(sizebuf_t* buf, int length);
void SZ_Write(sizebuf_t* buf, const void* data, int length);
void SZ_AppendString(sizebuf_t* buf, const char* text);

void MSG_WriteChar(sizebuf_t* sb, int c);
void MSG_WriteByte(sizebuf_t* sb, int c);
void MSG_WriteShort(sizebuf_t* sb, int c);
void MSG_WriteLong(sizebuf_t* sb, int c);
void MSG_WriteFloat(sizebuf_t* sb, float f);
void MSG_WriteString(sizebuf_t* sb, const char* s);
void MSG_WriteCoord(sizebuf_t* sb, float f, uint32_t flags);
void MSG_WriteAngle(sizebuf_t* sb, float f, uint32_t flags);
void MSG_WriteAngle16(sizebuf_t* sb, float f, uint32_t flags);
void MSG_WriteEntity(sizebuf_t* sb, unsigned int index, uint32_t pext2);

extern sizebuf_t net_message;
extern int32_t msg_readcount;
extern bool msg_badread;

void MSG_BeginReading();
int MSG_ReadChar();
int MSG_ReadByte();
int MSG_ReadShort();
int MSG_ReadLong();
float MSG_ReadFloat();
const char* MSG_ReadString();
float MSG_ReadCoord(uint32_t flags);
float MSG_ReadAngle(uint32_t flags);
float MSG_ReadAngle16(uint32_t flags);
int MSG_ReadEntity(uint32_t pext2);
