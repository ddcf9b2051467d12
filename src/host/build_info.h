// Who built this program and with what: printed at start-up and by `version`.
#pragma once

#if defined(__clang__)
#define HALVERN_COMPILER "Clang " __clang_version__
#elif defined(__GNUC__)
#define HALVERN_COMPILER "GCC " __VERSION__
#else
#define HALVERN_COMPILER "an unknown compiler"
#endif

constexpr const char* build_compiler = HALVERN_COMPILER;
constexpr const char* build_program = "Halvern 1.13.0";
constexpr const char* build_time = __TIME__;
constexpr const char* build_date = __DATE__;
