// The set-up every VM test shares: a running core with files in a scratch directory, one instance, and a record
// of everything printed.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>

#include "kit/bytes.h"
#include "program_writer.h"
#include "support/scratch_dir.h"
#include "vm/kcvm.h"

// Everything printed since the test began (or since the text was last cleared).
std::string& PrintedText();
// Puts a file into the game directory, where loading `name` finds it.
void AddTestFile(const std::string& name, const kit::Bytes& bytes);

extern kcvm_t test_vm;

struct VmTest : testing::Test {
    void SetUp() override;
    void TearDown() override;
    // Loads the program as the server instance, active, with a block of 256 edicts.
    void Load(const testprog::Program& program, std::span<const builtin_t> builtins = {});
};
