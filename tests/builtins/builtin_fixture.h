// The set-up every builtin test shares: a running core, the builtin tables bound into vm, and a program compiled
// from a script whose functions each call the builtins under test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/core_fixture.h"
#include "support/scratch_dir.h"
#include "vm/kcvm.h"

struct BuiltinTest : testing::Test {
    BuiltinTest();
    ~BuiltinTest() override;

    // Compiles the script, loads it into the test instance (left active) with that kind's standard table, and
    // gives it a block of 64 edicts.
    void Load(const std::string& source, kcvmkind_t kind = KCVM_SERVER);
    // Runs the script function and returns what it printed.
    std::string Call(const char* function);
    float Float(const char* global);
    std::string String(const char* global);
    kcvalue_t* Global(const char* global);

    CoreFixture core;
    ScratchDir dir;
};

extern kcvm_t test_vm;
