/*
 * Checks the server's entity delta encoder in two halves: which change bits a pair of states
 * yields, and which bytes a given set of bits writes. A case describes a state as an edit, which
 * With turns into a whole entity state. For the writers, Written hands over a message buffer and
 * returns the bytes put into it, to be compared in full. The writing tests choose their bits by
 * hand, so a failure in finding changes does not spread to them. Cases share no state and can be
 * reordered or extended freely.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "core/entity_state.h"
#include "core/protocol.h"
#include "server/delta_encoding.h"
#include "support/wire.h"

namespace {

using namespace wire;

// The prediction rows fix three rules. A nonzero new velocity or a changed movetype sets
// UF_PREDINFO. If the old velocity was nonzero too, both origin bits join it, even though the
// origin is equal. Coming to rest alone sets nothing.
TEST(DeltaEncoding, BitsNameEveryFieldThatChanged) {
    // NaN compares unequal even to itself, so equal NaN origins still count as a change. The row's
    // edits capture this variable by reference, so it has to outlive the table.
    const float nan = std::nanf("");
    const struct {
        const char* what;
        Edit from;
        // Applied to a fresh state, not on top of `from`. That is why an empty edit here, after a
        // `from` with velocity, means the entity has stopped.
        Edit to;
        // The whole word is compared, so a surplus bit fails a row just as a lost one does.
        uint32_t bits;
    } cases[] = {
        {"nothing", [](auto&) {}, [](auto&) {}, 0},
        {"origin x", [](auto&) {}, [](auto& s) { s.origin[0] = 0.5f; }, UF_ORIGINXY},
        {"origin y", [](auto&) {}, [](auto& s) { s.origin[1] = -1; }, UF_ORIGINXY},
        {"origin z", [](auto&) {}, [](auto& s) { s.origin[2] = 1e-6f; }, UF_ORIGINZ},
        {"NaN stays a change", [&](auto& s) { s.origin[2] = nan; }, [&](auto& s) { s.origin[2] = nan; }, UF_ORIGINZ},
        {"pitch", [](auto&) {}, [](auto& s) { s.angles[0] = 10; }, UF_ANGLESXZ},
        {"roll", [](auto&) {}, [](auto& s) { s.angles[2] = 10; }, UF_ANGLESXZ},
        {"yaw", [](auto&) {}, [](auto& s) { s.angles[1] = 10; }, UF_ANGLESY},
        {"model", [](auto&) {}, [](auto& s) { s.modelindex = 1; }, UF_MODEL},
        {"frame", [](auto&) {}, [](auto& s) { s.frame = 1; }, UF_FRAME},
        {"skin", [](auto&) {}, [](auto& s) { s.skin = 1; }, UF_SKIN},
        {"colormap", [](auto&) {}, [](auto& s) { s.colormap = 1; }, UF_COLORMAP},
        {"effects", [](auto&) {}, [](auto& s) { s.effects = 0x1000000; }, UF_EFFECTS},
        {"entflags", [](auto&) {}, [](auto& s) { s.entflags = EFL_ONGROUND; }, UF_FLAGS},
        {"scale", [](auto&) {}, [](auto& s) { s.scale = 8; }, UF_SCALE},
        {"alpha", [](auto&) {}, [](auto& s) { s.alpha = 1; }, UF_ALPHA},
        {"colormod blue", [](auto&) {}, [](auto& s) { s.colormod[2] = 0; }, UF_COLORMOD},
        {"tag entity", [](auto&) {}, [](auto& s) { s.tag_entity = 3; }, UF_TAGINFO},
        {"tag index", [](auto&) {}, [](auto& s) { s.tag_index = 3; }, UF_TAGINFO},
        {"trail", [](auto&) {}, [](auto& s) { s.traileffectnum = 3; }, UF_TRAILEFFECT},
        {"emit", [](auto&) {}, [](auto& s) { s.emiteffectnum = 3; }, UF_TRAILEFFECT},
        {"solid size is never sent", [](auto&) {}, [](auto& s) { s.solid_size = 99; }, 0},
        {"starts moving", [](auto&) {}, [](auto& s) { s.velocity[1] = 8; }, UF_PREDINFO},
        {"movetype", [](auto&) {}, [](auto& s) { s.predict_movetype = 3; }, UF_PREDINFO | UF_MOVETYPE},
        {"keeps moving: origin resent", [](auto& s) { s.velocity[0] = 8; }, [](auto& s) { s.velocity[0] = 8; },
         UF_PREDINFO | UF_ORIGINXY | UF_ORIGINZ},
        {"stops: nothing", [](auto& s) { s.velocity[2] = 8; }, [](auto&) {}, 0},
        {"stops with a movetype change", [](auto& s) { s.velocity[2] = 8; }, [](auto& s) { s.predict_movetype = 4; },
         UF_PREDINFO | UF_MOVETYPE | UF_ORIGINXY | UF_ORIGINZ},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SV_EntityDeltaBits(With(c.from), With(c.to)), c.bits) << c.what;
    }
}

// The header takes one to four bytes, and 0x80 in a byte says another follows. Model, frame and
// skin share one width bit: model 300 turns 0x0C into 0x0E and makes all three 16-bit. Effects use
// two bits: 0x20 in the first byte alone means 8 bits, 0x20 in the fourth alone 16, and both 32.
TEST(DeltaEncoding, RecordsCarryTheirFieldsInTheNarrowestWidth) {
    const struct {
        const char* what;
        // A field is written because its bit is set, whatever its value. The opaque alpha row
        // relies on this: its state is unedited and still yields 0xFF, which leaves 0xFE for an
        // alpha of 255.
        uint32_t bits;
        Edit edit;
        uint32_t ext2;
        uint32_t flags;
        // Multi-byte numbers are little-endian, with two twists. A trail number gets 0x8000 added
        // when an emit number follows, so 5 becomes 05 80. A tag entity of 40000 (0x9C40) goes as
        // the short 0x8000 + 0x9C, then the low byte 0x40.
        Bytes wire;
    } cases[] = {
        {"small model, frame and skin",
         UF_MODEL | UF_FRAME | UF_SKIN,
         [](auto& s) { s.modelindex = 30, s.frame = 2, s.skin = 3; },
         EXT_DELTAS,
         0,
         {0x81, 0x0C, 0x02, 0x1E, 0x03}},
        {"model 300 widens frame and skin",
         UF_MODEL | UF_FRAME | UF_SKIN,
         [](auto& s) { s.modelindex = 300, s.frame = 2, s.skin = 3; },
         EXT_DELTAS,
         0,
         {0x81, 0x0E, 0x02, 0x00, 0x2C, 0x01, 0x03, 0x00}},
        {"frame 300", UF_FRAME, [](auto& s) { s.frame = 300; }, EXT_DELTAS, 0, {0x81, 0x02, 0x2C, 0x01}},
        {"effects byte", UF_EFFECTS, [](auto& s) { s.effects = 0x80; }, EXT_DELTAS, 0, {0x20, 0x80}},
        {"effects int16",
         UF_EFFECTS,
         [](auto& s) { s.effects = 0x100; },
         EXT_DELTAS,
         0,
         {0x80, 0x80, 0x80, 0x20, 0x00, 0x01}},
        {"effects int32",
         UF_EFFECTS,
         [](auto& s) { s.effects = 0x10000; },
         EXT_DELTAS,
         0,
         {0xA0, 0x80, 0x80, 0x20, 0x00, 0x00, 0x01, 0x00}},
        {"model flags in the top byte",
         UF_EFFECTS,
         [](auto& s) { s.effects = 0x12345678; },
         EXT_DELTAS,
         0,
         {0xA0, 0x80, 0x80, 0x20, 0x78, 0x56, 0x34, 0x12}},
        {"trail alone",
         UF_TRAILEFFECT,
         [](auto& s) { s.traileffectnum = 5; },
         EXT_DELTAS,
         0,
         {0x80, 0x80, 0x40, 0x05, 0x00}},
        {"trail and emit",
         UF_TRAILEFFECT,
         [](auto& s) { s.traileffectnum = 5, s.emiteffectnum = 7; },
         EXT_DELTAS,
         0,
         {0x80, 0x80, 0x40, 0x05, 0x80, 0x07, 0x00}},
        {"opaque alpha", UF_ALPHA, [](auto&) {}, EXT_DELTAS, 0, {0x80, 0x80, 0x01, 0xFF}},
        {"alpha 255", UF_ALPHA, [](auto& s) { s.alpha = 255; }, EXT_DELTAS, 0, {0x80, 0x80, 0x01, 0xFE}},
        {"short coordinates",
         UF_ORIGINXY | UF_ORIGINZ,
         [](auto& s) {
             // Short coordinates count eighths of a unit: 1.5 gives 12 (0C 00), -1.5 gives -12 (F4
             // FF) and 2 gives 16 (10 00).
             s.origin = {1.5f, -1.5f, 2};
         },
         EXT_DELTAS,
         0,
         {0x06, 0x0C, 0x00, 0xF4, 0xFF, 0x10, 0x00}},
        {"float coordinates",
         UF_ORIGINXY,
         [](auto& s) { s.origin[0] = 1.5f; },
         EXT_DELTAS,
         PROTOFLAG_FLOATCOORD,
         {0x02, 0x00, 0x00, 0xC0, 0x3F, 0x00, 0x00, 0x00, 0x00}},
        {"byte angles: pitch, roll, yaw",
         UF_ANGLESXZ | UF_ANGLESY,
         [](auto& s) {
             // A byte angle has 256 steps to the turn, so 90 is 0x40. Roll travels with pitch,
             // which puts 270 (0xC0) before the yaw of 180 (0x80).
             s.angles = {90, 180, 270};
         },
         EXT_DELTAS,
         0,
         {0x18, 0x40, 0xC0, 0x80}},
        {"short angles",
         UF_ANGLESXZ | UF_ANGLESY,
         [](auto& s) {
             // With 65536 steps to the turn, 90 becomes 0x4000, sent as 00 40.
             s.angles = {90, 180, 270};
         },
         EXT_DELTAS,
         PROTOFLAG_SHORTANGLE,
         {0x18, 0x00, 0x40, 0x00, 0xC0, 0x00, 0x80}},
        {"prediction without predinfo widens angles",
         UF_ANGLESY | UF_PREDINFO,
         [](auto& s) {
             // Yaw takes two bytes here although no short-angle flag is given. In the block's own
             // flag byte, 0x10 announces x and y together and 0x20 announces z, hence 0x30.
             // Velocities are whole units, so -16 is F0 FF.
             s.angles[1] = 90, s.velocity = {8, 0, -16};
         },
         EXT_DELTAS,
         0,
         {0x50, 0x00, 0x40, 0x30, 0x08, 0x00, 0x00, 0x00, 0xF0, 0xFF}},
        {"prediction with predinfo",
         UF_ANGLESY | UF_PREDINFO,
         [](auto& s) {
             // The same state as above, but with EXT_PREDINFO the yaw stays a single byte.
             s.angles[1] = 90, s.velocity = {8, 0, -16};
         },
         EXT_PREDINFO,
         0,
         {0x50, 0x40, 0x30, 0x08, 0x00, 0x00, 0x00, 0xF0, 0xFF}},
        {"movetype goes in the prediction block",
         UF_PREDINFO | UF_MOVETYPE,
         [](auto& s) { s.predict_movetype = 3; },
         EXT_PREDINFO,
         0,
         {0x40, 0x08, 0x03}},
        {"tag",
         UF_TAGINFO,
         [](auto& s) { s.tag_entity = 5, s.tag_index = 2; },
         EXT_DELTAS,
         0,
         {0x80, 0x80, 0x10, 0x05, 0x00, 0x02}},
        {"tag on a large entity",
         UF_TAGINFO,
         [](auto& s) { s.tag_entity = 40000, s.tag_index = 2; },
         EXT_DELTAS,
         0,
         {0x80, 0x80, 0x10, 0x9C, 0x80, 0x40, 0x02}},
        {"colormod",
         UF_COLORMOD,
         [](auto& s) {
             // The colormod bit lies in the fourth header byte, so three bytes holding only 0x80
             // come before it.
             s.colormod = {32, 16, 0};
         },
         EXT_DELTAS,
         0,
         {0x80, 0x80, 0x80, 0x01, 0x20, 0x10, 0x00}},
        {"colormap, flags, scale",
         UF_SCALE | UF_COLORMAP | UF_FLAGS,
         [](auto& s) { s.scale = 8, s.colormap = 3, s.entflags = EFL_STEP; },
         EXT_DELTAS,
         0,
         {0x80, 0xD0, 0x02, 0x03, 0x01, 0x08}},
        {"reset alone", UF_RESET, [](auto&) {}, EXT_DELTAS, 0, {0x80, 0x01}},
        {"bone bit is dropped", 0x40000, [](auto&) {}, EXT_DELTAS, 0, {0x00}},
    };
    for (const auto& c : cases) {
        const entitystate_t state = With(c.edit);
        EXPECT_EQ(Written([&](sizebuf_t* msg) { SV_WriteEntityDelta(c.bits, state, msg, c.ext2, c.flags); }), c.wire)
            << c.what;
    }
}

// A reader can find a field only from the header and the order, so moving one field would misplace
// those behind it.
TEST(DeltaEncoding, FieldsFollowOneFixedOrder) {
    // UF_RESET adds no bytes of its own, only its header bit. UF_MOVETYPE is left out; its value
    // would go inside the prediction block.
    const uint32_t bits = UF_RESET | UF_FRAME | UF_ORIGINXY | UF_ORIGINZ | UF_ANGLESXZ | UF_ANGLESY | UF_EFFECTS |
                          UF_PREDINFO | UF_MODEL | UF_SKIN | UF_COLORMAP | UF_FLAGS | UF_ALPHA | UF_SCALE | UF_TAGINFO |
                          UF_TRAILEFFECT | UF_COLORMOD;
    // Alpha, scale, tag, trail and colormod are not set, so their bytes below show the starting
    // state: a scale of 16 and a colormod of 32 in each channel.
    const entitystate_t state = With([](auto& s) {
        s.frame = 4, s.origin = {1, 2, 3}, s.angles = {45, 90, 0}, s.effects = 2, s.velocity = {0, 0, 8};
        s.modelindex = 9, s.skin = 1, s.colormap = 2, s.entflags = EFL_ONGROUND;
    });
    const Bytes wire = {
        0xFF, 0xDD, 0xD3, 0x01,              // bits
        0x04,                                // frame
        0x08, 0x00, 0x10, 0x00, 0x18, 0x00,  // origin
        0x20, 0x00, 0x40,                    // pitch, roll, yaw
        0x02,                                // effects
        0x20, 0x08, 0x00,                    // prediction: velocity z
        0x09, 0x01, 0x02, 0x80,              // model, skin, colormap, flags
        0xFF, 0x10,                          // alpha, scale
        0x00, 0x00, 0x00,                    // tag
        0x00, 0x00,                          // trail
        0x20, 0x20, 0x20,                    // colormod
    };
    // EXT_PREDINFO keeps the angles at one byte each, since prediction data without it would widen
    // them.
    EXPECT_EQ(Written([&](sizebuf_t* msg) { SV_WriteEntityDelta(bits, state, msg, EXT_PREDINFO, 0); }), wire);
}

// The entry is a 16-bit word: 14 bits of number, 0x4000 when a further byte carries the number
// shifted right by 14, and 0x8000 for a removal. For 20000 the low part 0x0E20 plus 0x4000 gives
// 20 4E, then 01; removing it turns 4E into CE. The rows 0x3FFF and 0x4000 stand on either side of
// the limit.
TEST(DeltaEncoding, EntryWordsNumberEntitiesAndRemovals) {
    const struct {
        unsigned entnum;
        bool remove;
        Bytes wire;
    } cases[] = {
        {0, true, {0x00, 0x80}},
        {5, false, {0x05, 0x00}},
        {0x3FFF, false, {0xFF, 0x3F}},
        {0x3FFF, true, {0xFF, 0xBF}},
        {0x4000, false, {0x00, 0x40, 0x01}},
        {20000, false, {0x20, 0x4E, 0x01}},
        {20000, true, {0x20, 0xCE, 0x01}},
    };
    for (const auto& c : cases) {
        const Bytes wire = Written([&](sizebuf_t* msg) {
            if (c.remove) {
                SV_WriteDeltaRemoval(msg, c.entnum);
            } else {
                SV_WriteDeltaEntityNumber(msg, c.entnum);
            }
        });
        EXPECT_EQ(wire, c.wire) << c.entnum;
    }
}

}  // namespace
