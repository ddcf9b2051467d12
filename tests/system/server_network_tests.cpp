// A dedicated server answering a scripted UDP peer on 127.0.0.1: connection requests, the first steps of the
// sign-on, text queries, the remote console, and packets that are nothing of the sort.
#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "halvern_process.h"
#include "kit/script_compiler.h"
#include "start_map.h"
#include "support/scratch_dir.h"

using testing::HasSubstr;

namespace {

using Bytes = std::vector<uint8_t>;

const std::string empty_wad("WAD2\0\0\0\0\x0c\0\0\0", 12);

constexpr const char* PROGRAM = R"(
func void SetNewParms() { }
func void SetChangeParms() { }
func void ClientConnect() { }
func void ClientDisconnect() { }
func void PutClientInServer() { }
func void PlayerPreThink() { }
func void PlayerPostThink() { }
func void StartFrame() { }
func void worldspawn() { }
)";

// One UDP socket of the test, bound to a port of its own on 127.0.0.1.
struct Peer {
    Peer() {
        fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in own{};
        own.sin_family = AF_INET;
        own.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&own), sizeof own);
    }
    ~Peer() { close(fd); }

    void Send(int port, const Bytes& bytes) const {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<uint16_t>(port));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }
    // The next packet within the time, or nothing.
    Bytes Receive(int milliseconds = 2000) const {
        pollfd p = {fd, POLLIN, 0};
        if (poll(&p, 1, milliseconds) <= 0) return {};
        uint8_t buffer[65536];
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        return n > 0 ? Bytes(buffer, buffer + n) : Bytes{};
    }

    int fd;
};

Bytes Control(const Bytes& body) {
    const size_t length = body.size() + 4;
    Bytes packet = {0x80, 0x00, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)};
    packet.insert(packet.end(), body.begin(), body.end());
    return packet;
}

Bytes ConnectRequest(uint8_t version) {
    return Control({0x01, 'K', 'O', 'R', 'V', 'A', 0, version});
}

Bytes Port(int port) {
    return {static_cast<uint8_t>(port), static_cast<uint8_t>(port >> 8), 0, 0};
}

Bytes Concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes Text(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

bool Contains(const Bytes& whole, const Bytes& part) {
    return std::search(whole.begin(), whole.end(), part.begin(), part.end()) != whole.end();
}

// A client of the datagram transport, as far as a sign-on needs one: reliable messages in fragments, each
// acknowledged, and unreliable messages kept in arrival order.
struct DatagramClient : Peer {
    explicit DatagramClient(int server_port) : port(server_port) {}

    void SendReliable(const Bytes& message) {
        const size_t length = message.size() + 8;
        const uint32_t sequence = send_sequence++;
        Bytes packet = {0x00, 0x09, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)};
        for (int shift = 24; shift >= 0; shift -= 8) packet.push_back(static_cast<uint8_t>(sequence >> shift));
        Send(port, Concat(packet, message));
    }
    void SendCommand(const std::string& line) { SendReliable(Concat({0x04}, Concat(Text(line), {0}))); }

    // Reads until a reliable message ends with `tail` or the time runs out; true when one did.
    bool WaitForReliable(const Bytes& tail, int milliseconds = 5000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (std::chrono::steady_clock::now() < end) {
            const Bytes packet = Receive(100);
            if (packet.size() < 8) continue;
            const Bytes body(packet.begin() + 8, packet.end());
            if (packet[1] & 0x10) {
                unreliable.push_back(body);
            } else if (packet[1] & 0x01) {
                Send(port, {0x00, 0x02, 0x00, 0x08, packet[4], packet[5], packet[6], packet[7]});
                if (packet[4] != (expected >> 24 & 0xFF) || packet[5] != (expected >> 16 & 0xFF) ||
                    packet[6] != (expected >> 8 & 0xFF) || packet[7] != (expected & 0xFF))
                    continue;  // a repeat of a fragment already taken
                ++expected;
                assembling = Concat(assembling, body);
                if (!(packet[1] & 0x08)) continue;
                const bool done = assembling.size() >= tail.size() &&
                                  Bytes(assembling.end() - static_cast<long>(tail.size()), assembling.end()) == tail;
                reliable.push_back(assembling);
                assembling.clear();
                if (done) return true;
            }
        }
        return false;
    }

    int port;
    uint32_t send_sequence = 0;
    uint32_t expected = 0;
    Bytes assembling;
    std::vector<Bytes> reliable;
    std::vector<Bytes> unreliable;
};

