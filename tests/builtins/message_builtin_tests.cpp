// The server builtins that build one message for several clients (multicast, the temp entities, blood and
// point sounds) and those that read a player's information and pending data.
#include <gtest/gtest.h>

#include <string>

#include "core/message.h"
#include "kit/map_builder.h"
#include "server/level_spawn.h"
#include "server/server.h"
#include "server_level.h"
#include "vm/edict.h"
#include "vm/vm_strings.h"

namespace {

// Call passes no arguments, so functions with a parameter, such as t_multicast and t_rain, are
// reached through small wrappers like t_all and t_rain_much. Results go into result and text.
constexpr const char* PROGRAM = R"(
builtin entity edict_num(float n) = 459;
builtin void multicast(vector where, float set) = 82;
builtin void te_explosion2(vector org, float color, float colorlength) = 427;
builtin void te_lightning1(entity own, vector start, vector end) = 428;
builtin void te_spike(vector org) = 419;
builtin void te_explosion(vector org) = 421;
builtin void te_gunshot(vector org, ...) = 418;
builtin void te_particlerain(vector low, vector high, vector vel, float howmany, float color) = 409;
builtin void te_bloodkx(vector org, float count) = 239;
builtin string infokey(entity e, string key) = 80;
builtin float infokeyf(entity e, string key);
builtin float isbackbuffered(entity e) = 234;
builtin void clientstat(float num, float type, ...) = 232;
var float result;
var string text;
field float armour_bonus;
field float morale;
func void worldspawn() {}
func void t_multicast(float set) { multicast(vec(0, 0, 0), set); }
func void t_all() { t_multicast(1); }
func void t_nobody() { t_multicast(9); }
func void t_one_world() { msg_entity = world; t_multicast(6); }
func void t_explosion2() { te_explosion2(vec(1, 2, 3), 100, 8); }
func void t_lightning() { te_lightning1(edict_num(3), vec(8, 0, 0), vec(0, 0, 16)); }
func void t_spike() { te_spike(vec(-768, 0, 64)); }
func void t_explosion() { te_explosion(vec(-768, 0, 64)); }
func void t_gunshot() { te_gunshot(vec(1, 2, 3), 5); }
func void t_rain(float howmany) { te_particlerain(vec(0, 0, 0), vec(1, 1, 1), vec(0, 0, -1), howmany, 5); }
func void t_rain_little() { t_rain(0.5); }
func void t_rain_much() { t_rain(100000); }
func void t_blood() { te_bloodkx(vec(0, 0, 0), 2); }
func void t_version() { text = infokey(world, "*version"); }
func void t_world_name() { text = infokey(world, "name"); }
func void t_bottom() { result = infokeyf(edict_num(1), "bottomcolor"); }
func void t_ip() { text = infokey(edict_num(1), "ip"); }
func void t_backbuffered() { result = isbackbuffered(edict_num(1)); }
func void t_stats() {
    clientstat(256, 2, armour_bonus);
    clientstat(40, 1, armour_bonus);
    clientstat(40, 2, armour_bonus);
    clientstat(40, 8, morale);
}
)";

struct MessageBuiltinTest : testing::Test, ServerLevel {
    MessageBuiltinTest() : ServerLevel(PROGRAM) {
        sv.protocolflags = 0;  // 16-bit coordinates: eight steps to the unit
        SZ_Clear(&sv.shared_datagram);
        // Slot 0 is a bot with room for data, which reads the replacement-delta extras.
        svclient_t* bot = &svs.clients[0];
        bot->active = 1;
        bot->reliable = {true, false, bot->reliable_data, CLIENT_RELIABLE_SIZE, 0};
        bot->unreliable = {true, false, bot->unreliable_data, CLIENT_UNRELIABLE_SIZE, 0};
        // The low four bits, 5, are the bottom colour that t_bottom reads; the upper four hold 3,
        // so mixing up the halves would show.
        bot->colors = 0x35;
    }
    // Passes the length explicitly, because messages contain zero bytes that would cut a C string
    // short.
    static std::string Bytes(const sizebuf_t& b) {
        return std::string(reinterpret_cast<const char*>(b.data), static_cast<size_t>(b.cursize));
    }
    std::string Text(const char* global) { return PR_GetString(Global(global)->i); }
};

