// A network inside the test process: sockets bound to IPv4 addresses, datagrams queued per socket, and a clock
// the test moves. It can lose, repeat and reorder datagrams, so the transport's recovery can be watched.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/sockets.h"

struct FakeDatagram {
    netaddr_t from;
    std::vector<uint8_t> bytes;
};

struct FakeSocket {
    bool open = false;
    netaddr_t bound{};
    bool broadcast = false;
    bool reuse = false;
    std::string device;
    std::deque<FakeDatagram> queue;
};

struct FakeNetwork {
    FakeNetwork();
    ~FakeNetwork();
    FakeNetwork(const FakeNetwork&) = delete;

    // Moves the clock on.
    void Advance(double seconds) { now += seconds; }
    // Every datagram that any socket sent, in order, with the address it went to.
    struct Sent {
        netaddr_t from;
        netaddr_t to;
        std::vector<uint8_t> bytes;
    };
    std::vector<Sent> sent;
    // Puts a datagram into the queue of the socket bound to `to`, as if `from` had sent it.
    void Inject(const netaddr_t& from, const netaddr_t& to, std::vector<uint8_t> bytes);

    double now = 1000.0;
    // Runs at every reading of the clock (never inside itself): lets a "peer" act while the code under test
    // waits in a loop.
    std::function<void()> on_clock;
    double loss = 0;       // chance that a datagram vanishes
    double duplicate = 0;  // chance that it arrives twice
    double reorder = 0;    // chance that it overtakes datagrams already queued
    std::mt19937 random{12345};
    std::string host_name = "testhost";
    uint8_t host_address[4] = {127, 0, 0, 1};  // what the host name resolves to
    std::vector<FakeSocket> sockets;
    int next_port = 40000;
};

netaddr_t Ipv4(uint8_t a, uint8_t b, uint8_t c, uint8_t d, int port);
// The first 4 bytes, big-endian, as the datagram head's first word.
uint32_t FirstWord(const std::vector<uint8_t>& bytes);