struct ServerNetworkTest : testing::Test {
    void StartServer(std::vector<std::string> arguments = {}, const char* slots = nullptr) {
        game.Write("ux1/gfx.wad", empty_wad);
        WriteStartMap(game);
        game.Write("ux1/progs.dat", kit::ProgsFromScript(PROGRAM));
        port = FreeUdpPort();
        std::vector<std::string> all = {"-dedicated"};
        if (slots) all.push_back(slots);
        all.insert(all.end(), {"-port", std::to_string(port), "+developer", "1"});
        all.insert(all.end(), arguments.begin(), arguments.end());
        server = StartHalvern(game.path, all);
        ASSERT_TRUE(WaitForOutput(server, "Server spawned.\n")) << server.text;
    }
    void TearDown() override {
        if (server.pid <= 0) return;
        SendInput(server, "quit\n");
        EXPECT_EQ(WaitForExit(server), 0) << server.text;
    }

    ScratchDir game;
    runninghalvern_t server;
    int port = 0;
};

TEST_F(ServerNetworkTest, ConnectionRequestsAreAcceptedOnceAndRefusedWithAReason) {
    StartServer({}, "1");
    Peer first;
    const Bytes accept = Concat({0x80, 0x00, 0x00, 0x09, 0x81}, Port(port));
    first.Send(port, ConnectRequest(3));
    EXPECT_EQ(first.Receive(), accept);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    first.Send(port, ConnectRequest(3));
    // The repeat is accepted again; among the reliable data of the new connection there is the same acceptance.
    Bytes reply;
    for (int i = 0; i < 5 && reply != accept; ++i) reply = first.Receive();
    EXPECT_EQ(reply, accept);

    Peer old_client;
    old_client.Send(port, ConnectRequest(2));
    EXPECT_EQ(old_client.Receive(), Control(Concat({0x82}, Concat(Text("Incompatible version.\n"), {0}))));

    Peer second;
    second.Send(port, ConnectRequest(3));
    EXPECT_EQ(second.Receive(), Control(Concat({0x82}, Concat(Text("Server is full.\n"), {0}))));

    ASSERT_TRUE(SendInput(server, "echo checked\n"));
    ASSERT_TRUE(WaitForOutput(server, "checked"));
    size_t connections = 0;
    for (size_t at = server.text.find(" connected\n"); at != std::string::npos;
         at = server.text.find(" connected\n", at + 1))
        ++connections;
    EXPECT_EQ(connections, 1u) << server.text;
}

// The sign-on starts with the extension question, and the answer brings the server information.
TEST_F(ServerNetworkTest, ARemoteClientIsAskedForItsExtensionsThenGetsTheServerInformation) {
    StartServer();
    Peer client;
    client.Send(port, ConnectRequest(3));
    ASSERT_EQ(client.Receive().size(), 9u);

    const Bytes question = client.Receive();
    ASSERT_GE(question.size(), 8u);
    EXPECT_EQ(question[1] & 0x09, 0x09) << "a reliable message in one fragment";
    EXPECT_EQ(Bytes(question.begin() + 8, question.end()), Concat(Text("\tcmd pext\n"), {0}));
    const Bytes ack = {0x00, 0x02, 0x00, 0x08, question[4], question[5], question[6], question[7]};
    client.Send(port, ack);

    const Bytes answer = Concat({0x04}, Concat(Text("pext 844452418 8"), {0}));
    const size_t length = answer.size() + 8;
    Bytes packet = {0x00, 0x09, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length), 0, 0, 0, 0};
    client.Send(port, Concat(packet, answer));

    Bytes info;
    for (int i = 0; i < 10; ++i) {
        const Bytes got = client.Receive();
        if (got.size() < 8) break;
        if ((got[1] & 0x01) == 0) continue;  // an acknowledgement of the answer
        info = Concat(info, Bytes(got.begin() + 8, got.end()));
        client.Send(port, {0x00, 0x02, 0x00, 0x08, got[4], got[5], got[6], got[7]});
        if (got[1] & 0x08) break;
    }
    EXPECT_TRUE(Contains(info, Text("Halvern 1.13.0 Server ("))) << server.text;
    EXPECT_TRUE(Contains(info, {11, 'B', 'R', 'U', '2', 0x08, 0, 0, 0, 0xE7, 0x03, 0, 0}));
    ASSERT_GE(info.size(), 2u);
    EXPECT_EQ(Bytes(info.end() - 2, info.end()), Bytes({25, 1}));
}

