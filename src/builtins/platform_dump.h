// The definitions file for script authors: one KorvaC source that declares what this engine offers programs (the
// system globals and fields, entry points, extension globals and fields, constants, and every builtin with its
// number), written by the console command `pr_dumpplatform` into the game directory's src directory. The
// builtins are read from the tables, so the file declares exactly the builtins that work.
#pragma once

#include <string>

// The kinds of program the file is written for.
enum : unsigned {
    DUMP_SERVER = 1,
    DUMP_CLIENT = 2,
    DUMP_MENU = 4,
};

// The whole file for that set of targets; the command and its arguments are named in its header comment.
std::string PR_PlatformDefinitions(unsigned targets, const char* command, const char* arguments);

// pr_dumpplatform [-O name | -Oname] [-Tss] [-Tcs] [-Tmenu]
void PR_DumpPlatform_f();
