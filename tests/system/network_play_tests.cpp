// Network play between the real programs: a dedicated server and two clients over UDP, each client under an X
// server of its own with the software driver and the validation layer, driven by key presses on its bindings; once
// through a relay that loses, repeats and reorders datagrams; and a server and a client that meet over the IPX
// layer inside a private network.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <linux/if_packet.h>
#include <net/ethernet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "halvern_process.h"
#include "kit/map_builder.h"
#include "render/vulkan_harness.h"
#include "support/scratch_dir.h"

namespace {

using Bytes = std::vector<uint8_t>;

std::filesystem::path SampleGame() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "sample";
}

std::filesystem::path LayerPin() {
    return SampleGame().parent_path() / "tests/halvern_layer_pin.so";
}

// One long room: the first deathmatch point faces east down its length at the second, which faces west, so that
// the first player to join has the second in the line of fire.
kit::Bytes DuelMap() {
    kit::Map map;
    map.textures.push_back(kit::FlatTexture("stone", 16, 16, 7));
    kit::AddRoom(map.world, {-320, -96, 0}, {320, 96, 160}, 16, "stone");
    map.lights.push_back({{0, 0, 128}, 500});
    map.entities.push_back({{{"classname", "info_player_start"}, {"origin", "0 0 24"}}});
    map.entities.push_back({{{"classname", "info_player_deathmatch"}, {"origin", "-192 0 24"}, {"angle", "0"}}});
    map.entities.push_back({{{"classname", "info_player_deathmatch"}, {"origin", "192 0 24"}, {"angle", "180"}}});
    return kit::BuildMap(map, kit::MapVariant::v29, "duel").bsp;
}

// An X server of the test's own. It picks a display that no other X server holds and says which, so that tests
// running side by side never meet on one.
struct XServer {
    XServer() {
        int ready[2];
        if (pipe(ready) != 0) throw std::runtime_error("pipe failed");
        pid = fork();
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            close(ready[0]);
            const std::string fd = std::to_string(ready[1]);
            // Only the abstract socket, as the Vulkan harness's server: no socket file that another namespace's
            // server of the same number could take.
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                   "-nolisten", "unix", nullptr);
            _exit(127);
        }
        close(ready[1]);
        std::string number;
        char c;
        pollfd p = {ready[0], POLLIN, 0};
        while (poll(&p, 1, 20000) > 0 && read(ready[0], &c, 1) == 1 && c != '\n') number += c;
        close(ready[0]);
        if (number.empty()) throw std::runtime_error("Xvfb did not start");
        display = ":" + number;
    }
    ~XServer() {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }

    pid_t pid = -1;
    std::string display;
};

// Presses and lets go of a key in the window under the pointer of that display.
void Press(const std::string& display, const std::string& key) {
    const std::string command =
        "DISPLAY=" + display + " xdotool mousemove 640 512 && DISPLAY=" + display + " xdotool key " + key;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// Reads what every program has printed, so that none blocks on a full pipe, until `which` has printed `wanted`
// past `from`. False when it does not within the time or its output ends.
bool Await(std::vector<runninghalvern_t*> all, runninghalvern_t& which, size_t from, const std::string& wanted,
           int timeout_seconds = 120) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
    while (which.text.find(wanted, from) == std::string::npos) {
        if (which.output < 0 || std::chrono::steady_clock::now() >= deadline) return false;
        std::vector<pollfd> streams;
        for (runninghalvern_t* run : all)
            if (run->output >= 0) streams.push_back({run->output, POLLIN, 0});
        if (poll(streams.data(), streams.size(), 100) <= 0) continue;
        for (runninghalvern_t* run : all) {
            if (run->output < 0) continue;
            pollfd p = {run->output, POLLIN, 0};
            if (poll(&p, 1, 0) <= 0) continue;
            char buffer[8192];
            const ssize_t n = read(run->output, buffer, sizeof buffer);
            if (n > 0) {
                run->text.append(buffer, static_cast<size_t>(n));
            } else {
                close(run->output);
                run->output = -1;
            }
        }
    }
    return true;
}

