// How finding a file scales with the size of its pack: a lookup among 2048 entries should cost at most twice what
// it costs among 16.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_core.h"
#include "core/filesystem.h"
#include "core/pack.h"
#include "scaling.h"

namespace {

// Scatters the numbers so that the entries are not in name order: 0, 7919, 5831 and so on. 10007
// is prime, so no name repeats for i below 10007.
std::string EntryName(int i) {
    return "sound/bench/entry" + std::to_string(i * 7919 % 10007) + ".wav";
}

// Least significant byte first, whatever the machine's own order: 12 becomes 0C 00 00 00.
void PutInt32(std::string& out, int32_t value) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A pack of `count` empty entries.
std::string WritePack(const std::string& directory, int count) {
    // The header is 12 bytes: the mark, the directory's offset and its length. The directory
    // follows at once, with 64 bytes to an entry: 56 of name, 4 of offset and 4 of length. For 16
    // entries the length is 1024.
    std::string bytes = "PACK";
    PutInt32(bytes, 12);
    PutInt32(bytes, count * 64);
    for (int i = 0; i < count; ++i) {
        std::string name = EntryName(i);
        // Pads with zero bytes to the fixed width; the longest name here has 26 characters.
        name.resize(56, '\0');
        bytes += name;
        PutInt32(bytes, 12);
        PutInt32(bytes, 0);
    }
    const std::string path = directory + "/pak" + std::to_string(count) + ".pak";
    FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    return path;
}

// The 16 names are the first entries of both packs, so each lookup should succeed and only the
// pack's size differs. They are built before the timing starts.
double LookupCost(const packfile_t* pack) {
    constexpr int lookups = 400000;
    std::vector<std::string> names;
    for (int i = 0; i < 16; ++i) names.push_back(EntryName(i));
    int found = 0;
    const double cost = NanosPerOperation(lookups, [&] {
        for (int i = 0; i < lookups; i++) found += COM_FindPackEntry(pack, names[i % 16].c_str()) != nullptr;
    });
    if (found == 0) std::printf("nothing found\n");
    return cost;
}

}  // namespace

int main() {
    StartBenchCore(64, 16);

    const benchdirectory_t directory;
    if (directory.path.empty()) return 1;
    const std::string small_path = WritePack(directory.path, 16), large_path = WritePack(directory.path, 2048);
    packfile_t* small = COM_OpenPackFile(small_path.c_str());
    packfile_t* large = COM_OpenPackFile(large_path.c_str());
    const double small_cost = LookupCost(small), large_cost = LookupCost(large);
    COM_ClosePackFile(small);
    COM_ClosePackFile(large);

    return ReportRatio("pack lookup, 2048 against 16 entries", small_cost, large_cost, 2.0) ? 0 : 1;
}
