/*
 * Turns keys, typed text and pasted text into edits of the console's input line and the chat line.
 * Key_ConsoleInput and Key_ChatInput take the editing keys, while Key_TextEvent hands printable
 * characters to key capture, the console, the chat or the menu, depending on key_capturing and
 * key_dest. The edit line is itself a slot of the history ring, so a line is kept simply by moving
 * historyedit to the next slot. Finished lines and messages go to the command buffer as text.
 */
#include "client/console_line.h"

#include <cstdio>
#include <cstring>

#include "client/completion.h"
#include "client/hooks.h"
#include "client/key_events.h"
#include "core/cmd.h"
#include "core/cmd_buffer.h"
#include "core/console.h"
#include "core/hooks.h"
#include "core/host_state.h"
#include "core/numbers.h"

// Starts as zeros, so slots not used yet count as empty and browsing skips them.
char historylines[HISTORY_LINES][LINE_SIZE];
int historyedit = 0;
int historybrowse = 0;
int linecursor = 1;
int lineinsert = 0;
// Takes realtime when an arrow key steps the cursor over existing text.
double lineblinktime = 0.0;

char chatline[MAX_CHAT + 1] = {};
int chatlength = 0;
bool chatteam = false;

namespace {

constexpr int LAST_POSITION = LINE_SIZE - 1;   // 255: no character is typed at or past it
constexpr int LAST_CHARACTER = LINE_SIZE - 2;  // 254

// The unfinished edit line during browsing: BrowseBack saves it on leaving the edit line and
// BrowseForward puts it back.
char linesaved[LINE_SIZE];

char* EditLine() {
    return historylines[historyedit];
}

int Step(int line, int by) {
    return (line + by) & (HISTORY_LINES - 1);
}

bool IsEmpty(const char* line) {
    return line[1] == '\0';
}

// Counts the prompt, so the result is also the cursor position after the last character: "]map"
// gives 4.
int LineLength(const char* line) {
    return static_cast<int>(strnlen(line, LINE_SIZE - 1));
}

void ClearTabCompletion() {
    key_tabpartial[0] = '\0';
}

int ScrollLimit() {
    return con_totallines - con_vislines - 1;
}

void ScrollBack(int rows) {
    con_backscroll += rows;
    if (con_backscroll > ScrollLimit()) con_backscroll = ScrollLimit();
}

void ScrollForward(int rows) {
    con_backscroll -= rows;
    if (con_backscroll < 0) con_backscroll = 0;
}

// Two rows, or with CTRL about a page: a console 200 units high gives 200 / 8 - 4 = 21 rows.
int ScrollStep() {
    if (!keyisdown[K_CTRL]) return 2;
    return FloatToInt<int>(client_hooks.ConsoleHeight()) / 8 - 4;
}

// Rows lie back to back in con_text, padded with spaces and without terminators, so the whole
// width is compared.
bool RowIsBlank(int row) {
    const char* text = con_text + row * con_linewidth;
    for (int i = 0; i < con_linewidth; i++)
        if (text[i] != ' ') return false;
    return true;
}

void ScrollToOldestText() {
    if (!con_text || con_totallines <= 0) return;
    const int first = con_current - con_totallines + 1;
    int row = -1;
    for (int i = 0; i < con_totallines; i++) {
        // The second modulo brings negative rows into range: with 100 lines and con_current at 10,
        // first is -89, which becomes row 11.
        const int candidate = ((first + i) % con_totallines + con_totallines) % con_totallines;
        if (!RowIsBlank(candidate)) {
            row = candidate;
            break;
        }
    }
    con_backscroll = row < 0 ? 0 : con_current - row - 2;
    if (con_backscroll < 0) con_backscroll = 0;
    if (con_backscroll > ScrollLimit()) con_backscroll = ScrollLimit();
}

void RunLine() {
    ClearTabCompletion();
    char* line = EditLine();
    Cbuf_AddText(line + 1);
    Cbuf_AddText("\n");
    Con_Printf("%s\n", line);
    // A repeat of the previous line does not advance the ring, so its slot is cleared and used
    // again. Otherwise the next slot becomes the edit line, and clearing it discards the oldest
    // line once the ring is full.
    if (std::strcmp(line, historylines[Step(historyedit, -1)]) != 0) historyedit = Step(historyedit, 1);
    historybrowse = historyedit;
    Key_ClearEditLine();
    // The command may take long; show that it was taken.
    if (!client_hooks.Connected()) core_hooks.UpdateScreen();
}

void Backspace() {
    ClearTabCompletion();
    if (linecursor <= 1) return;
    char* line = EditLine();
    linecursor--;
    // The count includes the terminator. In "]abc" with the cursor at 3, the cursor drops to 2 and
    // two bytes, 'c' and the terminator, move down to give "]ac".
    std::memmove(line + linecursor, line + linecursor + 1, LineLength(line) - linecursor);
}

void Delete() {
    ClearTabCompletion();
    char* line = EditLine();
    const int length = LineLength(line);
    // The cursor stays where it is; at the end of the line there is nothing to remove.
    if (linecursor < length) std::memmove(line + linecursor, line + linecursor + 1, length - linecursor);
}

// At the end of the line the previous command is retyped one character at a time.
void CursorRight() {
    char* line = EditLine();
    if (linecursor < LineLength(line)) {
        linecursor++;
        lineblinktime = realtime;
        return;
    }
    const char* previous = historylines[Step(historyedit, -1)];
    // Characters are taken by position, not by matching text: after "]god" with "]map start"
    // before it, position 4 supplies the space. The upper bound leaves room for the terminator.
    if (LineLength(previous) <= linecursor || linecursor >= LAST_POSITION) return;
    line[linecursor] = previous[linecursor];
    line[linecursor + 1] = '\0';
    linecursor++;
}

void CopyIntoEditLine(const char* line) {
    std::memcpy(EditLine(), line, LINE_SIZE);
    EditLine()[LAST_POSITION] = '\0';
    linecursor = LineLength(EditLine());
}

void BrowseBack() {
    // Saved only on the first step away from the edit line; later steps would overwrite it with a
    // history line.
    if (historybrowse == historyedit) std::memcpy(linesaved, EditLine(), LINE_SIZE);
    const int before = historybrowse;
    do {
        historybrowse = Step(historybrowse, -1);
    } while (historybrowse != historyedit && IsEmpty(historylines[historybrowse]));
    // Coming round to the edit line means that no other used line was found, so the browse
    // position is put back and the shown line stays.
    if (historybrowse == historyedit) {
        historybrowse = before;
        return;
    }
    ClearTabCompletion();
    CopyIntoEditLine(historylines[historybrowse]);
}

void BrowseForward() {
    if (historybrowse == historyedit) return;
    ClearTabCompletion();
    do {
        historybrowse = Step(historybrowse, 1);
    } while (historybrowse != historyedit && IsEmpty(historylines[historybrowse]));
    // Back at the edit line, its slot still holds the last history line copied in, so the saved
    // text is restored instead.
    CopyIntoEditLine(historybrowse == historyedit ? linesaved : historylines[historybrowse]);
}

// CTRL+C: the line is shown and dropped without running.
void DropLine() {
    Con_Printf("%s\n", EditLine());
    // historyedit does not move, so the dropped line leaves no entry in the history.
    historybrowse = historyedit;
    Key_ClearEditLine();
}

// The cursor's range, which the drawing code also reads, is checked before any byte moves.
bool CursorInLine() {
    // Stopping below 255 leaves room for the terminator behind a character typed at the last
    // allowed position.
    return linecursor >= 1 && linecursor < LAST_POSITION;
}

void InsertCharacter(char character) {
    if (!CursorInLine()) return;
    ClearTabCompletion();
    char* line = EditLine();
    if (lineinsert && line[linecursor]) {
        // On a full line the last character falls off: with the cursor at 250, bytes 250 to 253
        // move to 251 to 254 and position 255 stays the terminator.
        std::memmove(line + linecursor + 1, line + linecursor, LAST_CHARACTER - linecursor);
        line[LAST_POSITION] = '\0';
        line[linecursor] = character;
    } else {
        // Looked up before the write, because only a character that replaces the terminator needs
        // a new one; writing it elsewhere would cut off the rest of the line.
        const bool atend = line[linecursor] == '\0';
        line[linecursor] = character;
        if (atend) line[linecursor + 1] = '\0';
    }
    linecursor++;
}

void TextCharacter(char character) {
    // Key capture comes before any destination, so a captured character is not typed anywhere as
    // well.
    if (key_capturing) {
        key_capturedcharacter = static_cast<unsigned char>(character);
        return;
    }
    switch (key_dest) {
        case KEYDEST_GAME:
            if (client_hooks.ConsoleForcedUp()) InsertCharacter(character);
            return;
        case KEYDEST_CONSOLE: InsertCharacter(character); return;
        case KEYDEST_MESSAGE:
            // At 255 characters further input is dropped, which keeps the last byte for the
            // terminator.
            if (chatlength < MAX_CHAT) {
                chatline[chatlength++] = character;
                chatline[chatlength] = '\0';
            }
            return;
        case KEYDEST_MENU: client_hooks.MenuText(static_cast<unsigned char>(character)); return;
    }
}

// With a ';' in the text a double quote would end the quoting and let the rest run as commands.
void SendChat() {
    char text[MAX_CHAT + 1];
    std::memcpy(text, chatline, sizeof(text));
    // For example, the text hi "you"; quit is sent as say "hi 'you'; quit", one quoted argument.
    if (std::strchr(text, ';'))
        for (char* c = text; *c; c++)
            if (*c == '"') *c = '\'';
    char command[MAX_CHAT + 16];
    std::snprintf(command, sizeof(command), "%s\"%s\"\n", chatteam ? "say_team " : "say ", text);
    Cbuf_AddText(command);
}

void SetMessageMode(bool team) {
    // Without a live connection there is nobody to chat with, so the keys stay where they were.
    if (!client_hooks.Connected() || client_hooks.PlayingDemo()) return;
    chatteam = team;
    key_dest = KEYDEST_MESSAGE;
}

}  // namespace

