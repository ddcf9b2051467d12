/*
 * Goes two directories up from the running program: build/tests/program gives build/sample.
 */
#include "support/sample_game.h"

std::filesystem::path SampleGame() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "sample";
}
