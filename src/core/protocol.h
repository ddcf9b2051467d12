// The game protocol's vocabulary, shared by the server that writes it, the client that reads it and demos that
// store it: protocol numbers, extension words and their magics, message codes and the bit words of entity
// updates, client data, sounds and baselines. Value encodings (coordinates, angles, entity numbers) and the
// protocol flag word are in message.h, as is PEXT2_REPLACEMENTDELTAS, which its entity-number writer needs.
#pragma once

#include <array>
#include <cstdint>

#include "core/message.h"

// Limits both ends share: the precache lists, the light styles, the scoreboard and the smallest edict block.
constexpr int MAX_MODELS = 2048;
constexpr int MAX_SOUNDS = 2048;
constexpr int MAX_LIGHTSTYLES = 64;
constexpr int MAX_SCOREBOARD = 16;
constexpr int MIN_EDICTS = 256;

constexpr int PROTOCOL_BASEKORVA = 15;
constexpr int PROTOCOL_OMBR = 666;
constexpr int PROTOCOL_TVK = 999;

// Extension blocks of the server information are keyed by these four-character tags, read as little-endian
// 32-bit words: "BRUX" comes before the first extension word, "BRU2" before the second.
constexpr uint32_t BRUX = 0x58555242;
constexpr uint32_t BRU2 = 0x32555242;

constexpr uint32_t PEXT1_CSKC = 0x40000000;  // the only bit of the first word; gates client-program events
constexpr uint32_t PEXT2_PREDINFO = 0x20;    // statistics, move sequences and prediction fields; needs 0x08

// Messages from the client to the server.
enum : uint8_t {
    CLC_NOP = 1,
    clc_disconnect = 2,
    CLC_MOVE = 3,
    CLC_STRINGCMD = 4,
    CLC_ACKFRAME = 50,  // an int32 entity-frame sequence follows
};

// Messages from the server to the client. An opcode with bit 7 set is not listed: it is a classic entity update.
enum : uint8_t {
    svc_bad = 0,
    svc_nop = 1,
    svc_disconnect = 2,
    svc_updatestat = 3,
    svc_version = 4,
    svc_setview = 5,
    svc_sound = 6,
    svc_time = 7,
    svc_print = 8,
    svc_stufftext = 9,
    svc_setangle = 10,
    svc_serverinfo = 11,
    svc_lightstyle = 12,
    svc_updatename = 13,
    svc_updatefrags = 14,
    svc_clientdata = 15,
    svc_stopsound = 16,
    svc_updatecolors = 17,
    svc_particle = 18,
    svc_damage = 19,
    svc_spawnstatic = 20,
    svcbru_spawnstatic2 = 21,
    svc_spawnbaseline = 22,
    svc_temp_entity = 23,
    svc_setpause = 24,
    svc_signonnum = 25,
    svc_centerprint = 26,
    svc_killedmonster = 27,
    svc_foundsecret = 28,
    svc_spawnstaticsound = 29,
    svc_intermission = 30,
    svc_finale = 31,
    svc_cdtrack = 32,
    svc_sellscreen = 33,
    svc_cutscene = 34,
    svc_skybox_ombr = 37,
    svc_bf_ombr = 40,
    svc_fog_ombr = 41,
    svc_spawnbaseline2_ombr = 42,
    svc_spawnstatic2_ombr = 43,
    svc_spawnstaticsound2_ombr = 44,
    svcrx_updatestatbyte = 51,
    svc_achievement = 52,  // a string the client reads and ignores
    svcrx_precache = 54,
    svc_trailparticles = 60,
    svc_pointparticles = 61,
    svc_pointparticles1 = 62,
    svcbru_spawnbaseline2 = 66,
    svcbru_updatestatstring = 78,
    svcbru_updatestatfloat = 79,
    svcbru_cgamepacket = 83,
    svcbru_setangledelta = 85,
    svcbru_updateentities = 86,
};

// Temp-entity kinds: the byte after svc_temp_entity.
enum : uint8_t {
    TE_SPIKE = 0,
    TE_SUPERSPIKE = 1,
    TE_GUNSHOT = 2,
    TE_EXPLOSION = 3,
    TE_TAREXPLOSION = 4,
    TE_LIGHTNING1 = 5,
    TE_LIGHTNING2 = 6,
    TE_WIZSPIKE = 7,
    TE_KNIGHTSPIKE = 8,
    TE_LIGHTNING3 = 9,
    TE_LAVASPLASH = 10,
    TE_TELEPORT = 11,
    TE_EXPLOSION2 = 12,
    TE_BEAM = 13,
    TE_PARTICLERAIN = 55,
    TE_PARTICLESNOW = 56,
};

// The names of the 128 opcodes, for message traces and the illegible-message error. The texts are the
// program's own and do not always match the constants above.
extern const std::array<const char*, 128> svc_names;