void Key_ConsoleInput(int key) {
    // Shift stays out so that Shift+Tab can cycle backwards through the matches of a Tab before it.
    if (key != K_TAB && key != K_SHIFT) ClearTabCompletion();
    const bool ctrl = keyisdown[K_CTRL] != 0;
    switch (key) {
        // Completion works directly on the edit line and moves the cursor with it; holding Shift
        // reverses the direction.
        case K_TAB: Con_TabComplete(EditLine(), linecursor, keyisdown[K_SHIFT] != 0); return;
        case K_ENTER:
        case K_KP_ENTER: RunLine(); return;
        case K_BACKSPACE: Backspace(); return;
        case K_DEL: Delete(); return;
        case K_LEFTARROW:
            if (linecursor > 1) {
                linecursor--;
                lineblinktime = realtime;
            }
            return;
        case K_RIGHTARROW: CursorRight(); return;
        case K_UPARROW: BrowseBack(); return;
        case K_DOWNARROW: BrowseForward(); return;
        case K_HOME:
            if (ctrl) {
                ScrollToOldestText();
            } else {
                linecursor = 1;
            }
            return;
        case K_END:
            if (ctrl) {
                con_backscroll = 0;
            } else {
                linecursor = LineLength(EditLine());
            }
            return;
        case K_PGUP:
        case K_MWHEELUP: ScrollBack(ScrollStep()); return;
        case K_PGDN:
        case K_MWHEELDOWN: ScrollForward(ScrollStep()); return;
        case K_INS:
            if (keyisdown[K_SHIFT]) {
                Key_PasteClipboard();
            } else {
                lineinsert = !lineinsert;
            }
            return;
        case 'c':
        case 'C':
            // Without CTRL the letter does nothing here, since it arrives as text through
            // Key_TextEvent.
            if (ctrl) DropLine();
            return;
        case 'v':
        case 'V':
            if (ctrl) Key_PasteClipboard();
            return;
        default: return;
    }
}

