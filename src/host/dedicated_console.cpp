/*
 * Gathers bytes typed at the terminal into lines, returning one finished line per call and null
 * once no byte is waiting.
 */
#include "core/errors.h"
#include "host/system.h"
#include "platform/terminal.h"

namespace {

// Survives between calls, so a line may arrive over many frames.
consoleline_t typed_line;

}  // namespace

const char* Sys_ConsoleInput() {
    for (char byte;;) {
        switch (Sys_TerminalReadByte(&byte)) {
            case TERMINAL_NOTHING: return nullptr;
            case TERMINAL_POLL_FAILED: Sys_Error("Error getting # of console events");
            case TERMINAL_READ_FAILED: Sys_Error("Error reading console input");
            case TERMINAL_BYTE:
                // Later bytes stay unread until the next call, so a caller repeats until null to
                // get every line.
                if (const char* line = Sys_ConsoleLineAdd(&typed_line, byte)) return line;
                break;
        }
    }
}
