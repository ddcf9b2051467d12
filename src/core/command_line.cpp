/*
 * Keeps the process arguments for the rest of the program and derives the start-up switches from
 * them. COM_InitCommandLine fills the shared arrays and flags; COM_CheckParm and
 * COM_WholeCommandLine only read them, so it has to run first. The argument strings are not
 * copied, so `argv` must outlive the use of `com_argv`.
 */
#include "core/command_line.h"

#include <cstring>
#include <string>

#include "core/console.h"

int com_argc;
const char* com_argv[MAX_NUM_ARGVS + 1];
char com_cmdline[256];

bool safemode;
bool valke_mode;
bool sorvanic_mode;
bool standard_korva = true;

namespace {

constexpr size_t CMDLINE_CHARS = sizeof com_cmdline - 1;
const char* const no_argument = " ";
std::string whole_cmdline;

// Joins the first 50 arguments into `line`, cut at 255 characters, with no trailing space. `hidden`, when not
// negative, is the index of an argument written as "***".
void JoinArguments(int argc, const char* const* argv, int hidden, char* line) {
    // Each argument adds a space and the last one is taken back: "a" and "b" give "a b", length 3.
    size_t length = 0;
    for (int i = 0; i < argc && i < MAX_NUM_ARGVS; ++i) {
        const char* argument = i == hidden ? "***" : argv[i];
        for (; *argument && length < CMDLINE_CHARS; ++argument) line[length++] = *argument;
        if (length >= CMDLINE_CHARS) break;
        line[length++] = ' ';
    }
    if (length > 0 && line[length - 1] == ' ') --length;
    line[length] = 0;
}

// The index of the value after the switch, or -1 when the switch is missing or no kept argument
// follows it.
int SecretArgument(int argc, const char* const* argv) {
    for (int i = 1; i + 1 < argc && i + 1 < MAX_NUM_ARGVS; ++i)
        if (std::strcmp(argv[i], "+rcon_password") == 0) return i + 1;
    return -1;
}

}  // namespace

void COM_InitCommandLine(int argc, const char* const* argv) {
    JoinArguments(argc, argv, -1, com_cmdline);
    const int secret = SecretArgument(argc, argv);
    if (secret < 0) {
        Con_Printf("Command line: %s\n", com_cmdline);
    } else {
        char shown[sizeof com_cmdline];
        JoinArguments(argc, argv, secret, shown);
        Con_Printf("Command line: %s\n", shown);
    }

    com_argc = argc < MAX_NUM_ARGVS ? argc : MAX_NUM_ARGVS;
    whole_cmdline.clear();
    for (int i = 0; i < com_argc; ++i) {
        if (i > 0) whole_cmdline += ' ';
        whole_cmdline += argv[i];
        com_argv[i] = argv[i];
        if (std::strcmp(argv[i], "-safe") == 0) safemode = true;
    }
    // Lets a caller read the argument after a final switch without leaving the array.
    com_argv[com_argc] = no_argument;

    // COM_CheckParm searches `com_argv`, so these calls must follow the loop that fills it.
    if (COM_CheckParm("-valke")) {
        valke_mode = true;
        standard_korva = false;
    }
    if (COM_CheckParm("-sorvanic") || COM_CheckParm("-murne")) {
        sorvanic_mode = true;
        standard_korva = false;
    }
}

const char* COM_WholeCommandLine() {
    return whole_cmdline.c_str();
}

int COM_CheckParm(const char* parm) {
    for (int i = 1; i < com_argc; ++i) {
        if (!com_argv[i]) continue;
        if (std::strcmp(parm, com_argv[i]) == 0) return i;
    }
    return 0;
}