void Key_ChatInput(int key) {
    switch (key) {
        case K_ENTER:
        case K_KP_ENTER:
            // Sent before the clearing, because SendChat reads the chat line.
            SendChat();
            Key_ClearChat();
            key_dest = KEYDEST_GAME;
            return;
        case K_ESCAPE:
            Key_ClearChat();
            key_dest = KEYDEST_GAME;
            return;
        case K_BACKSPACE:
            // The chat line has no cursor, so characters are added and removed only at its end.
            if (chatlength > 0) chatline[--chatlength] = '\0';
            return;
        default: return;
    }
}

void Key_TextEvent(const char* text) {
    for (const char* c = text; *c; c++) {
        const auto byte = static_cast<unsigned char>(*c);
        // Bytes of multi-byte UTF-8 characters are all above 126 and are skipped. Text is also
        // ignored while CTRL is held, so that CTRL+C and CTRL+V do not type their letters.
        if (byte < 32 || byte > 126 || keyisdown[K_CTRL]) continue;
        TextCharacter(static_cast<char>(byte));
    }
}

void Key_PasteClipboard() {
    if (linecursor >= LAST_POSITION) return;
    const char* text = client_hooks.ClipboardText();
    if (!text) return;
    Key_PasteText(text);
    // Given back only after Key_PasteText has copied what it needs into the line.
    client_hooks.FreeClipboardText(text);
}

