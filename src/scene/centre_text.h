// The centre print: the text the server asks to show in the middle of the screen, with when it started and how
// long it stays. The client sets it from the server's messages; the screen composition draws it.
#pragma once

#include <cstdint>

constexpr int MAX_CENTERPRINT = 1024;

struct centerprint_t {
    char text[MAX_CENTERPRINT];  // at most 1023 characters
    int32_t lines;               // 1 + the number of newlines
    float starttime;             // client time
    float remaining;             // seconds left to show it
};

extern centerprint_t scr_centerprint;

// Starts a centre print of the first 1023 characters of `text`.
void SCR_StoreCenterPrint(const char* text, float displaytime, float starttime);
