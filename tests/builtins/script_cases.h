// Builtin cases as tables of script expressions: each expression becomes one function of a generated program
// that stores its value, so that one load runs a whole table.
#pragma once

#include <string>
#include <vector>

#include "builtin_fixture.h"

// Declarations of the builtins the tests call, by number or by name.
extern const char* const builtin_declarations;

struct StringCase {
    const char* expression;
    std::string expected;
};
struct FloatCase {
    const char* expression;
    float expected;
};

// Loads a program in which function c<i> stores expression i in the global `out` (of `type`) and returns the
// program text; `extra` is added before the functions.
void LoadCases(BuiltinTest& test, const char* type, const std::vector<const char*>& expressions,
               const std::string& extra = "");
void ExpectStrings(BuiltinTest& test, const std::vector<StringCase>& cases, const std::string& extra = "");
void ExpectFloats(BuiltinTest& test, const std::vector<FloatCase>& cases, const std::string& extra = "");
