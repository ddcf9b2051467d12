/*
 * Runs a text console over standard input and output without ever waiting for input. Bytes are
 * fetched one at a time, and the line builder collects such bytes until a line feed completes a
 * line. A shared flag remembers that the input has ended, and opening the terminal clears it.
 */
#include "platform/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

namespace {

bool input_ended = false;

}  // namespace

bool Sys_OpenTerminal() {
    // A server whose log reader went away keeps serving.
    std::signal(SIGPIPE, SIG_IGN);
    input_ended = false;
    // F_GETFD fails on a descriptor that is not open, so this reports whether standard output
    // exists at all.
    return fcntl(STDOUT_FILENO, F_GETFD) != -1;
}

void Sys_CloseTerminal() {
    fflush(stdout);
}

terminalread_t Sys_TerminalReadByte(char* byte) {
    if (input_ended) return TERMINAL_NOTHING;
    pollfd input = {STDIN_FILENO, POLLIN, 0};
    int ready = poll(&input, 1, 0);
    if (ready < 0) return errno == EINTR ? TERMINAL_NOTHING : TERMINAL_POLL_FAILED;
    if (ready == 0) return TERMINAL_NOTHING;
    // A closed descriptor would be reported as ready on each poll, so it is latched as the end of
    // the input.
    if (input.revents & POLLNVAL) {
        input_ended = true;
        return TERMINAL_NOTHING;
    }
    ssize_t count = read(STDIN_FILENO, byte, 1);
    if (count == 1) return TERMINAL_BYTE;
    if (count == 0) {
        input_ended = true;
        return TERMINAL_NOTHING;
    }
    if (errno == EINTR || errno == EAGAIN) return TERMINAL_NOTHING;
    return TERMINAL_READ_FAILED;
}

void Sys_TerminalWrite(std::string_view text) {
    fwrite(text.data(), 1, text.size(), stdout);
    fflush(stdout);
}

bool Sys_TerminalIsInteractive() {
    return isatty(STDOUT_FILENO) == 1;
}

const char* Sys_ConsoleLineAdd(consoleline_t* line, char byte) {
    // 127 is DEL, which many terminals send for the Backspace key.
    if (byte == '\b' || byte == 127) {
        if (line->length != 0) --line->length;
        return nullptr;
    }
    if (byte == '\n') {
        if (line->length == 0) return nullptr;
        line->text[line->length] = '\0';
        // Only the count is reset: the returned pointer refers to this same buffer and holds the
        // line until the next byte is stored.
        line->length = 0;
        return line->text.data();
    }
    if (byte < 32) return nullptr;  // also every byte of 128 and above, which is negative
    line->text[line->length] = byte;
    ++line->length;
    return nullptr;
}