TEST_F(ServerNetworkTest, TextQueriesAreAnsweredOnlyByAPublicServer) {
    StartServer();
    Peer peer;
    const Bytes query = Concat({0xFF, 0xFF, 0xFF, 0xFF}, Text("getinfo abc"));
    peer.Send(port, query);
    EXPECT_TRUE(peer.Receive(700).empty());

    ASSERT_TRUE(SendInput(server, "sv_public 1\necho public\n"));
    ASSERT_TRUE(WaitForOutput(server, "public"));
    peer.Send(port, query);
    const Bytes reply = peer.Receive();
    const std::string text(reply.begin(), reply.end());
    EXPECT_EQ(text.substr(0, 17), std::string("\xFF\xFF\xFF\xFFinfoResponse\n"));
    EXPECT_THAT(text, HasSubstr("\\mapname\\start"));
    EXPECT_THAT(text, HasSubstr("\\sv_maxclients\\8"));
    EXPECT_EQ(text.substr(text.size() - 14), "\\challenge\\abc");
}

TEST_F(ServerNetworkTest, TheRemoteConsoleRunsOnlyWithThePassword) {
    StartServer({"+rcon_password", "secret"});
    Peer admin;
    const auto rcon = [](const std::string& password, const std::string& command) {
        return Control(Concat({0x05}, Concat(Text(password), Concat({0}, Concat(Text(command), {0})))));
    };
    admin.Send(port, rcon("guess", "echo ran"));
    EXPECT_EQ(admin.Receive(), Control(Concat({0x86}, Concat(Text("Your password is just WRONG dude."), {0}))));
    admin.Send(port, rcon("please", "echo ran"));
    EXPECT_EQ(admin.Receive(), Control(Concat({0x86}, Concat(Text("Good manners, wrong password."), {0}))));

    admin.Send(port, rcon("secret", "echo hello from afar"));
    const Bytes reply = admin.Receive();
    ASSERT_GE(reply.size(), 5u);
    EXPECT_EQ(reply[4], 0x86);
    EXPECT_TRUE(Contains(reply, Text("hello from afar")));
    EXPECT_TRUE(WaitForOutput(server, "hello from afar"));
    EXPECT_EQ(server.text.find("ran\n"), std::string::npos);

    admin.Send(port, rcon("secret", "status"));
    const Bytes status = admin.Receive();
    ASSERT_GE(status.size(), 5u);
    EXPECT_EQ(status[4], 0x86);
    EXPECT_TRUE(Contains(status, Text("host:    UNNAMED\n")));
    EXPECT_TRUE(admin.Receive(300).empty()) << "the whole text in one reply";

    // A level change runs after the tick, with no script instance active.
    admin.Send(port, rcon("secret", "changelevel start"));
    admin.Send(port, rcon("secret", "echo after the change"));
    ASSERT_TRUE(WaitForOutput(server, "after the change")) << server.text;
    const size_t first = server.text.find("SpawnServer: start");
    EXPECT_NE(server.text.find("SpawnServer: start", first + 1), std::string::npos) << server.text;
}

