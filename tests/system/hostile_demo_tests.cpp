/*
 * Builds small demo files whose records the client must reject, plays them one after another in a
 * single run of the program, then starts an ordinary map. `record_t` assembles the bytes of a
 * message, `Demo` frames the messages as a file, and a config script queues the playback. The
 * captured output must hold one host error per demo, and the map must still reach its last signon
 * step.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "halvern_process.h"
#include "render/vulkan_harness.h"

namespace {

std::filesystem::path SampleGame() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "sample";
}

struct record_t {
    std::vector<uint8_t> bytes;

    // Keeps the low 8 bits and returns the record itself, so that calls can be chained; the wider
    // writers are built on it.
    record_t& B(int value) {
        bytes.push_back(static_cast<uint8_t>(value));
        return *this;
    }
    // Low byte first: 32767 is written as FF 7F.
    record_t& S(int value) { return B(value & 0xFF).B((value >> 8) & 0xFF); }
    record_t& L(int32_t value) { return S(value & 0xFFFF).S((value >> 16) & 0xFFFF); }
    record_t& Str(const std::string& text) {
        for (const char c : text) B(c);
        return B(0);
    }
};

// A protocol 15 server info naming the given models and no sounds.
record_t ServerInfo(const std::vector<std::string>& models) {
    record_t r;
    r.B(11).L(15).B(1).B(0).Str("Hostile");
    for (const std::string& name : models) r.Str(name);
    // The first zero ends the list of models and the second ends the sound list, which is empty.
    return r.B(0).B(0);
}

// A demo file: the header line, then each record with its length and zero view angles.
std::string Demo(const std::vector<record_t>& records) {
    std::string file = "-1\n";
    for (const record_t& r : records) {
        const uint32_t length = static_cast<uint32_t>(r.bytes.size());
        // The length goes out low byte first, so 3 bytes give 03 00 00 00. The 12 zero bytes after
        // it are the three view angles at four bytes each.
        for (int shift = 0; shift < 32; shift += 8) file.push_back(static_cast<char>((length >> shift) & 0xFF));
        file.append(12, '\0');
        file.append(r.bytes.begin(), r.bytes.end());
    }
    return file;
}

size_t Count(const std::string& text, const std::string& wanted) {
    size_t count = 0;
    for (size_t at = text.find(wanted); at != std::string::npos; at = text.find(wanted, at + 1)) ++count;
    return count;
}

}  // namespace

TEST(HostileDemos, EachEndsInOneHostErrorAndAMapStillStartsAfterThem) {
    VulkanHarness harness;
    harness.scratch.Write("lsan.supp",
                          "leak:libvulkan_lvp.so\nleak:libVkLayer_khronos_validation.so\n"
                          "leak:libdbus-1.so\nleak:libLLVM\n");
    const std::filesystem::path game = harness.scratch.path / "game";
    std::filesystem::copy(SampleGame(), game, std::filesystem::copy_options::recursive);
    const std::string world = "maps/start.bsp";
    const struct {
        const char* name;
        std::vector<record_t> records;
        // Text expected in the output exactly once, so each must be particular to its own demo.
        const char* error;
    } demos[] = {
        {"view", {ServerInfo({world}), record_t().B(5).S(32767)}, "CL_EntityNum: 32767 is an invalid number"},
        {"style", {ServerInfo({world}), record_t().B(12).B(64).Str("m")}, "svc_lightstyle > MAX_LIGHTSTYLES"},
        {"tent", {ServerInfo({world}), record_t().B(23).B(99)}, "CL_ParseTEnt: bad type"},
        {"nomodels", {ServerInfo({})}, "Server sent no world model"},
        {"updir", {ServerInfo({"../x"})}, "Model ../x not found"},
    };
    std::string script =
        "alias w10 \"wait;wait;wait;wait;wait;wait;wait;wait;wait;wait\"\n"
        "bind F8 \"quit\"\n";
    for (const auto& d : demos) {
        harness.scratch.Write("game/ux1/" + std::string(d.name) + ".dem", Demo(d.records));
        // The ten waits let frames pass, so that a demo is read and fails before the next command
        // of the script runs.
        script += "playdemo " + std::string(d.name) + "\nw10\n";
    }
    script += "map start\n";
    harness.scratch.Write("game/ux1/hostile.cfg", script);
    runninghalvern_t run =
        StartHalvern(game,
                     {"-basedir", game.string(), "-width", "320", "-height", "240", "-window", "-nosound", "+developer",
                      "1", "+exec", "hostile.cfg"},
                     {"LD_PRELOAD=libvulkan_lvp.so libdbus-1.so.3", "ASAN_OPTIONS=verify_asan_link_order=0",
                      "LSAN_OPTIONS=suppressions=" + (harness.scratch.path / "lsan.supp").string()});
    // Only the map gets this far in signing on, so the line shows that the client recovered from
    // all the demos before it.
    EXPECT_TRUE(WaitForOutput(run, "CL_SignonReply: 4\n", 90)) << run.text;
    // The pointer has to be over the window for the F8 key to reach the program, where the script
    // has bound it to `quit`.
    ASSERT_EQ(std::system("xdotool mousemove 160 120 && xdotool key F8"), 0);
    WaitForExit(run, 60);
    // The total must match too: an extra host error, for instance from the map, would fail here
    // even if each expected message appears once.
    EXPECT_EQ(Count(run.text, "Host_Error:"), std::size(demos)) << run.text;
    for (const auto& d : demos) EXPECT_EQ(Count(run.text, d.error), 1u) << d.name << run.text;
    harness.Stop();
}
