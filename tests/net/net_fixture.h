// A running network over the fake network: the core, then NET_Init with the given arguments.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/message.h"
#include "fake_network.h"
#include "support/core_fixture.h"

struct ksocket_t;

struct NetFixture {
    // `system_sockets` runs over the machine's real sockets instead of the fake network (whose clock stays).
    explicit NetFixture(std::vector<std::string> arguments = {}, bool dedicated = false, bool system_sockets = false);
    ~NetFixture();

    // Commands run through the buffer, with what they printed.
    std::string Run(const char* text) { return core.Run(text); }

    FakeNetwork network;
    CoreFixture core;
    std::vector<std::string> argv_storage;
    std::vector<const char*> argv;
};

// A message of `size` bytes, each its offset plus `seed`, in a buffer the test owns.
struct TestMessage {
    explicit TestMessage(int size, int seed = 0);
    TestMessage(const TestMessage&) = delete;
    std::vector<uint8_t> bytes;
    sizebuf_t sb;
};

// Runs `body` in a child process, for cases that each need a network started afresh; its result.
bool InChild(const std::function<bool()>& body);

// The bytes now in net_message.
std::vector<uint8_t> Received();

// A client-side datagram connection from a new UDP socket to `server`, and the server-side (virtual) one that
// the server's connection control would have made for it on the listen socket.
ksocket_t* OpenClientConnection(const netaddr_t& server);
ksocket_t* AcceptOnServer(const ksocket_t* client);
