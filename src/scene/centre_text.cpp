/*
 * Copies the text into one shared record, replacing the previous print, and counts its lines.
 */
#include "scene/centre_text.h"

#include <cstring>

centerprint_t scr_centerprint;

void SCR_StoreCenterPrint(const char* text, float displaytime, float starttime) {
    // Leaves a byte for the terminator: 2000 characters are cut to 1023.
    const size_t length = strnlen(text, MAX_CENTERPRINT - 1);
    std::memcpy(scr_centerprint.text, text, length);
    scr_centerprint.text[length] = 0;
    scr_centerprint.remaining = displaytime;
    scr_centerprint.starttime = starttime;
    scr_centerprint.lines = 1;
    for (size_t i = 0; i < length; ++i)
        if (scr_centerprint.text[i] == '\n') ++scr_centerprint.lines;
}
