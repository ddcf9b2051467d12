// The same inputs give the same game. The sample game's start level is played by a scripted client for 2,000
// server ticks on a dedicated host started in this program, with the clock replaced and the generator seeded, and
// then saved. Two such runs, each in a process of its own and the second with its memory laid out and filled
// differently, must write byte-identical saved games: a value read before it is written, an order taken from addresses
// or the wall time leaking into the game shows as a difference.
//
// The client is the test itself at the far end of the loopback connection, which the dedicated host is made to
// offer: it answers the sign-on as the server's state asks, then sends one move per tick from a table.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/cmd_buffer.h"
#include "core/command_line.h"
#include "core/errors.h"
#include "core/host_cvars.h"
#include "core/host_state.h"
#include "core/message.h"
#include "core/protocol.h"
#include "core/random.h"
#include "host/host.h"
#include "net/drivers.h"
#include "net/net.h"
#include "platform/clock.h"
#include "server/edict_fields.h"
#include "server/server.h"
#include "support/sample_game.h"
#include "support/scratch_dir.h"
#include "vm/edict.h"

namespace {

constexpr int TICKS = 2000;
constexpr unsigned SEED = 20261229;
constexpr double START_TIME = 1000.0;
constexpr int MEMORY = 96 << 20;

// What the player does from the tick it enters the game on, at 8 units a tick when running: each row holds for its
// number of ticks, and the rows after the first repeat. It waits to land, runs east through the hall and its
// door, rounds the pool by its south side shooting, turns to shoot north, comes back into the hall jumping and
// strafing, changing weapons on the way.
struct moverow_t {
    int ticks;
    float pitch, yaw;
    short forward, side, up;
    int buttons;  // 1 attack, 2 jump
    int impulse;
};
constexpr moverow_t MOVES[] = {
    {40, 0, 0, 0, 0, 0, 0, 0},     {78, 0, 0, 320, 0, 0, 0, 0},   {14, 0, -84, 320, 0, 0, 0, 0},
    {59, -5, 0, 320, 0, 0, 1, 0},  {30, -10, 90, 0, 0, 0, 1, 0},  {1, 0, 90, 0, 0, 0, 0, 2},
    {20, 0, 60, 0, 200, 0, 1, 0},  {59, 0, 180, 320, 0, 0, 0, 0}, {14, 0, 96, 320, 0, 0, 2, 0},
    {40, 0, 180, 320, 0, 0, 2, 0}, {1, 0, 180, 0, 0, 0, 0, 1},    {30, 10, 0, 0, -300, 0, 1, 0},
    {30, 0, 0, 0, 300, 0, 3, 0},   {60, 0, 0, 200, 0, 0, 1, 0},   {60, 0, 200, 320, 0, 0, 0, 10},
};

double fake_time = START_TIME;
double FakeClock() {
    return fake_time;
}

int AlwaysStart() {
    return 0;
}

// Where the sign-on stands as the scripted client sees it.
enum signonstep_t { AWAIT_INFO, AWAIT_PRESPAWN_DONE, AWAIT_SPAWN, AWAIT_BEGIN, PLAYING };

struct scriptedclient_t {
    ksocket_t* connection = nullptr;
    signonstep_t step = AWAIT_INFO;
    bool accepted = false;
    bool prespawn_read = false;  // a tick has run since "prespawn" went
    int ticks_played = 0;
};

void SendCommand(ksocket_t* connection, const char* text) {
    uint8_t bytes[256];
    sizebuf_t message = {};
    message.data = bytes;
    message.maxsize = sizeof bytes;
    MSG_WriteByte(&message, CLC_STRINGCMD);
    MSG_WriteString(&message, text);
    if (NET_SendMessage(connection, &message) != 1) Sys_Error("the scripted client could not send \"%s\"", text);
}

const moverow_t& MoveAt(int tick) {
    int cycle = 0;
    for (const moverow_t& row : MOVES) cycle += row.ticks;
    if (tick >= MOVES[0].ticks) tick = MOVES[0].ticks + (tick - MOVES[0].ticks) % (cycle - MOVES[0].ticks);
    for (const moverow_t& row : MOVES) {
        if (tick < row.ticks) return row;
        tick -= row.ticks;
    }
    return MOVES[0];
}

void SendMove(ksocket_t* connection, int tick) {
    const moverow_t& row = MoveAt(tick);
    uint8_t bytes[64];
    sizebuf_t message = {};
    message.data = bytes;
    message.maxsize = sizeof bytes;
    MSG_WriteByte(&message, CLC_MOVE);
    MSG_WriteFloat(&message, static_cast<float>(sv.kcvm.time));
    for (float angle : {row.pitch, row.yaw, 0.0f}) MSG_WriteAngle16(&message, angle, sv.protocolflags);
    for (short value : {row.forward, row.side, row.up}) MSG_WriteShort(&message, value);
    MSG_WriteByte(&message, row.buttons);
    MSG_WriteByte(&message, row.impulse);
    NET_SendUnreliableMessage(connection, &message);
}

// Reads everything the server sent, as a client must for the loopback to take more.
void DrainServerMessages(ksocket_t* connection) {
    for (;;) {
        const int result = NET_GetMessage(connection);
        if (result == 0) return;
        if (result < 0) Sys_Error("the scripted client lost its connection");
    }
}

// Answers the sign-on as the server's slot shows it, then plays; run once between host frames.
void StepClient(scriptedclient_t& client) {
    DrainServerMessages(client.connection);
    const svclient_t& slot = svs.clients[0];
    if (!slot.active) {
        // The server takes the connection in its next tick.
        if (client.accepted) Sys_Error("the scripted client was dropped");
        return;
    }
    client.accepted = true;
    const bool idle = slot.signon_stage == 0 && slot.reliable.cursize == 0;
    switch (client.step) {
        case AWAIT_INFO:
            if (!idle) return;
            if (!slot.ext_known) {
                SendCommand(client.connection, "pext");
                return;
            }
            SendCommand(client.connection, "name determinist");
            SendCommand(client.connection, "prespawn");
            client.step = AWAIT_PRESPAWN_DONE;
            return;
        case AWAIT_PRESPAWN_DONE:
            // The sign-on data may all go within the tick that reads the command.
            if (!client.prespawn_read) {
                client.prespawn_read = true;
                return;
            }
            if (!idle) return;
            SendCommand(client.connection, "spawn");
            client.step = AWAIT_SPAWN;
            return;
        case AWAIT_SPAWN:
            if (!slot.announced || !idle) return;
            SendCommand(client.connection, "begin");
            // Shots from the warden would end the game early; a dead player cannot be saved.
            SendCommand(client.connection, "god");
            SendCommand(client.connection, "give s 250");
            client.step = AWAIT_BEGIN;
            return;
        case AWAIT_BEGIN:
            if (!slot.spawned) return;
            client.step = PLAYING;
            [[fallthrough]];
        case PLAYING: SendMove(client.connection, client.ticks_played++); return;
    }
}

struct runlayout_t {
    size_t memory_offset;  // bytes between the start of the allocation and the main block
    int heap_fillers;      // small blocks taken from the general heap before the host starts
    unsigned char fill;    // what the main block holds before the host touches it
    int heap_perturb;      // what the general heap fills new and freed blocks with, 0 for nothing
};

void Frame() {
    fake_time += sys_ticrate.value;
    Host_Frame(sys_ticrate.value);
}

// The whole run inside the child process; throws the engine's errors, and a plain message for a failed check.
void PlayAndSave(const std::filesystem::path& basedir, const runlayout_t& layout) {
    if (layout.heap_perturb) mallopt(M_PERTURB, layout.heap_perturb);
    std::vector<void*> fillers;
    for (int i = 0; i < layout.heap_fillers; ++i) fillers.push_back(std::malloc(static_cast<size_t>(16 + i % 40 * 24)));
    static std::vector<unsigned char> memory;
    memory.assign(MEMORY + layout.memory_offset, layout.fill);

    static std::string base = basedir.string();
    static std::vector<std::string> arguments = {"halvern", "-basedir", base, "-dedicated", "1", "-nolan"};
    static std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    static hostparms_t parms = {};
    parms.basedir = parms.userdir = base.c_str();
    parms.argc = static_cast<int>(arguments.size());
    parms.argv = argv.data();
    parms.membase = memory.data() + layout.memory_offset;
    parms.memsize = MEMORY;
    parms.numcpus = 1;
    host_parms = &parms;
    host_dedicated = true;
    COM_InitCommandLine(parms.argc, argv.data());

    Sys_SetClock(FakeClock);
    COM_SeedRandom(SEED);
    // A dedicated host offers no loopback of its own; here the test is its local client.
    net_driver_table[NETDRIVER_LOOPBACK].Init = AlwaysStart;
    Host_Init();
    Frame();  // runs "map start"
    if (!sv.active) throw std::runtime_error("the start level did not spawn");

    scriptedclient_t client;
    client.connection = NET_Connect("local");
    if (!client.connection) throw std::runtime_error("no loopback connection");
    edict_t* player = nullptr;
    vec3_t entered = {};
    float farthest = 0;
    float most_shells = 0;
    float fewest_shells = 1e9f;
    while (host_tickcount < TICKS) {
        StepClient(client);
        if (!player && client.step == PLAYING) {
            player = svs.clients[0].edict;
            entered = ED_Vec(player, FIELD_ORIGIN);
        }
        if (player) {
            farthest = std::max(farthest, VectorLength(ED_Vec(player, FIELD_ORIGIN) - entered));
            most_shells = std::max(most_shells, ED_Float(player, FIELD_AMMO_SHELLS));
            fewest_shells = std::min(fewest_shells, ED_Float(player, FIELD_AMMO_SHELLS));
        }
        Frame();
    }
    if (!player) throw std::runtime_error("the scripted client never entered the game");
    if (farthest < 512) throw std::runtime_error("the scripted player did not get anywhere");
    if (fewest_shells > most_shells - 20) throw std::runtime_error("the scripted player hardly fired");

    Cbuf_AddText("save determinism\n");
    Cbuf_Execute();
    for (void* p : fillers) std::free(p);
}

// Runs one game in a child process; the child's failure text comes back through a file.
std::string RunChild(const std::filesystem::path& basedir, const runlayout_t& layout) {
    const std::filesystem::path report = basedir / "failure.txt";
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        // Keep the dedicated console off the test runner's input.
        const int null = open("/dev/null", O_RDONLY);
        dup2(null, STDIN_FILENO);
        std::string failure;
        try {
            PlayAndSave(basedir, layout);
        } catch (const std::exception& error) {
            failure = error.what();
            if (failure.empty()) failure = "an engine error without text";
        } catch (...) {
            failure = "the host quit";
        }
        std::ofstream(report) << failure;
        std::fflush(nullptr);
        _exit(failure.empty() ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    std::ifstream in(report);
    std::stringstream text;
    text << in.rdbuf();
    if (!WIFEXITED(status)) return "the run ended by signal " + std::to_string(WTERMSIG(status));
    if (WEXITSTATUS(status) != 0) return text.str().empty() ? "the run failed" : text.str();
    return "";
}

// Each run gets a base directory whose game directory links to the sample's files, so that its saves and
// configuration stay its own.
void LinkSampleGame(const std::filesystem::path& basedir) {
    for (const auto& entry : std::filesystem::directory_iterator(SampleGame())) {
        if (entry.path().filename() != "ux1") {
            std::filesystem::create_symlink(entry.path(), basedir / entry.path().filename());
            continue;
        }
        std::filesystem::create_directories(basedir / "ux1");
        for (const auto& file : std::filesystem::directory_iterator(entry.path()))
            std::filesystem::create_symlink(file.path(), basedir / "ux1" / file.path().filename());
    }
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The first line where two texts part, with its number, for a readable failure.
std::string FirstDifference(const std::string& a, const std::string& b) {
    std::istringstream left(a), right(b);
    std::string l, r;
    for (int line = 1;; ++line) {
        const bool more_left = static_cast<bool>(std::getline(left, l));
        const bool more_right = static_cast<bool>(std::getline(right, r));
        if (!more_left && !more_right) return "no line differs";
        if (l != r || more_left != more_right)
            return "line " + std::to_string(line) + ":\n  " + (more_left ? l : "(end)") + "\n  " +
                   (more_right ? r : "(end)");
    }
}

TEST(Determinism, TheSameInputsGiveAByteIdenticalSavedGameAfter2000Ticks) {
    ASSERT_TRUE(std::filesystem::exists(SampleGame() / "ux1")) << SampleGame();
    ScratchDir first, second;
    LinkSampleGame(first.path);
    LinkSampleGame(second.path);

    ASSERT_EQ(RunChild(first.path, {0, 0, 0x00, 0}), "");
    ASSERT_EQ(RunChild(second.path, {4096 + 64, 3000, 0xA5, 0x5A}), "");

    const std::string a = ReadFile(first.path / "ux1" / "determinism.sav");
    const std::string b = ReadFile(second.path / "ux1" / "determinism.sav");
    ASSERT_FALSE(a.empty());
    EXPECT_NE(a.find("\"classname\" \"player\""), std::string::npos);
    EXPECT_TRUE(a == b) << FirstDifference(a, b);
}

}  // namespace