// Both clients' acknowledgements reach their own connections while the server waits on the shared listen socket,
// so both follow the new level and none of their packets is taken for a stranger's.
TEST_F(ServerNetworkTest, TwoRemoteClientsFollowARemoteLevelChange) {
    StartServer({"+rcon_password", "secret", "+sv_protocol", "15-"});
    DatagramClient clients[2] = {DatagramClient(port), DatagramClient(port)};
    // Each client in turn, a little at a time, so that neither keeps the other's acknowledgements waiting.
    const auto both_receive = [&clients](const Bytes& tail) {
        bool done[2] = {false, false};
        for (int round = 0; round < 100 && !(done[0] && done[1]); ++round)
            for (int i = 0; i < 2; ++i) done[i] = done[i] || clients[i].WaitForReliable(tail, 100);
        return done[0] && done[1];
    };
    for (DatagramClient& client : clients) {
        client.Send(port, ConnectRequest(3));
        ASSERT_EQ(client.Receive().size(), 9u);
    }
    ASSERT_TRUE(both_receive({25, 1})) << server.text;
    const struct {
        const char* command;
        Bytes stage;
    } steps[] = {{"prespawn", {25, 2}}, {"spawn", {25, 3}}};
    for (const auto& step : steps) {
        for (DatagramClient& client : clients) client.SendCommand(step.command);
        ASSERT_TRUE(both_receive(step.stage)) << server.text;
    }
    for (DatagramClient& client : clients) client.SendCommand("begin");

    Peer admin;
    admin.Send(port,
               Control(Concat({0x05}, Concat(Text("secret"), Concat({0}, Concat(Text("changelevel start"), {0}))))));
    EXPECT_TRUE(both_receive({25, 1})) << server.text;
    for (const DatagramClient& client : clients) {
        bool told = false;
        for (const Bytes& message : client.reliable) told = told || Contains(message, Concat({9}, Text("reconnect\n")));
        EXPECT_TRUE(told);
    }
    ASSERT_TRUE(SendInput(server, "echo checked\n"));
    ASSERT_TRUE(WaitForOutput(server, "checked"));
    EXPECT_EQ(server.text.find("Stray/Forged"), std::string::npos) << server.text;
}

// With the variable set and UDP off, the server listens through the IPX layer only: socket number n on UDP port
// n XOR 0x4000, every datagram behind a four-byte prefix that starts at zero for a new handle.
TEST_F(ServerNetworkTest, WithTheIpxVariableAServerAnswersOverTheIpxLayerAlone) {
    game.Write("ux1/gfx.wad", empty_wad);
    WriteStartMap(game);
    game.Write("ux1/progs.dat", kit::ProgsFromScript(PROGRAM));
    const int udp_port = FreeUdpPort();
    const int socket_number = udp_port ^ 0x4000;
    server =
        StartHalvern(game.path, {"-dedicated", "-noudp", "-port", std::to_string(socket_number), "+developer", "1"},
                     {"HALVERN_IPX=1"});
    ASSERT_TRUE(WaitForOutput(server, "Server spawned.\n")) << server.text;

    Peer client;
    client.Send(udp_port, Concat({0, 0, 0, 0}, ConnectRequest(3)));
    const Bytes accepted = client.Receive();
    ASSERT_EQ(accepted.size(), 13u) << server.text;
    EXPECT_EQ(Bytes(accepted.begin(), accepted.begin() + 4), Bytes({0, 0, 0, 0}));
    EXPECT_EQ(Bytes(accepted.begin() + 4, accepted.end()), Concat({0x80, 0x00, 0x00, 0x09, 0x81}, Port(socket_number)));
}

// Packets of every shape reach the listen socket; the server goes on and still accepts a client.
TEST_F(ServerNetworkTest, GarbageOnTheListenSocketHarmsNothing) {
    StartServer();
    Peer stranger;
    std::mt19937 random(5);
    const Bytes heads[] = {{0x80, 0x00},
                           {0x80, 0x00, 0x00, 0x05, 0x01},
                           {0xFF, 0xFF, 0xFF, 0xFF},
                           {0x00, 0x01, 0x00, 0x08},
                           {0x00, 0x09, 0xFF, 0xFF, 0, 0, 0, 0}};
    for (int i = 0; i < 300; ++i) {
        Bytes packet = heads[i % 5];
        const size_t extra = random() % 200;
        for (size_t k = 0; k < extra; ++k) packet.push_back(static_cast<uint8_t>(random()));
        stranger.Send(port, packet);
    }
    stranger.Send(port, Bytes(60000, 0x41));
    // The flood may fill the socket's queue for a moment; a request is asked again, as clients do.
    Peer client;
    Bytes accepted;
    for (int attempt = 0; attempt < 3 && accepted.empty(); ++attempt) {
        client.Send(port, ConnectRequest(3));
        accepted = client.Receive(1000);
    }
    EXPECT_EQ(accepted.size(), 9u);
    ASSERT_TRUE(SendInput(server, "echo still here\n"));
    EXPECT_TRUE(WaitForOutput(server, "still here")) << server.text;
}