// Classic entity update: one to four bits bytes, the first with bit 7 set (EU_SIGNAL), then the entity number
// and the fields of the bits. Bits from EU_ALPHA up are sent only when the protocol is not 15.
constexpr uint32_t EU_MOREBITS = 0x000001;
constexpr uint32_t EU_ORIGIN1 = 0x000002;
constexpr uint32_t EU_ORIGIN2 = 0x000004;
constexpr uint32_t EU_ORIGIN3 = 0x000008;
constexpr uint32_t EU_ANGLE2 = 0x000010;
constexpr uint32_t EU_STEP = 0x000020;
constexpr uint32_t EU_FRAME = 0x000040;
constexpr uint32_t EU_SIGNAL = 0x000080;
constexpr uint32_t EU_ANGLE1 = 0x000100;
constexpr uint32_t EU_ANGLE3 = 0x000200;
constexpr uint32_t EU_MODEL = 0x000400;
constexpr uint32_t EU_COLORMAP = 0x000800;
constexpr uint32_t EU_SKIN = 0x001000;
constexpr uint32_t EU_EFFECTS = 0x002000;
constexpr uint32_t EU_LONGENTITY = 0x004000;
constexpr uint32_t EU_EXTEND1 = 0x008000;
constexpr uint32_t EU_ALPHA = 0x010000;
constexpr uint32_t EU_FRAME2 = 0x020000;
constexpr uint32_t EU_MODEL2 = 0x040000;
constexpr uint32_t EU_LERPFINISH = 0x080000;
constexpr uint32_t EU_EXTEND2 = 0x800000;

// Replacement-delta bits: one word per record, sent as one to four bytes, each extend bit announcing the next.
constexpr uint32_t UF_FRAME = 0x1;
constexpr uint32_t UF_ORIGINXY = 0x2;
constexpr uint32_t UF_ORIGINZ = 0x4;
constexpr uint32_t UF_ANGLESXZ = 0x8;
constexpr uint32_t UF_ANGLESY = 0x10;
constexpr uint32_t UF_EFFECTS = 0x20;
constexpr uint32_t UF_PREDINFO = 0x40;
constexpr uint32_t UF_EXTEND1 = 0x80;
constexpr uint32_t UF_RESET = 0x100;  // the receiver starts from the entity's baseline
constexpr uint32_t UF_16BIT = 0x200;  // model, frame and skin are int16 in this record
constexpr uint32_t UF_MODEL = 0x400;
constexpr uint32_t UF_SKIN = 0x800;
constexpr uint32_t UF_COLORMAP = 0x1000;
constexpr uint32_t UF_FLAGS = 0x4000;
constexpr uint32_t UF_EXTEND2 = 0x8000;
constexpr uint32_t UF_ALPHA = 0x10000;
constexpr uint32_t UF_SCALE = 0x20000;
constexpr uint32_t UF_TAGINFO = 0x100000;
constexpr uint32_t UF_TRAILEFFECT = 0x400000;
constexpr uint32_t UF_EXTEND3 = 0x800000;
constexpr uint32_t UF_COLORMOD = 0x1000000;
constexpr uint32_t UF_EFFECTS2 = 0x20000000;  // with UF_EFFECTS: int32 effects; alone: int16
constexpr uint32_t UF_UNUSED2 = 0x40000000;
constexpr uint32_t UF_UNUSED1 = 0x80000000;

// Markers of the server's per-entity pending-change word. They reuse wire bit values, so they never reach the
// wire in this meaning: the delta writer turns UF_MOVETYPE into UFP_MOVETYPE.
constexpr uint32_t UF_RESET2 = 0x80;
constexpr uint32_t UF_REMOVE = 0x200;  // on entry 0 (the world): resend everything
constexpr uint32_t UF_MOVETYPE = 0x20000000;

// The first byte of a delta's prediction block.
constexpr uint32_t UFP_MOVETYPE = 0x8;
constexpr uint32_t UFP_VELOCITYXY = 0x10;
constexpr uint32_t UFP_VELOCITYZ = 0x20;

// Classic baseline bits (protocols 666 and 999).
constexpr uint32_t BLF_LARGEMODEL = 0x01;
constexpr uint32_t BLF_LARGEFRAME = 0x02;
constexpr uint32_t BLF_ALPHA = 0x04;

// svc_clientdata bits. From CD_WEAPON2 up they are sent only when the protocol is not 15.
constexpr uint32_t CD_VIEWHEIGHT = 0x1;
constexpr uint32_t CD_IDEALPITCH = 0x2;
constexpr uint32_t CD_PUNCH1 = 0x4;
constexpr uint32_t CD_PUNCH2 = 0x8;
constexpr uint32_t CD_PUNCH3 = 0x10;
constexpr uint32_t CD_VELOCITY1 = 0x20;
constexpr uint32_t CD_VELOCITY2 = 0x40;
constexpr uint32_t CD_VELOCITY3 = 0x80;
constexpr uint32_t CD_ITEMS = 0x200;
constexpr uint32_t CD_ONGROUND = 0x400;
constexpr uint32_t CD_INWATER = 0x800;
constexpr uint32_t CD_WEAPONFRAME = 0x1000;
constexpr uint32_t CD_ARMOR = 0x2000;
constexpr uint32_t CD_WEAPON = 0x4000;
constexpr uint32_t CD_EXTEND1 = 0x8000;
constexpr uint32_t CD_WEAPON2 = 0x10000;
constexpr uint32_t CD_ARMOR2 = 0x20000;
constexpr uint32_t CD_AMMO2 = 0x40000;
constexpr uint32_t CD_SHELLS2 = 0x80000;
constexpr uint32_t CD_NAILS2 = 0x100000;
constexpr uint32_t CD_ROCKETS2 = 0x200000;
constexpr uint32_t CD_CELLS2 = 0x400000;
constexpr uint32_t CD_EXTEND2 = 0x800000;
constexpr uint32_t CD_WEAPONFRAME2 = 0x1000000;
constexpr uint32_t CD_WEAPONALPHA = 0x2000000;

// svc_sound field mask.
constexpr uint32_t SNDF_VOLUME = 0x01;
constexpr uint32_t SNDF_ATTENUATION = 0x02;
constexpr uint32_t SNDF_LARGEENTITY = 0x08;
constexpr uint32_t SNDF_LARGESOUND = 0x10;
