#include "core/cmd_buffer.h"

#include <cstring>

#include "core/cmd.h"
#include "core/console.h"
#include "core/cvar.h"
#include "core/errors.h"
#include "core/hunk.h"

bool cmd_wait = false;

namespace {

constexpr int CMD_BUFFER_SIZE = 262144;
constexpr int MAX_LINE = 1024;
constexpr int MAX_EXPANSIONS = 10000;

// Pending text is data[start, end). Lines are taken from the front by moving `start`, so executing a long
// script costs the same per line whatever is still waiting behind it.
struct cmdbuffer_t {
    char* data = nullptr;
    int start = 0;
    int end = 0;
};

cmdbuffer_t cmd_text;
int execute_depth = 0;
int expansions = 0;
bool expansion_warned = false;

int Pending() {
    return cmd_text.end - cmd_text.start;
}

// Room for `length` more bytes at the end; the pending text moves down to the front when it must.
char* ReserveAtEnd(int length) {
    if (cmd_text.end + length > CMD_BUFFER_SIZE) {
        const int pending = Pending();
        std::memmove(cmd_text.data, cmd_text.data + cmd_text.start, pending);
        cmd_text.start = 0;
        cmd_text.end = pending;
    }
    char* space = cmd_text.data + cmd_text.end;
    cmd_text.end += length;
    return space;
}

// The length of the first pending line, without its terminator, and whether a terminator follows it.
int FirstLineLength(bool& terminated) {
    const char* text = cmd_text.data + cmd_text.start;
    const int pending = Pending();
    int quotes = 0;
    bool comment = false;
    for (int i = 0; i < pending; i++) {
        const char c = text[i];
        if (c == '"') quotes++;
        if (c == '/' && i + 1 < pending && text[i + 1] == '/') comment = true;
        if (c == '\n' || (c == ';' && !(quotes & 1) && !comment)) {
            terminated = true;
            return i;
        }
    }
    terminated = false;
    return pending;
}

void Cmd_Wait_f() {
    cmd_wait = true;
}

// The `+` arguments of the command line as commands: "-window +map yard +skill 2" gives "map yard; skill 2 ".
void Cmd_StuffCmds_f() {
    const char* line = Cvar_VariableString("cmdline");
    char text[1024];
    int produced = 0;
    bool copying = false;
    for (int i = 0; line[i]; i++) {
        const char c = line[i];
        const bool after_space = i > 0 && line[i - 1] == ' ';
        // A '+' inside a word (the program path, a -basedir value) is an ordinary character.
        if (c == '+' && after_space) {
            copying = true;
            if (produced > 0 && produced < static_cast<int>(sizeof(text)) - 1) {
                text[produced - 1] = ';';
                text[produced++] = ' ';
            }
            continue;
        }
        if (c == '-' && (i == 0 || after_space)) {
            copying = false;
            continue;
        }
        if (copying && produced < static_cast<int>(sizeof(text)) - 1) text[produced++] = c;
    }
    text[produced] = '\0';
    Cbuf_InsertText(text);
}

}  // namespace

void Cbuf_Init() {
    cmd_text.data = static_cast<char*>(Hunk_Alloc(CMD_BUFFER_SIZE, "sizebuf"));
    cmd_text.start = cmd_text.end = 0;
    Cmd_AddCommand("stuffcmds", Cmd_StuffCmds_f);
    Cmd_AddCommand("wait", Cmd_Wait_f);
}

int Cbuf_PendingSize() {
    return Pending();
}

void Cbuf_AddText(const char* text) {
    const int length = static_cast<int>(std::strlen(text));
    if (Pending() + length >= CMD_BUFFER_SIZE) {
        Con_Printf("Cbuf_AddText: overflow\n");
        return;
    }
    std::memcpy(ReserveAtEnd(length), text, length);
}

void Cbuf_InsertText(const char* text) {
    int length = static_cast<int>(std::strlen(text));
    if (length >= CMD_BUFFER_SIZE) {
        Con_Printf("Cbuf_AddText: overflow\n");
        length = 0;
    }
    const int pending = Pending();
    const int needed = length + 1;
    if (needed + pending > CMD_BUFFER_SIZE) {
        cmd_text.start = cmd_text.end = 0;
        Host_Error("SZ_GetSpace: overflow without allowoverflow set");
    }
    if (cmd_text.start < needed) {
        std::memmove(cmd_text.data + needed, cmd_text.data + cmd_text.start, pending);
        cmd_text.start = needed;
        cmd_text.end = needed + pending;
    }
    cmd_text.start -= needed;
    std::memcpy(cmd_text.data + cmd_text.start, text, length);
    cmd_text.data[cmd_text.start + length] = '\n';
}

bool Cbuf_CountExpansion() {
    if (expansions < MAX_EXPANSIONS) {
        expansions++;
        return true;
    }
    if (!expansion_warned) {
        expansion_warned = true;
        Con_Printf("Cbuf_Execute: more than %i alias expansions and execs in one pass, skipping further ones\n",
                   MAX_EXPANSIONS);
    }
    return false;
}

void Cbuf_Execute() {
    if (execute_depth == 0) {
        expansions = 0;
        expansion_warned = false;
    }
    struct depthguard_t {
        depthguard_t() { execute_depth++; }
        ~depthguard_t() { execute_depth--; }
    } guard;

    char line[MAX_LINE];
    while (Pending() > 0 && !cmd_wait) {
        bool terminated = false;
        const int length = FirstLineLength(terminated);
        const int kept = length < MAX_LINE ? length : MAX_LINE - 1;
        std::memcpy(line, cmd_text.data + cmd_text.start, kept);
        line[kept] = '\0';

        cmd_text.start += length + (terminated ? 1 : 0);
        if (cmd_text.start >= cmd_text.end) cmd_text.start = cmd_text.end = 0;

        Cmd_ExecuteString(line, CMDSRC_LOCAL);
    }
}
