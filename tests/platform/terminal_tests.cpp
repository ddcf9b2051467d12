/*
 * Checks how console input becomes lines and how standard input is read without blocking. LinesOf
 * feeds bytes one at a time to Sys_ConsoleLineAdd, which returns the text when a line feed
 * completes it and null otherwise.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/terminal.h"

namespace {

// Every line the bytes complete, in order.
std::vector<std::string> LinesOf(const std::string& bytes) {
    consoleline_t line = {};
    std::vector<std::string> lines;
    for (char byte : bytes) {
        if (const char* done = Sys_ConsoleLineAdd(&line, byte)) lines.emplace_back(done);
    }
    return lines;
}

using Lines = std::vector<std::string>;

}  // namespace

TEST(ConsoleLine, LineFeedEndsOnlyLinesThatHoldText) {
    const struct {
        std::string typed;
        Lines lines;
    } cases[] = {
        {"echo a\necho b\nquit\n", {"echo a", "echo b", "quit"}},
        {"\n\n", {}},
        {"ab", {}},
        {"ab\r\n", {"ab"}},
        {"a\bb\n", {"b"}},
        {"\b\bx\n", {"x"}},
        {"a\x7f\n", {}},
        {"a\x01\x80\xffz\tb\n", {"azb"}},
    };
    // Backspace and 0x7F take back one byte, if there is one. The bytes 0x01, 0x80, 0xFF and tab
    // are dropped, so the last case gives "azb".
    for (const auto& c : cases) EXPECT_EQ(LinesOf(c.typed), c.lines) << c.typed;
}

TEST(ConsoleLine, TheWritePositionWrapsAfter256Bytes) {
    // After 256 bytes the position is back at 0, so the line counts as empty; "yz" then starts a
    // new one.
    EXPECT_EQ(LinesOf(std::string(256, 'x') + "\n"), Lines{});
    EXPECT_EQ(LinesOf(std::string(256, 'x') + "yz\n"), Lines{"yz"});
    EXPECT_EQ(LinesOf(std::string(255, 'x') + "\n"), Lines{std::string(255, 'x')});
}

TEST(Terminal, ReadsPendingBytesAndTreatsTheEndOfInputAsQuiet) {
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    ASSERT_EQ(dup2(pipe_ends[0], STDIN_FILENO), STDIN_FILENO);
    close(pipe_ends[0]);
    ASSERT_TRUE(Sys_OpenTerminal());

    char byte = 0;
    EXPECT_EQ(Sys_TerminalReadByte(&byte), TERMINAL_NOTHING);  // nothing typed yet, and no blocking
    ASSERT_EQ(write(pipe_ends[1], "ab", 2), 2);
    EXPECT_EQ(Sys_TerminalReadByte(&byte), TERMINAL_BYTE);
    EXPECT_EQ(byte, 'a');
    EXPECT_EQ(Sys_TerminalReadByte(&byte), TERMINAL_BYTE);
    EXPECT_EQ(byte, 'b');
    close(pipe_ends[1]);
    // With the writer closed a read meets the end of input, which must look like silence each
    // time.
    EXPECT_EQ(Sys_TerminalReadByte(&byte), TERMINAL_NOTHING);
    EXPECT_EQ(Sys_TerminalReadByte(&byte), TERMINAL_NOTHING);
}
