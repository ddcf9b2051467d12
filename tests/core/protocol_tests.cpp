/*
 * Pins down the numbers and layouts that both ends of a connection must agree on. The first tests
 * compare extension tags and message codes with their text forms, and the later ones check the
 * byte layout of entitystate_t and the defaults that COM_Init puts into the shared
 * nullentitystate. The last test relies on the layout, since it compares raw bytes at fixed
 * offsets.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/entity_state.h"
#include "core/filesystem.h"
#include "core/protocol.h"
#include "core_fixture.h"

namespace {

TEST(Protocol, ExtensionTagsAreTheirLettersReadLittleEndian) {
    const struct {
        const char* letters;
        uint32_t tag;
    } cases[] = {{"BRUX", BRUX}, {"BRU2", BRU2}};
    for (const auto& c : cases) {
        // Going through uint8_t keeps the letters from being sign-extended before they are
        // shifted.
        const uint8_t bytes[4] = {static_cast<uint8_t>(c.letters[0]), static_cast<uint8_t>(c.letters[1]),
                                  static_cast<uint8_t>(c.letters[2]), static_cast<uint8_t>(c.letters[3])};
        // The cast makes the whole expression unsigned, to match the type of the tag. The first
        // letter lands in the lowest byte: 'B' is 0x42, the end of 0x58555242.
        EXPECT_EQ(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24, c.tag)
            << c.letters;
    }
    EXPECT_EQ(BRUX, 0x58555242u);
    EXPECT_EQ(BRU2, 0x32555242u);
}

// The trace names carry the opcode numbers of the extension messages, so they cross-check the codes.
TEST(Protocol, NameTableMatchesTheMessageCodes) {
    // Where a name starts with a number, that number must equal its index in svc_names. Some slots
    // hold just their number as text, such as "38".
    const struct {
        int code;
        const char* name;
    } cases[] = {
        {svc_bad, "svc_bad"},
        {svc_nop, "svc_nop"},
        {svc_disconnect, "svc_disconnect"},
        {svc_updatestat, "svc_updatestat"},
        {svc_serverinfo, "svc_serverinfo"},
        {svc_clientdata, "svc_clientdata"},
        {svcbru_spawnstatic2, "21 svc_spawnstatic_bru"},
        {svc_temp_entity, "svc_temp_entity"},
        {svc_signonnum, "svc_signonnum"},
        {svc_cdtrack, "svc_cdtrack"},
        {svc_cutscene, "svc_cutscene"},
        {svc_skybox_ombr, "svc_skybox_ombr"},
        {svc_bf_ombr, "svc_bf_ombr"},
        {svc_spawnstaticsound2_ombr, "svc_spawnstaticsound2_ombr"},
        {svcrx_updatestatbyte, "51 svc_updatestatbyte"},
        {svc_achievement, "52 svc_effect_rx"},
        {svcrx_precache, "54 svc_precache"},
        {svc_pointparticles1, "62 svc_pointparticles1"},
        {svcbru_spawnbaseline2, "66 svc_spawnbaseline_bru"},
        {svcbru_updatestatstring, "78 svc_updatestatstring_bru"},
        {svcbru_updatestatfloat, "79 svc_updatestatfloat_bru"},
        {svcbru_cgamepacket, "83 svc_cgamepacket_bru"},
        {svcbru_setangledelta, "85 svc_setangledelta_bru"},
        {svcbru_updateentities, "86 svc_updateentities_bru"},
        {35, "svc_showpic_rx"},
        {38, "38"},
        {49, "49"},
        {50, "50 svc_downloaddata_rx"},
        {77, "77"},
        {88, "88 svc_updateseats_bru"},
        {89, "89"},
        {127, "127"},
    };
    for (const auto& c : cases) EXPECT_STREQ(svc_names[c.code], c.name) << c.code;
    // Covers the slots that the table above does not list, so a name can be printed for any index
    // of the array.
    for (const char* name : svc_names) ASSERT_NE(name, nullptr);
}

TEST(Protocol, EntityStateIsSixtyBytesInWireFieldOrder) {
    EXPECT_EQ(sizeof(entitystate_t), 60u);
    // The size alone would not reveal two swapped fields of equal width; the offsets do. They also
    // show the gaps: alpha is at 53 and solid_size starts at 56.
    const struct {
        size_t offset;
        size_t expected;
    } cases[] = {
        {offsetof(entitystate_t, origin), 0},      {offsetof(entitystate_t, angles), 12},
        {offsetof(entitystate_t, modelindex), 24}, {offsetof(entitystate_t, frame), 26},
        {offsetof(entitystate_t, effects), 28},    {offsetof(entitystate_t, colormap), 32},
        {offsetof(entitystate_t, scale), 34},      {offsetof(entitystate_t, traileffectnum), 36},
        {offsetof(entitystate_t, velocity), 40},   {offsetof(entitystate_t, entflags), 46},
        {offsetof(entitystate_t, tag_entity), 48}, {offsetof(entitystate_t, colormod), 50},
        {offsetof(entitystate_t, alpha), 53},      {offsetof(entitystate_t, solid_size), 56},
    };
    for (const auto& c : cases) EXPECT_EQ(c.offset, c.expected);
}

TEST(Protocol, StartUpGivesTheNullStateItsDefaults) {
    CoreFixture core;
    // Spoils the state first, so the values checked below must come from COM_Init. The 7 in
    // modelindex shows that fields without a default are zeroed too.
    nullentitystate.scale = 0;
    nullentitystate.colormod = {};
    nullentitystate.modelindex = 7;
    COM_Init();

    // The indexes are the offsets from the layout test: scale at 34, colormod in the three bytes
    // from 50. A moved field needs a change here as well.
    uint8_t expected[60] = {};
    expected[34] = 16;                                // scale
    expected[50] = expected[51] = expected[52] = 32;  // colormod
    // Compares all 60 bytes, so the gaps between fields must be zero too.
    EXPECT_EQ(std::memcmp(&nullentitystate, expected, sizeof expected), 0);

    entitystate_t copy = nullentitystate;
    EXPECT_TRUE(ES_Identical(copy, nullentitystate));
    copy.alpha = 1;
    EXPECT_FALSE(ES_Identical(copy, nullentitystate));
}

}  // namespace
