// The dedicated server's text console: lines typed on standard input, output on standard output. The terminal
// itself echoes and edits; a line ends with LF. The end of the input is not an error: reading just stops.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

enum terminalread_t {
    TERMINAL_NOTHING,      // no byte pending, or the input has ended
    TERMINAL_BYTE,         // one byte was read
    TERMINAL_POLL_FAILED,  // asking whether input is pending failed
    TERMINAL_READ_FAILED,
};

// Takes standard input and output as the console; a closed reader of the output no longer ends the process.
bool Sys_OpenTerminal();
void Sys_CloseTerminal();
// Never blocks.
terminalread_t Sys_TerminalReadByte(char* byte);
// Writes everything and flushes.
void Sys_TerminalWrite(std::string_view text);
bool Sys_TerminalIsInteractive();

// The line being typed. The write position counts modulo 256, so an over-long line wraps onto its own start.
struct consoleline_t {
    std::array<char, 257> text;
    uint8_t length;
};

// The finished line (terminated, without its line end) when `byte` ends a non-empty one; else null. Backspace
// removes the last byte; other control bytes and bytes of 128 and above are ignored.
const char* Sys_ConsoleLineAdd(consoleline_t* line, char byte);
