// A running level with networking, for the tests of the tick and what it sends: a room with a door and a few
// point entities, a program without builtins, and a local client on the loopback driver whose received messages
// the tests read back.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/kit_bytes.h"
#include "support/core_fixture.h"
#include "support/scratch_dir.h"

struct ksocket_t;
struct svclient_t;

struct received_t {
    int kind;  // 1 reliable, 2 unreliable
    kit::Bytes bytes;
};

struct TickTest : testing::Test {
    // Writes the map and the program and starts the server with these arguments (and its network).
    void Start(std::vector<std::string> arguments = {});
    void TearDown() override;

    // Spawns maps/test.bsp under the server's instance, which stays active for the test.
    void Spawn();
    // Connects the local client and runs the tick that takes it in.
    ksocket_t* ConnectLocal();
    void Tick(int count = 1);
    // Everything the client end holds, in order.
    std::vector<received_t> Receive(ksocket_t* sock);
    // A string command from the client.
    void SendCommand(ksocket_t* sock, const std::string& line);
    // Answers "cmd pext" with the extension word `ext2`, as a client that takes those extensions does.
    void AnswerPext(ksocket_t* sock, unsigned ext2);

    svclient_t* Slot(int i);

    ScratchDir dir;
    CoreFixture core;
};

// Whether `part` occurs in `whole`.
bool HasBytes(const kit::Bytes& whole, const kit::Bytes& part);
kit::Bytes Text(const std::string& text);