// What a builtin of the engine's would have put into the multicast buffer.
void Prepare() {
    // Needed before each multicast, since sending empties this buffer.
    SZ_Clear(&sv.multicast_buffer);
    MSG_WriteByte(&sv.multicast_buffer, 7);
    MSG_WriteByte(&sv.multicast_buffer, 8);
}

TEST_F(MessageBuiltinTest, MulticastSendsByTypeAndAlwaysEmptiesTheBuffer) {
    Prepare();
    Call("t_all");
    EXPECT_EQ(Bytes(sv.shared_datagram), "\x07\x08");
    SZ_Clear(&sv.shared_datagram);
    // Neither call has a receiver: 9 is no known type, and type 6 goes to msg_entity, which is the
    // world and not a client. The buffer must be emptied all the same, or its bytes would be sent
    // along with the next message.
    for (const char* nobody : {"t_nobody", "t_one_world"}) {
        Prepare();
        Call(nobody);
        EXPECT_EQ(sv.shared_datagram.cursize, 0) << nobody;
        EXPECT_EQ(svs.clients[0].unreliable.cursize, 0) << nobody;
        EXPECT_EQ(sv.multicast_buffer.cursize, 0) << nobody;
    }
}

TEST_F(MessageBuiltinTest, TempEntitiesWriteTheirCodeAndFields) {
    // Coordinates are 16-bit eighths with the low byte first, so 1, 2, 3 become 08 00, 10 00, 18
    // 00. The lightning carries entity 3 as 03 00, then its start with x = 64 (40 00) and its end
    // with z = 128 (80 00). The strings are built with a length because of the zero bytes.
    struct Case {
        const char* function;
        std::string wire;
    } cases[] = {
        {"t_explosion2", std::string("\x17\x0c\x08\x00\x10\x00\x18\x00\x64\x08", 10)},
        {"t_lightning", std::string("\x17\x05\x03\x00\x40\x00\x00\x00\x00\x00\x00\x00\x00\x00\x80\x00", 16)},
    };
    while (sv.kcvm.num_edicts <= 3) ED_Alloc();  // entity 3 is in use
    for (const Case& c : cases) {
        SZ_Clear(&sv.shared_datagram);
        Call(c.function);
        EXPECT_EQ(Bytes(sv.shared_datagram), c.wire) << c.function;
    }
    // A gunshot goes by visibility, to each client that can see it; its count is not sent.
    Call("t_gunshot");
    EXPECT_EQ(Bytes(svs.clients[0].unreliable), std::string("\x17\x02\x08\x00\x10\x00\x18\x00", 8));
}

TEST_F(MessageBuiltinTest, ASpikeReachesTheRoomThatSeesItAndAnExplosionEveryRoom) {
    kit::Map map;
    map.textures.push_back(kit::FlatTexture("stone", 16, 16, 7));
    // Two closed rooms, one ending at x = -512 and the other starting at x = 512, with nothing
    // joining them, so neither is visible from the other.
    kit::AddRoom(map.world, {-1024, -256, 0}, {-512, 256, 192}, 16, "stone");
    kit::AddRoom(map.world, {512, -256, 0}, {1024, 256, 192}, 16, "stone");
    dir.Write("ux1/maps/apart.bsp", kit::BuildMap(map, kit::MapVariant::v29, "apart").bsp);
    svs.maxclients = 2;
    SV_SpawnServer("apart");
    // Set again after the spawn, because the bytes expected below rely on 16-bit coordinates.
    sv.protocolflags = 0;
    const float room_x[] = {-768, 768};
    for (int i = 0; i < 2; ++i) {
        svclient_t* client = &svs.clients[i];
        client->active = 1;
        client->unreliable = {true, false, client->unreliable_data, CLIENT_UNRELIABLE_SIZE, 0};
        float* origin = ED_Vector(client->edict, FIELD_ORIGIN);
        // One client stands in the middle of each room; the first shares its position with the
        // effects.
        origin[0] = room_x[i];
        origin[1] = 0;
        origin[2] = 64;
    }
    // -768 x 8 is -6144, or 0xE800, and 64 x 8 is 512, or 0x0200, each with the low byte first.
    const std::string at = std::string("\x00\xe8\x00\x00\x00\x02", 6);  // -768, 0, 64 in eighths
    // What goes to everyone is written once, into the datagram every client's message takes a copy of.
    const struct {
        const char* function;
        std::string near, far, everyone;
    } cases[] = {
        {"t_spike", std::string("\x17\x00", 2) + at, "", ""},
        {"t_explosion", "", "", "\x17\x03" + at},
    };
    for (const auto& c : cases) {
        SZ_Clear(&sv.shared_datagram);
        Call(c.function);
        EXPECT_EQ(Bytes(svs.clients[0].unreliable), c.near) << c.function;
        EXPECT_EQ(Bytes(svs.clients[1].unreliable), c.far) << c.function;
        EXPECT_EQ(Bytes(sv.shared_datagram), c.everyone) << c.function;
        // Both buffers are emptied so that the explosion is not compared with what the spike left
        // behind.
        SZ_Clear(&svs.clients[0].unreliable);
        SZ_Clear(&svs.clients[1].unreliable);
    }
}

