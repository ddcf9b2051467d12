// The console's input line and the chat line. The input line is one line of a ring of 64 history lines: keys
// routed to the console edit it, browse the history, scroll the console text and complete words, and ENTER runs
// it. The chat line collects a message that ENTER sends with "say" or "say_team". The console drawing reads the
// ring, the edit index, the cursor, the insert mode and the blink time.
#pragma once

constexpr int HISTORY_LINES = 64;  // a power of two: ring steps wrap with a mask
constexpr int LINE_SIZE = 256;     // the prompt, at most 254 characters and the terminator
constexpr int MAX_CHAT = 255;

// Position 0 of every line is the prompt ']'; a line whose position 1 is the terminator is empty.
extern char historylines[HISTORY_LINES][LINE_SIZE];
extern int historyedit;    // the line being edited
extern int historybrowse;  // the line last fetched by browsing; historyedit when not browsing
extern int linecursor;     // 1 is just after the prompt
extern int lineinsert;     // 0: typed characters replace the one under the cursor; 1: they are inserted
extern double lineblinktime;

extern char chatline[MAX_CHAT + 1];
extern int chatlength;
extern bool chatteam;  // the chat goes to the player's own side

// A key routed to the console line, or to the chat line.
void Key_ConsoleInput(int key);
void Key_ChatInput(int key);
// Typed text (UTF-8); only printable ASCII is taken.
void Key_TextEvent(const char* text);
// Inserts the clipboard's first line at the cursor.
void Key_PasteClipboard();
// Inserts the first line of `text` at the cursor, as much as fits.
void Key_PasteText(const char* text);
// The edit line becomes the bare prompt.
void Key_ClearEditLine();
void Key_ClearChat();

// "toggleconsole", "messagemode", "messagemode2".
void Con_ToggleConsole_f();
void Con_MessageMode_f();
void Con_MessageMode2_f();
void Key_InitConsoleLine();