// Signs a client on to the default protocol with extensions: to sign-on stage 1, or into the game.
void SignOn(DatagramClient& client, bool into_the_game) {
    client.Send(client.port, ConnectRequest(3));
    ASSERT_EQ(client.Receive().size(), 9u);
    ASSERT_TRUE(client.WaitForReliable(Concat(Text("\tcmd pext\n"), {0})));
    client.SendCommand("pext 844452418 40");
    ASSERT_TRUE(client.WaitForReliable({25, 1}));
    if (!into_the_game) return;
    client.SendCommand("prespawn");
    ASSERT_TRUE(client.WaitForReliable({25, 2}));
    client.SendCommand("spawn");
    ASSERT_TRUE(client.WaitForReliable({25, 3}));
    client.SendCommand("begin");
}

// Sends the messages in unreliable datagrams as full as they go, paced so that the socket's queue keeps them.
void SendUnreliable(DatagramClient& client, const std::vector<Bytes>& messages, uint32_t* sequence) {
    Bytes body;
    int sent = 0;
    const auto flush = [&] {
        if (body.empty()) return;
        const size_t length = body.size() + 8;
        Bytes packet = {0x00, 0x10, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)};
        for (int shift = 24; shift >= 0; shift -= 8) packet.push_back(static_cast<uint8_t>(*sequence >> shift));
        ++*sequence;
        client.Send(client.port, Concat(packet, body));
        body.clear();
        if (++sent % 8 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    };
    for (const Bytes& message : messages) {
        if (body.size() + message.size() > 1300) flush();
        body = Concat(body, message);
    }
    flush();
}

// Takes what the server printed so far, so that a full pipe never holds its frames up.
void Drain(runninghalvern_t& run) {
    char buffer[65536];
    for (pollfd p = {run.output, POLLIN, 0}; poll(&p, 1, 0) > 0 && (p.revents & POLLIN);) {
        const ssize_t n = read(run.output, buffer, sizeof buffer);
        if (n <= 0) return;
        run.text.append(buffer, static_cast<size_t>(n));
    }
}

// Reads the client's messages for a while, printing kept from piling up; the datagrams that arrived.
size_t DatagramsWithin(DatagramClient& client, runninghalvern_t& server, int milliseconds) {
    client.unreliable.clear();
    for (int waited = 0; waited < milliseconds; waited += 50) {
        client.WaitForReliable({0xFF, 0xFF}, 50);
        Drain(server);
    }
    return client.unreliable.size();
}

std::vector<Bytes> Commands(const std::string& line, int count) {
    return std::vector<Bytes>(static_cast<size_t>(count), Concat({0x04}, Concat(Text(line), {0})));
}

// One client sends what a broken or hostile client could: the server keeps ticking and the other client plays on.
TEST_F(ServerNetworkTest, AFloodFromOneClientLeavesTheOtherConnected) {
    StartServer();
    DatagramClient player(port);
    SignOn(player, true);
    DatagramClient flooder(port);
    SignOn(flooder, false);

    uint32_t sequence = 1;
    SendUnreliable(flooder, Commands("begin", 1), &sequence);  // before its spawn: ignored
    flooder.SendCommand("prespawn");
    ASSERT_TRUE(flooder.WaitForReliable({25, 2}));
    const std::vector<std::vector<Bytes>> floods = {
        Commands("spawn", 9000),
        Commands("begin", 1),
        Commands("name " + std::string(200, 'n'), 2000),
        Commands("say " + std::string(200, 's'), 300),
        {{50, 0xFF, 0xFF, 0xFF, 0x7F}, {50, 0xFF, 0xFF, 0xFF, 0x7F}},
    };
    for (const std::vector<Bytes>& flood : floods) {
        SendUnreliable(flooder, flood, &sequence);
        Drain(server);
    }
    // The player hears the server's ticks while the flooder is neither read nor acknowledged any more.
    EXPECT_GT(DatagramsWithin(player, server, 1500), 10u);
    ASSERT_TRUE(SendInput(server, "status\n"));
    EXPECT_TRUE(WaitForOutput(server, "players: 2 active")) << server.text;
    EXPECT_THAT(server.text, HasSubstr("Spawn not valid -- already spawned\n"));
    EXPECT_GT(DatagramsWithin(player, server, 500), 3u) << "the server stopped ticking";
}

}  // namespace

