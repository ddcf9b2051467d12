// The set-up every VM test shares: the hunk and zone, one instance, and programs loaded from memory.
#pragma once

#include <gtest/gtest.h>

#include <span>
#include <string>

#include "kit/bytes.h"
#include "program_writer.h"
#include "vm/kcvm.h"

// Everything printed since the test began.
std::string& PrintedText();
// The bytes that loading `name` reads.
void AddTestFile(const std::string& name, const kit::Bytes& bytes);

extern kcvm_t test_vm;

struct VmTest : testing::Test {
    void SetUp() override;
    void TearDown() override;
    // Loads the program as the server instance, active, with a block of 256 edicts.
    void Load(const testprog::Program& program, std::span<const builtin_t> builtins = {});
};