// Reads every program's output until `which` has closed its own, then waits for it to end: the exit code, 128 and
// the number of the signal that ended it, or -1 when it is still running at the deadline (it is killed then).
int AwaitExit(std::vector<runninghalvern_t*> all, runninghalvern_t& which, int timeout_seconds = 60) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
    Await(all, which, 0, std::string(1, '\0'), timeout_seconds);  // no program prints a zero byte
    if (which.input >= 0) close(which.input);
    which.input = -1;
    int status = 0;
    while (waitpid(which.pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(which.pid, SIGKILL);
            waitpid(which.pid, &status, 0);
            which.pid = -1;
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    which.pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Ends a program that a failed step left running.
void EndIfRunning(runninghalvern_t& run) {
    if (run.pid <= 0) return;
    kill(run.pid, SIGKILL);
    waitpid(run.pid, nullptr, 0);
    run.pid = -1;
    for (int* fd : {&run.input, &run.output}) {
        if (*fd >= 0) close(*fd);
        *fd = -1;
    }
}

const char* const lsan_suppressions =
    "leak:libvulkan_lvp.so\nleak:libVkLayer_khronos_validation.so\nleak:libdbus-1.so\nleak:libLLVM\n";

// A copy of the sample game with the duel map, the bindings the test presses, and a display of its own; the
// validation layer's messages go to the player's own log.
struct Player {
    Player(const std::filesystem::path& root, const std::string& player_name, std::string x_display)
        : name(player_name), display(std::move(x_display)), game(root / player_name) {
        std::filesystem::copy(SampleGame(), game, std::filesystem::copy_options::recursive);
        Write("ux1/maps/duel.bsp", DuelMap());
        Write("ux1/play.cfg", "name " + name +
                                  "\n"
                                  "bind F5 \"entities; echo listed\"\n"
                                  "alias fire +attack\n"
                                  "bind F6 fire\n"
                                  "bind F7 -attack\n"
                                  "bind F8 \"say hello from " +
                                  name +
                                  "\"\n"
                                  "bind F11 \"quit\"\n");
        Write("lsan.supp", lsan_suppressions);
        Write("vk_layer_settings.txt",
              "khronos_validation.debug_action = VK_DBG_LAYER_ACTION_LOG_MSG\n"
              "khronos_validation.report_flags = error,warn\n"
              "khronos_validation.log_filename = " +
                  (game / "validation.log").string() +
                  "\n"
                  "khronos_validation.enables = VK_VALIDATION_FEATURE_ENABLE_SYNCHRONIZATION_VALIDATION_EXT\n");
        Write("validation.log", "");
    }
    ~Player() { EndIfRunning(run); }

    void Write(const std::string& file, std::string_view text) const {
        std::filesystem::create_directories((game / file).parent_path());
        std::ofstream(game / file, std::ios::binary) << text;
    }
    void Write(const std::string& file, const kit::Bytes& bytes) const {
        Write(file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    std::string ValidationLog() const {
        std::ifstream in(game / "validation.log");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    void Start(std::vector<std::string> arguments, std::vector<std::string> environment = {}) {
        arguments.insert(arguments.begin(), {"-basedir", game.string(), "-width", "320", "-height", "240", "-window",
                                             "-nosound", "+developer", "1", "+exec", "play.cfg"});
        environment.insert(environment.end(), {"DISPLAY=" + display, "VK_LAYER_SETTINGS_PATH=" + game.string(),
                                               "LD_PRELOAD=libvulkan_lvp.so libdbus-1.so.3 " + LayerPin().string(),
                                               "ASAN_OPTIONS=verify_asan_link_order=0",
                                               "LSAN_OPTIONS=suppressions=" + (game / "lsan.supp").string()});
        run = StartHalvern(game, arguments, environment);
    }

    void Press(const std::string& key) const { ::Press(display, key); }

    std::string name;
    std::string display;
    std::filesystem::path game;
    runninghalvern_t run;
};

// The dedicated server: a copy of the sample game with the duel map.
struct Server {
    explicit Server(const std::filesystem::path& root) : game(root / "server") {
        std::filesystem::copy(SampleGame(), game, std::filesystem::copy_options::recursive);
        const kit::Bytes map = DuelMap();
        std::filesystem::create_directories(game / "ux1/maps");
        std::ofstream(game / "ux1/maps/duel.bsp", std::ios::binary)
            .write(reinterpret_cast<const char*>(map.data()), static_cast<std::streamsize>(map.size()));
        std::ofstream(game / "lsan.supp") << lsan_suppressions;
    }
    ~Server() { EndIfRunning(run); }

    void Start(std::vector<std::string> arguments, std::vector<std::string> environment = {}) {
        arguments.insert(arguments.begin(), {"-dedicated", "-basedir", game.string(), "+developer", "1"});
        environment.insert(environment.end(), {"ASAN_OPTIONS=verify_asan_link_order=0",
                                               "LSAN_OPTIONS=suppressions=" + (game / "lsan.supp").string()});
        run = StartHalvern(game, arguments, environment);
    }

    std::filesystem::path game;
    runninghalvern_t run;
};

sockaddr_in Address(const char* ip, int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, ip, &address.sin_addr);
    return address;
}

int BoundSocket(const sockaddr_in& address) {
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        throw std::runtime_error(std::string("relay socket: ") + std::strerror(errno));
    return fd;
}

// Stands between the clients and the server: what a client sends to the relay goes on to the server from a socket
// kept for that client, and the server's answers come back from the relay's own address. Until the server has
// accepted a client everything passes; after that a generator with a fixed seed drops one datagram in five, sends
// one in ten twice and holds one in ten back until the next has gone.
struct LossyRelay {
    LossyRelay(const char* ip, int port, int server_port_number)
        : listener(BoundSocket(Address(ip, port))), server(Address("127.0.0.1", server_port_number)) {
        worker = std::thread([this] { Run(); });
    }
    ~LossyRelay() {
        stopping = true;
        worker.join();
        for (auto& [key, route] : routes) close(route.upstream);
        close(listener);
    }

    struct held_t {
        Bytes bytes;
        bool waiting = false;
    };
    struct route_t {
        sockaddr_in client{};
        int upstream = -1;
        bool accepted = false;
        held_t to_server, to_client;
    };

    void Run() {
        while (!stopping) {
            std::vector<pollfd> fds = {{listener, POLLIN, 0}};
            for (auto& [key, route] : routes) fds.push_back({route.upstream, POLLIN, 0});
            if (poll(fds.data(), fds.size(), 20) <= 0) {
                ReleaseHeld();
                continue;
            }
            uint8_t buffer[65536];
            sockaddr_in from{};
            socklen_t length = sizeof from;
            for (ssize_t n;
                 (n = recvfrom(listener, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length)) > 0;
                 length = sizeof from) {
                route_t& route = RouteOf(from);
                Pass(route, route.to_server, route.upstream, server, Bytes(buffer, buffer + n));
            }
            for (auto& [key, route] : routes) {
                for (ssize_t n; (n = recv(route.upstream, buffer, sizeof buffer, 0)) > 0;) {
                    const Bytes bytes(buffer, buffer + n);
                    const bool accept = n >= 5 && bytes[0] == 0x80 && bytes[4] == 0x81;
                    Pass(route, route.to_client, listener, route.client, bytes);
                    if (accept) route.accepted = true;
                }
            }
        }
    }

    route_t& RouteOf(const sockaddr_in& client) {
        const uint64_t key = uint64_t{client.sin_addr.s_addr} << 16 | client.sin_port;
        auto found = routes.find(key);
        if (found != routes.end()) return found->second;
        route_t& route = routes[key];
        route.client = client;
        route.upstream = BoundSocket(Address("127.0.0.1", 0));
        return route;
    }

    void Send(int fd, const sockaddr_in& to, const Bytes& bytes) {
        sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }

    void Pass(route_t& route, held_t& held, int fd, const sockaddr_in& to, const Bytes& bytes) {
        if (!route.accepted) return Send(fd, to, bytes);
        const unsigned chance = chances() % 10;
        if (chance < 2) {
            ++dropped;
        } else if (chance == 2) {
            Send(fd, to, bytes);
            Send(fd, to, bytes);
            ++repeated;
        } else if (chance == 3 && !held.waiting) {
            held = {bytes, true};
            return;
        } else {
            Send(fd, to, bytes);
        }
        if (held.waiting) {
            Send(fd, to, held.bytes);
            held.waiting = false;
            ++reordered;
        }
    }

    // A datagram held back with nothing behind it goes on after a moment, late.
    void ReleaseHeld() {
        for (auto& [key, route] : routes) {
            if (route.to_server.waiting) Send(route.upstream, server, route.to_server.bytes);
            if (route.to_client.waiting) Send(listener, route.client, route.to_client.bytes);
            route.to_server.waiting = route.to_client.waiting = false;
        }
    }

    int listener;
    sockaddr_in server;
    std::map<uint64_t, route_t> routes;
    std::mt19937 chances{20261229};
    std::atomic<bool> stopping{false};
    std::atomic<int> dropped{0}, repeated{0}, reordered{0};
    std::thread worker;
};

struct playcase_t {
    const char* name;
    const char* protocol;  // the server's sv_protocol
    const char* banner;    // what a client prints of it
    bool relay;
};

void PrintTo(const playcase_t& c, std::ostream* out) {
    *out << c.name;
}

class NetworkPlay : public testing::TestWithParam<playcase_t> {};

// The entity list of `viewer` shows the other player as a player model; the list is asked for again until the
// other's entity has arrived.
bool SeesPlayer(std::vector<runninghalvern_t*> all, Player& viewer, int entity) {
    char wanted[32];
    std::snprintf(wanted, sizeof wanted, "\n%3i:progs/player.mdl", entity);
    for (int attempt = 0; attempt < 20; ++attempt) {
        const size_t from = viewer.run.text.size();
        viewer.Press("F5");
        if (!Await(all, viewer.run, from, "listed", 30)) return false;
        const std::string listing = viewer.run.text.substr(from);
        if (listing.find(wanted) != std::string::npos) return true;
    }
    return false;
}

TEST_P(NetworkPlay, TwoClientsSeeEachOtherChatFragAndFollowALevelChange) {
    const playcase_t& c = GetParam();
    VulkanHarness harness;  // the validation layer's settings
    XServer first_display, second_display;
    Server server(harness.scratch.path);
    Player alpha(harness.scratch.path, "alpha", first_display.display);
    Player bravo(harness.scratch.path, "bravo", second_display.display);
    std::vector<runninghalvern_t*> all = {&server.run, &alpha.run, &bravo.run};

    const int port = FreeUdpPort();
    server.Start({"-ip", "127.0.0.1", "-port", std::to_string(port), "+deathmatch", "1", "+sv_protocol", c.protocol,
                  "+map", "duel"});
    ASSERT_TRUE(Await(all, server.run, 0, "Server spawned.\n")) << server.run.text;
    std::unique_ptr<LossyRelay> relay;
    std::string address = "127.0.0.1:" + std::to_string(port);
    if (c.relay) {
        relay = std::make_unique<LossyRelay>("127.0.0.2", port, port);
        address = "127.0.0.2:" + std::to_string(port);
    }

    // One after the other, so that alpha takes the first deathmatch point.
    alpha.Start({"+connect", address});
    ASSERT_TRUE(Await(all, alpha.run, 0, "CL_SignonReply: 4\n")) << alpha.run.text;
    bravo.Start({"+connect", address});
    ASSERT_TRUE(Await(all, bravo.run, 0, "CL_SignonReply: 4\n")) << bravo.run.text;
    ASSERT_TRUE(Await(all, alpha.run, 0, "bravo entered the game")) << alpha.run.text;
    for (const Player* player : {&alpha, &bravo})
        EXPECT_NE(player->run.text.find(c.banner), std::string::npos) << player->run.text;

    EXPECT_TRUE(SeesPlayer(all, alpha, 2)) << alpha.run.text;
    EXPECT_TRUE(SeesPlayer(all, bravo, 1)) << bravo.run.text;

    alpha.Press("F8");
    EXPECT_TRUE(Await(all, bravo.run, 0, "alpha: hello from alpha")) << bravo.run.text;
    bravo.Press("F8");
    EXPECT_TRUE(Await(all, alpha.run, 0, "bravo: hello from bravo")) << alpha.run.text;

    // Alpha holds the trigger until bravo falls; both hear of it.
    alpha.Press("F6");
    EXPECT_TRUE(Await(all, bravo.run, 0, "bravo was downed by alpha\n")) << bravo.run.text;
    EXPECT_TRUE(Await(all, alpha.run, 0, "bravo was downed by alpha\n")) << alpha.run.text;
    alpha.Press("F7");

    const size_t alpha_before = alpha.run.text.size(), bravo_before = bravo.run.text.size();
    ASSERT_TRUE(SendInput(server.run, "changelevel start\n"));
    ASSERT_TRUE(Await(all, server.run, 0, "SpawnServer: start")) << server.run.text;
    EXPECT_TRUE(Await(all, alpha.run, alpha_before, "CL_SignonReply: 4\n")) << alpha.run.text;
    EXPECT_TRUE(Await(all, bravo.run, bravo_before, "CL_SignonReply: 4\n")) << bravo.run.text;
    EXPECT_TRUE(SeesPlayer(all, alpha, 2)) << alpha.run.text;

    if (relay) {
        EXPECT_GT(relay->dropped, 10);
        EXPECT_GT(relay->repeated, 5);
        EXPECT_GT(relay->reordered, 5);
    }
    for (Player* player : {&alpha, &bravo}) {
        player->Press("F11");
        EXPECT_EQ(AwaitExit(all, player->run), 0) << player->run.text;
    }
    ASSERT_TRUE(SendInput(server.run, "quit\n"));
    EXPECT_EQ(WaitForExit(server.run, 60), 0) << server.run.text;
    EXPECT_EQ(server.run.text.find("Stray/Forged"), std::string::npos) << server.run.text;
    EXPECT_EQ(harness.Stop(), "");
    EXPECT_EQ(alpha.ValidationLog(), "");
    EXPECT_EQ(bravo.ValidationLog(), "");
}

INSTANTIATE_TEST_SUITE_P(EveryProtocol, NetworkPlay,
                         testing::Values(playcase_t{"bru999", "bru999", "Using protocol bru999\n", false},
                                         playcase_t{"base999", "base999", "Using protocol 999\n", false},
                                         playcase_t{"base666", "base666", "Using protocol 666\n", false},
                                         playcase_t{"base15", "base15", "Using protocol 15\n", false},
                                         playcase_t{"bru999ThroughALossyRelay", "bru999", "Using protocol bru999\n",
                                                    true}),
                         [](const testing::TestParamInfo<playcase_t>& info) { return std::string(info.param.name); });

// Makes this process the owner of a user namespace with a network of its own: only lo, up, with 127.0.0.2 beside
// 127.0.0.1. False, with the reason, only where this machine cannot make a user namespace.
bool EnterPrivateNetwork(std::string* reason) {
    const uid_t uid = getuid();
    const gid_t gid = getgid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) {
        *reason = std::string("unshare: ") + std::strerror(errno);
        return false;
    }
    std::ofstream("/proc/self/setgroups") << "deny";
    std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
    std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
    return true;
}

// Every IPv4 datagram on lo in the private network, as it arrived.
struct Sniffer {
    struct datagram_t {
        std::string from, to;  // "a.b.c.d:port"
        Bytes payload;
    };

    Sniffer() {
        fd = socket(AF_PACKET, SOCK_DGRAM | SOCK_CLOEXEC, htons(ETH_P_IP));
        if (fd < 0) throw std::runtime_error(std::string("packet socket: ") + std::strerror(errno));
        sockaddr_ll lo{};
        lo.sll_family = AF_PACKET;
        lo.sll_protocol = htons(ETH_P_IP);
        lo.sll_ifindex = static_cast<int>(if_nametoindex("lo"));
        if (bind(fd, reinterpret_cast<sockaddr*>(&lo), sizeof lo) != 0) throw std::runtime_error("packet bind");
        worker = std::thread([this] { Run(); });
    }
    ~Sniffer() {
        stopping = true;
        worker.join();
        close(fd);
    }

    void Run() {
        uint8_t buffer[65536];
        while (!stopping) {
            pollfd p = {fd, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) continue;
            sockaddr_ll from{};
            socklen_t length = sizeof from;
            const ssize_t n = recvfrom(fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length);
            if (n < 28 || from.sll_pkttype == PACKET_OUTGOING || buffer[9] != IPPROTO_UDP) continue;
            const size_t header = (buffer[0] & 0x0F) * 4u;
            if (static_cast<size_t>(n) < header + 8) continue;
            const auto end = [&](size_t ip, size_t port) {
                char text[32];
                std::snprintf(text, sizeof text, "%u.%u.%u.%u:%u", buffer[ip], buffer[ip + 1], buffer[ip + 2],
                              buffer[ip + 3], buffer[port] << 8 | buffer[port + 1]);
                return std::string(text);
            };
            std::lock_guard<std::mutex> lock(mutex);
            taken.push_back({end(12, header), end(16, header + 2), Bytes(buffer + header + 8, buffer + n)});
        }
    }

    std::vector<datagram_t> Taken() {
        std::lock_guard<std::mutex> lock(mutex);
        return taken;
    }

    int fd = -1;
    std::mutex mutex;
    std::vector<datagram_t> taken;
    std::atomic<bool> stopping{false};
    std::thread worker;
};

// Both programs speak only IPX, carried over UDP on 127.0.0.0/8: socket 26000 on UDP port 9616, every datagram
// behind its handle's count, which starts at zero.
TEST(NetworkPlayIpx, ASearchFindsTheServerAndAClientJoinsItOverIpxInAPrivateNetwork) {
    std::string reason;
    if (!EnterPrivateNetwork(&reason)) GTEST_SKIP() << "this machine cannot make a user namespace (" << reason << ")";
    ASSERT_EQ(std::system("ip link set lo up && ip addr add 127.0.0.2/8 dev lo"), 0);
    Sniffer sniffer;
    VulkanHarness harness;
    XServer display;
    Server server(harness.scratch.path);
    Player player(harness.scratch.path, "alpha", display.display);
    player.Write("ux1/ipx.cfg", "bind F9 \"connect 00000000:00007f000002\"\n");
    std::vector<runninghalvern_t*> all = {&server.run, &player.run};

    server.Start({"-noudp", "-ip", "127.0.0.2", "-port", "26000", "+map", "start"}, {"HALVERN_IPX=1"});
    ASSERT_TRUE(Await(all, server.run, 0, "Server spawned.\n")) << server.run.text;
    EXPECT_NE(server.run.text.find("IPX Initialized\n"), std::string::npos) << server.run.text;

    player.Start({"-noudp", "-ip", "127.0.0.1", "-port", "26000", "+exec", "ipx.cfg", "+slist"}, {"HALVERN_IPX=1"});
    ASSERT_TRUE(Await(all, player.run, 0, "== end list ==\n")) << player.run.text;
    EXPECT_NE(player.run.text.find("\nUNNAMED         start           "), std::string::npos) << player.run.text;
    player.Press("F9");
    ASSERT_TRUE(Await(all, player.run, 0, "CL_SignonReply: 4\n")) << player.run.text;
    player.Press("F11");
    EXPECT_EQ(AwaitExit(all, player.run), 0) << player.run.text;
    ASSERT_TRUE(SendInput(server.run, "quit\n"));
    EXPECT_EQ(WaitForExit(server.run, 60), 0) << server.run.text;
    EXPECT_EQ(harness.Stop(), "");

    // The server's information came from 127.0.0.2 on the socket's port, and each socket counted from zero.
    bool answered = false;
    std::map<std::string, std::vector<Bytes>> prefixes;
    for (const Sniffer::datagram_t& datagram : sniffer.Taken()) {
        ASSERT_GE(datagram.payload.size(), 4u) << datagram.from;
        prefixes[datagram.from].push_back(Bytes(datagram.payload.begin(), datagram.payload.begin() + 4));
        answered = answered || (datagram.from == "127.0.0.2:9616" && datagram.payload.size() > 8 &&
                                datagram.payload[4] == 0x80 && datagram.payload[8] == 0x83);
    }
    EXPECT_TRUE(answered);
    ASSERT_GE(prefixes["127.0.0.2:9616"].size(), 2u);
    for (const auto& [from, counts] : prefixes) {
        EXPECT_EQ(counts[0], Bytes({0, 0, 0, 0})) << from;
        if (counts.size() > 1) {
            EXPECT_EQ(counts[1], Bytes({1, 0, 0, 0})) << from;
        }
    }
}

// Without the variable the IPX layer refuses to open: the server runs on UDP alone, and nothing holds the port
// that IPX socket 26000 would take.
TEST(NetworkPlayIpx, WithoutTheVariableIpxStaysOff) {
    std::string reason;
    if (!EnterPrivateNetwork(&reason)) GTEST_SKIP() << "this machine cannot make a user namespace (" << reason << ")";
    ASSERT_EQ(std::system("ip link set lo up && ip addr add 127.0.0.2/8 dev lo"), 0);
    ScratchDir root;
    Server server(root.path);
    server.Start({"-ip", "127.0.0.2", "-port", "26000", "+map", "start"});
    std::vector<runninghalvern_t*> all = {&server.run};
    ASSERT_TRUE(Await(all, server.run, 0, "Server spawned.\n")) << server.run.text;
    EXPECT_NE(server.run.text.find("WIPX_Init: Unable to open control socket, IPX disabled\n"), std::string::npos)
        << server.run.text;
    EXPECT_EQ(server.run.text.find("IPX Initialized"), std::string::npos) << server.run.text;
    close(BoundSocket(Address("127.0.0.2", 9616)));
    ASSERT_TRUE(SendInput(server.run, "quit\n"));
    EXPECT_EQ(WaitForExit(server.run, 60), 0) << server.run.text;
}

}  // namespace
