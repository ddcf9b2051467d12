/*
 * Builds server messages byte by byte and feeds them to a real client parser. The constructor
 * writes a one-room map to the scratch directory, starts the core on it and brings up the client.
 * StartMap then sends a server info through Parse and puts the client at the wanted sign-on stage.
 * Parse turns the engine's exceptions into text that a test can compare.
 */
#include "client_fixture.h"

#include <cstring>

#include "client/client_commands.h"
#include "client/server_messages.h"
#include "core/cvar.h"
#include "core/entity_state.h"
#include "core/errors.h"
#include "core/host_cvars.h"
#include "core/hunk.h"
#include "core/message.h"
#include "kit/map_builder.h"
#include "models/model_table.h"
#include "scene/client_state.h"

Wire& Wire::B(int value) {
    bytes.push_back(static_cast<uint8_t>(value));
    return *this;
}

// The low byte goes first: 0x1234 is written as 34 12. The masks let negative values through as
// two's complement.
Wire& Wire::S(int value) {
    return B(value & 0xFF).B((value >> 8) & 0xFF);
}

// The 64-bit parameter takes both unsigned 32-bit words and negative numbers; the low 32 bits are
// written.
Wire& Wire::L(int64_t value) {
    return S(static_cast<int>(value & 0xFFFF)).S(static_cast<int>((value >> 16) & 0xFFFF));
}

Wire& Wire::F(float value) {
    uint32_t word;
    // The float's bits are copied unchanged, so 1.0 goes out as 00 00 80 3F.
    std::memcpy(&word, &value, sizeof word);
    return L(word);
}

Wire& Wire::Str(const std::string& text) {
    bytes.insert(bytes.end(), text.begin(), text.end());
    return B(0);
}

Wire& Wire::Add(const Wire& other) {
    bytes.insert(bytes.end(), other.bytes.begin(), other.bytes.end());
    return *this;
}

ClientFixture::ClientFixture() {
    kit::Map map;
    map.textures.push_back(kit::FlatTexture("stone", 16, 16, 7));
    kit::AddRoom(map.world, {-128, -128, 0}, {128, 128, 128}, 16, "stone");
    map.lights.push_back({{0, 0, 64}, 300});
    map.entities.push_back({{{"classname", "info_player_start"}, {"origin", "0 0 24"}}});
    dir.Write("ux1/maps/box.bsp", kit::BuildMap(map, kit::MapVariant::v29, "box").bsp);
    dir.Write("ux1/default.cfg", "");
    core.StartFiles(dir.path.string());
    Cvar_RegisterVariable(&developer);
    Cvar_RegisterVariable(&max_edicts);
    Mod_Init();
    ES_InitNullState();
    CL_Init();
    // The mark is taken after the set-up above, so memory allocated by it lies below the level a
    // map is released to.
    host_hunklevel = Hunk_LowMark();
    cls.state = CONNSTATE_CONNECTED;
    // Reading the output here discards the start-up text, so tests see just their own.
    core.Output();
}

std::string ClientFixture::Parse(const Bytes& message) {
    // The message buffer points into this member, so the bytes stay valid after the call returns.
    received = message;
    net_message.data = received.data();
    net_message.maxsize = net_message.cursize = static_cast<int32_t>(received.size());
    try {
        CL_ParseServerMessage();
    } catch (const HostError& error) {
        return std::string("host: ") + error.what();
    } catch (const HostEndGame& error) {
        return std::string("end: ") + error.what();
    } catch (const SysError& error) {
        return std::string("fatal: ") + error.what();
    }
    return "";
}

Wire ClientFixture::ServerInfo(int protocol, uint32_t protocolflags, uint32_t extensions2,
                               const std::vector<std::string>& models, const std::vector<std::string>& sounds) {
    Wire w;
    w.B(11);
    // The optional fields depend on the arguments: the extension pair on a nonzero extensions2,
    // the flags on protocol 999, and the directory name on bit 0x20.
    if (extensions2) w.L(0x32555242).L(extensions2);
    w.L(protocol);
    if (protocol == 999) w.L(protocolflags);
    if (extensions2 & 0x20) w.Str("ux1");
    w.B(4).B(0).Str("The Box");
    for (const std::string& name : models) w.Str(name);
    // A lone zero byte reads as an empty name and ends the list.
    w.B(0);
    for (const std::string& name : sounds) w.Str(name);
    w.B(0);
    return w;
}

void ClientFixture::StartMap(int protocol, uint32_t protocolflags, uint32_t extensions2, int signon) {
    const std::string error = Parse(ServerInfo(protocol, protocolflags, extensions2).bytes);
    // A failed start throws, so that a test cannot carry on without a map.
    if (!error.empty()) throw std::runtime_error(error);
    cls.signon = signon;
    // Drops whatever the client queued in reply to the server info.
    SZ_Clear(&cls.message);
    core.Output();
}