namespace {

// The whole sign-on over UDP on every protocol, with and without extensions, up to the first datagrams.
TEST(ServerSignon, ARemoteClientSignsOnOnEveryProtocolAndGetsUpdates) {
    const struct {
        const char* protocol;
        unsigned ext2;
        bool deltas;  // entities as replacement deltas, else after svc_time as classic updates
        Bytes yaw90;  // the move's angles: bytes, or 16 bits each
    } cases[] = {
        {"15-", 0, false, {0, 64, 0}},
        {"666-", 0, false, {0, 0, 0, 0x40, 0, 0}},
        {"999-", 0, false, {0, 0, 0, 0x40, 0, 0}},
        {"999+", 0x28, true, {0, 0, 0, 0x40, 0, 0}},
        {"15+", 0x08, true, {0, 64, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.protocol);
        ScratchDir game;
        game.Write("ux1/gfx.wad", empty_wad);
        WriteStartMap(game);
        game.Write("ux1/progs.dat", kit::ProgsFromScript(PROGRAM));
        const int port = FreeUdpPort();
        runninghalvern_t server = StartHalvern(
            game.path, {"-dedicated", "-port", std::to_string(port), "+developer", "1", "+sv_protocol", c.protocol});
        ASSERT_TRUE(WaitForOutput(server, "Server spawned.\n")) << server.text;

        DatagramClient client(port);
        client.Send(port, ConnectRequest(3));
        ASSERT_EQ(client.Receive().size(), 9u);
        if (c.protocol[std::string(c.protocol).size() - 1] == '+') {
            ASSERT_TRUE(client.WaitForReliable(Concat(Text("\tcmd pext\n"), {0})));
            client.SendCommand("pext 844452418 " + std::to_string(c.ext2));
        }
        EXPECT_TRUE(client.WaitForReliable({25, 1})) << server.text;
        client.SendCommand("prespawn");
        EXPECT_TRUE(client.WaitForReliable({25, 2})) << server.text;
        client.SendCommand("spawn");
        EXPECT_TRUE(client.WaitForReliable({25, 3})) << server.text;
        client.SendCommand("begin");
        client.WaitForReliable({0xFF, 0xFF}, 600);  // the datagrams of the next ticks
        bool updated = false;
        for (const Bytes& datagram : client.unreliable)
            updated = updated || (c.deltas ? Contains(datagram, {86}) : datagram.size() > 5 && datagram[0] == 7);
        EXPECT_TRUE(updated) << client.unreliable.size();

        // A move that looks east turns the player's view.
        Bytes move = {0x03};
        if (c.ext2 & 0x20) move = Concat(move, {1, 0});  // its sequence
        move = Concat(move, {0, 0, 0x80, 0x3F});         // the client's time, 1.0
        move = Concat(Concat(move, c.yaw90), {0, 0, 0, 0, 0, 0, 0, 0});
        const size_t length = move.size() + 8;
        client.Send(port, Concat({0x00, 0x10, 0x00, static_cast<uint8_t>(length), 0, 0, 0, 0}, move));
        client.WaitForReliable({0xFF, 0xFF}, 300);
        ASSERT_TRUE(SendInput(server, "edict 1\n"));
        ASSERT_TRUE(WaitForOutput(server, "\nv_angle ")) << server.text;
        ASSERT_TRUE(WaitForOutput(server, "'\n", 5));
        const size_t at = server.text.find("\nv_angle ") + 1;
        const std::string line = server.text.substr(at, server.text.find('\n', at) - at);
        float pitch = -1, yaw = -1, roll = -1;
        ASSERT_EQ(std::sscanf(line.c_str(), "v_angle '%f %f %f'", &pitch, &yaw, &roll), 3) << line;
        EXPECT_EQ(yaw, 90) << line;

        SendInput(server, "quit\n");
        EXPECT_EQ(WaitForExit(server), 0) << server.text;
    }
}

}  // namespace