TEST_F(MessageBuiltinTest, RainGoesOnlyToClientsThatReadIt) {
    Call("t_rain_much");
    EXPECT_EQ(svs.clients[0].unreliable.cursize, 0);  // no replacement deltas
    svs.clients[0].ext2_flags = 0x08;
    // The flag is set now, so the count alone stops this one: 0.5 is less than one whole particle.
    Call("t_rain_little");
    EXPECT_EQ(svs.clients[0].unreliable.cursize, 0);
    Call("t_rain_much");
    const std::string wire = Bytes(svs.clients[0].unreliable);
    // Two code bytes, nine coordinates of two bytes for low, high and velocity, a two-byte count
    // and one colour byte make 23, which puts the count at offset 20.
    ASSERT_EQ(wire.size(), 2 + 9 * 2 + 2 + 1u);
    EXPECT_EQ(wire.substr(0, 2), "\x17\x37");
    // 100000 does not fit into 16 bits; it is capped, where cutting off the high bits would have
    // sent 34464.
    EXPECT_EQ(wire.substr(20), "\xff\xff\x05");  // 65535 at most
}

TEST_F(MessageBuiltinTest, BloodIsAClassicParticleMessage) {
    Call("t_blood");
    const std::string wire = Bytes(sv.shared_datagram);
    // One code byte, six for the origin, three for the direction, then count and colour, so the
    // last two start at offset 10.
    ASSERT_EQ(wire.size(), 1 + 6 + 3 + 2u);
    EXPECT_EQ(wire[0], '\x12');
    EXPECT_EQ(wire.substr(10), "\x28\x49");  // count 2 x 20, colour 73
}

TEST_F(MessageBuiltinTest, InformationKeysOfTheWorldAndOfPlayers) {
    Call("t_version");
    EXPECT_EQ(Text("text"), "Halvern 1.13.0");
    Call("t_world_name");
    // A key the world does not have gives an empty string, not an error.
    EXPECT_EQ(Text("text"), "");
    Call("t_bottom");
    EXPECT_EQ(Global("result")->f, 5);
    Call("t_ip");
    EXPECT_EQ(Text("text"), "");  // a bot has no address
}

TEST_F(MessageBuiltinTest, BackBufferedAndCustomStatistics) {
    // Only the fill level matters: 1400 bytes still count as free and the 1401st tips the answer.
    svs.clients[0].reliable.cursize = 1400;
    Call("t_backbuffered");
    EXPECT_EQ(Global("result")->f, 0);
    svs.clients[0].reliable.cursize = 1401;
    Call("t_backbuffered");
    EXPECT_EQ(Global("result")->f, 1);

    // Of the four calls, the third adds statistic 40 with kind 2 and the fourth reuses that entry,
    // changing both its kind and its field.
    Call("t_stats");
    ASSERT_EQ(sv.num_custom_stats, 1);  // 256 and kind 1 are refused; 40 is replaced
    EXPECT_EQ(sv.custom_stats[0].index, 40);
    EXPECT_EQ(sv.custom_stats[0].kind, 8);
    // The entry keeps the field's offset, not a value.
    EXPECT_EQ(sv.custom_stats[0].field, ED_LookupFieldDef("morale")->ofs);
}

}  // namespace
