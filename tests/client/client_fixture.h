// A client over a running core with the model table and a scratch game directory holding one small map, ready to
// be fed server messages written out byte by byte.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/core_fixture.h"
#include "support/scratch_dir.h"

using Bytes = std::vector<uint8_t>;

// A server message as the test writes it: every value little-endian, as the wire has it.
struct Wire {
    Bytes bytes;
    Wire& B(int value);
    Wire& S(int value);
    Wire& L(int64_t value);
    Wire& F(float value);
    Wire& Str(const std::string& text);
    Wire& Add(const Wire& other);
};

struct ClientFixture {
    ClientFixture();
    // Parses the message; "" when it went through, else the error's text prefixed "host: ", "end: " or "fatal: ".
    std::string Parse(const Bytes& message);
    // A server info for maps/box.bsp (and the models after it) under this protocol and negotiation.
    static Wire ServerInfo(int protocol, uint32_t protocolflags = 0, uint32_t extensions2 = 0,
                           const std::vector<std::string>& models = {"maps/box.bsp"},
                           const std::vector<std::string>& sounds = {});
    // Starts the map, leaving the client at sign-on stage `signon`.
    void StartMap(int protocol, uint32_t protocolflags = 0, uint32_t extensions2 = 0, int signon = 3);

    ScratchDir dir;
    CoreFixture core;
    Bytes received;
};