void Key_PasteText(const char* text) {
    if (!CursorInLine()) return;
    // Cutting at the first line break keeps a paste of several lines from going beyond one command
    // line.
    int length = static_cast<int>(std::strcspn(text, "\b\n\r"));
    if (length > MAX_CHAT) length = MAX_CHAT;
    if (linecursor + length > LAST_POSITION) length = LAST_POSITION - linecursor;
    if (length <= 0) return;
    char* line = EditLine();
    int tail = LineLength(line) - linecursor;
    if (tail < 0) tail = 0;
    // The pasted text wins over the text behind the cursor: with the cursor at 200, 40 pasted
    // characters and a tail of 30, only 15 of the tail are kept.
    if (linecursor + length + tail > LAST_POSITION) tail = LAST_POSITION - linecursor - length;
    // The tail moves first, because the pasted text is written over its old place; the two areas
    // may overlap, hence memmove.
    std::memmove(line + linecursor + length, line + linecursor, tail);
    std::memcpy(line + linecursor, text, length);
    line[linecursor + length + tail] = '\0';
    linecursor += length;
}

void Key_ClearEditLine() {
    EditLine()[0] = ']';
    EditLine()[1] = '\0';
    linecursor = 1;
}

void Key_ClearChat() {
    chatline[0] = '\0';
    chatlength = 0;
}

void Con_ToggleConsole_f() {
    if (key_dest == KEYDEST_CONSOLE) {
        Key_ClearEditLine();
        ClearTabCompletion();
        con_backscroll = 0;
        historybrowse = historyedit;
        // Closing the console returns to the game only if there is one; otherwise the main menu
        // opens.
        if (client_hooks.Connected()) {
            client_hooks.ActivateMouse();
            key_dest = KEYDEST_GAME;
        } else {
            client_hooks.MenuMain();
        }
    } else {
        client_hooks.DeactivateMouse();
        key_dest = KEYDEST_CONSOLE;
    }
    loading_plaque_shown = false;
    Con_ClearNotify();
}

void Con_MessageMode_f() {
    SetMessageMode(false);
}

void Con_MessageMode2_f() {
    SetMessageMode(true);
}

void Key_InitConsoleLine() {
    Cmd_AddCommand("toggleconsole", Con_ToggleConsole_f);
    Cmd_AddCommand("messagemode", Con_MessageMode_f);
    Cmd_AddCommand("messagemode2", Con_MessageMode2_f);
}
