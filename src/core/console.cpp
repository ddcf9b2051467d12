/*
 * Formats messages and sends them to whichever outputs are open: a redirect buffer, the terminal,
 * the log file and the on-screen text. The printf-style functions end in PrintText, which calls
 * Con_Print for the screen once Con_Init has run. The screen text is a ring of `con_totallines`
 * lines in `con_text`, where line n sits at row n modulo the total and `con_current` is the
 * newest. PrintSafe borrows `loading_plaque_shown` to keep a print from drawing a frame.
 */
#include "core/console.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "core/cmd.h"
#include "core/command_line.h"
#include "core/errors.h"
#include "core/filesystem.h"
#include "core/hooks.h"
#include "core/host_cvars.h"
#include "core/host_state.h"
#include "core/hunk.h"
#include "core/strings.h"
#include "platform/system.h"

char* con_text = nullptr;
int con_buffersize = 0;
int con_linewidth = 38;
int con_totallines = 0;
// Counts up without wrapping; it is taken modulo `con_totallines` to find the row.
int con_current = 0;
// Zero means that the next character first opens a new line.
int con_x = 0;
int con_backscroll = 0;
int con_vislines = 0;
float con_times[4] = {};
bool con_initialized = false;
bool loading_plaque_shown = false;

cvar_t con_notifytime = {"con_notifytime", "3", CVAR_NONE};
cvar_t con_logcenterprint = {"con_logcenterprint", "1", CVAR_NONE};

namespace {

constexpr int DEFAULT_BUFFER_SIZE = 1 << 20;
constexpr int MIN_BUFFER_SIZE = 16384;
constexpr int MAX_PRINT = 4096;
constexpr int MAX_SAFE_PRINT = 1024;
constexpr int REDIRECT_SIZE = 8192;
constexpr int MAX_PATH_LENGTH = 259;

bool carriage_return_pending = false;
bool forced_update_running = false;

std::FILE* debuglog = nullptr;

void (*redirect_flush)(const char* text) = nullptr;
char redirect_buffer[REDIRECT_SIZE];
int redirect_length = 0;

char last_centerprint[1024];

void Redirect(const char* text) {
    const int room = REDIRECT_SIZE - 1 - redirect_length;
    const int length = static_cast<int>(strnlen(text, room));
    std::memcpy(redirect_buffer + redirect_length, text, length);
    redirect_length += length;
    redirect_buffer[redirect_length] = '\0';
}

// Servers and demos print text of their own, and the terminal must not take their control bytes for commands.
void PrintToSystem(const char* text) {
    char clean[1024];
    size_t used = 0;
    for (const char* c = text; *c; ++c) {
        const auto byte = static_cast<unsigned char>(*c);
        // This also drops '\r' and the leading 1 or 2 that asks Con_Print for highlighted text.
        if ((byte < 32 && byte != '\n' && byte != '\t') || byte == 127) continue;
        clean[used++] = *c;
        if (used == sizeof clean - 1) {
            clean[used] = 0;
            Sys_Printf("%s", clean);
            used = 0;
        }
    }
    clean[used] = 0;
    if (used) Sys_Printf("%s", clean);
}

// The full print path for a text that is already formatted.
void PrintText(const char* text) {
    if (redirect_flush) Redirect(text);
    PrintToSystem(text);
    if (debuglog) {
        std::fputs(text, debuglog);
        // Flushed at each print, so the text has left the program's buffer even if it crashes
        // next.
        std::fflush(debuglog);
    }
    if (!con_initialized || host_dedicated) return;
    Con_Print(text);
    // The last test stops recursion: a print made while UpdateScreen runs must not force another
    // frame inside it.
    if (core_hooks.SignedOn() || loading_plaque_shown || forced_update_running) return;
    struct updatemark_t {
        updatemark_t() { forced_update_running = true; }
        ~updatemark_t() { forced_update_running = false; }
    } mark;
    core_hooks.UpdateScreen();
}

// A print that must not draw a frame.
void PrintSafe(const char* text) {
    const bool suppressed = loading_plaque_shown;
    // PrintText draws no frame while this is set. The old value is put back, because the flag may
    // already have been on.
    loading_plaque_shown = true;
    PrintText(text);
    loading_plaque_shown = suppressed;
}

void LineFeed() {
    // A reader who has scrolled back keeps seeing the same lines, as the offset grows with each
    // new line until it meets the limit.
    if (con_backscroll) {
        con_backscroll++;
        const int limit = con_totallines - con_vislines - 1;
        if (con_backscroll > limit) con_backscroll = limit;
        if (con_backscroll < 0) con_backscroll = 0;
    }
    con_current++;
    std::memset(con_text + (con_current % con_totallines) * con_linewidth, ' ', con_linewidth);
    if (con_current >= 0) con_times[con_current % 4] = static_cast<float>(realtime);
}

// The length of the word starting at `text`, at most one line.
int WordLength(const char* text) {
    int length = 0;
    while (length<con_linewidth&& static_cast<signed char>(text[length])> ' ') length++;
    return length;
}

// The switch counts in KiB: `-consize 15` makes 15360, which is raised to 16384, and 16 is the
// first value used as given. The 64-bit product lets a size too large for an int be caught before
// the cast.
int ConsoleSizeFromCommandLine() {
    const int parm = COM_CheckParm("-consize");
    if (!parm || parm + 1 >= com_argc) return DEFAULT_BUFFER_SIZE;
    const long long size = static_cast<long long>(COM_ParseInt(com_argv[parm + 1])) * 1024;
    if (size > 0x7FFFFFFF) Sys_Error("Hunk_Alloc: bad size: %lli", size);
    return size < 15361 ? MIN_BUFFER_SIZE : static_cast<int>(size);
}

// `width` must stay below 64 to fit `bar`; Con_LogCenterPrint passes at most 40.
void DrawBar(int width) {
    if (width < 2) return;
    char bar[64];
    bar[0] = '\x1d';
    std::memset(bar + 1, '\x1e', width - 2);
    bar[width - 1] = '\x1f';
    bar[width] = '\0';
    // A bar of the full line width already ends its line, and a line end after it would add an
    // empty one.
    Con_Printf("%s%s", bar, width < con_linewidth ? "\n" : "");
}

// Makes the parents of a file: "a/b/x.txt" creates "a" and then "a/b". The path may have at most
// 259 characters, which Con_Dump_f checks before calling.
void CreateDirectories(const char* path) {
    char prefix[MAX_PATH_LENGTH + 1];
    for (const char* slash = std::strchr(path, '/'); slash; slash = std::strchr(slash + 1, '/')) {
        const size_t length = static_cast<size_t>(slash - path);
        if (length == 0) continue;  // the root of an absolute path
        std::memcpy(prefix, path, length);
        prefix[length] = '\0';
        std::error_code error;
        std::filesystem::create_directory(prefix, error);
        if (error) {
            std::filesystem::file_status status = std::filesystem::status(prefix, error);
            if (!std::filesystem::is_directory(status)) Sys_Error("Unable to create directory %s", prefix);
        }
    }
}

bool LineIsBlank(const char* line) {
    for (int i = 0; i < con_linewidth; i++)
        if (line[i] != ' ') return false;
    return true;
}

void WriteDump(std::FILE* file) {
    // Starts at the oldest line still in the ring and skips the blank ones before the first text.
    int line = con_current - con_totallines + 1;
    for (; line <= con_current; line++)
        if (!LineIsBlank(con_text + ((line % con_totallines + con_totallines) % con_totallines) * con_linewidth)) break;
    char text[1024];
    for (; line <= con_current; line++) {
        const char* source = con_text + ((line % con_totallines + con_totallines) % con_totallines) * con_linewidth;
        int length = con_linewidth < 1023 ? con_linewidth : 1023;
        // Strips the highlight bit, so that marked text is written as plain ASCII.
        for (int i = 0; i < length; i++) text[i] = static_cast<char>(source[i] & 0x7F);
        while (length > 0 && text[length - 1] == ' ') length--;
        text[length] = '\0';
        std::fprintf(file, "%s\n", text);
    }
}

}  // namespace

void Con_Print(const char* text) {
    int mask = 0;
    // A leading 1 or 2 is not printed: it sets the high bit on the characters stored after it, and
    // 1 also calls the talk sound hook.
    if (text[0] == 1 || text[0] == 2) {
        if (text[0] == 1) core_hooks.TalkSound();
        mask = 128;
        text++;
    }
    bool boundary = true;
    for (; *text; text++) {
        const char c = *text;
        if (static_cast<signed char>(c) <= ' ') {
            boundary = true;
        } else if (boundary) {
            boundary = false;
            const int length = WordLength(text);
            // Moves a word that would cross the right edge to a new line: with 38 columns, con_x
            // 35 and a word of 5 reach 40. A word measured at the full width may be longer still,
            // so it is broken where it stands.
            if (length != con_linewidth && con_x + length > con_linewidth) con_x = 0;
        }
        if (carriage_return_pending) {
            // LineFeed adds the one back and blanks the row, so the text after a '\r' replaces the
            // line.
            con_current--;
            carriage_return_pending = false;
        }
        if (con_x == 0) LineFeed();
        switch (c) {
            case '\n': con_x = 0; break;
            case '\r':
                con_x = 0;
                carriage_return_pending = true;
                break;
            default:
                con_text[(con_current % con_totallines) * con_linewidth + con_x] = static_cast<char>(c | mask);
                if (++con_x >= con_linewidth) con_x = 0;
                break;
        }
    }
}

void Con_Init() {
    con_buffersize = ConsoleSizeFromCommandLine();
    con_text = static_cast<char*>(Hunk_Alloc(con_buffersize, "context"));
    std::memset(con_text, ' ', con_buffersize);
    con_linewidth = 38;
    con_totallines = con_buffersize / con_linewidth;
    con_current = con_totallines - 1;
    con_backscroll = 0;
    // Does not reach the screen text, because `con_initialized` is still false.
    Con_Printf("Console initialized.\n");
    Cvar_RegisterVariable(&con_notifytime);
    Cvar_RegisterVariable(&con_logcenterprint);
    Cmd_AddCommand("clear", Con_Clear_f);
    Cmd_AddCommand("condump", Con_Dump_f);
    con_initialized = true;
}

// Lays the text out again for a new width: 640 gives 78 columns, and a 1 MiB buffer then holds
// 13443 lines instead of 27594 at 38 columns. Lines longer than the new width are cut, not wrapped
// again.
void Con_CheckResize(int consolewidth, int drawableheight) {
    con_vislines = drawableheight / 8;
    const int width = consolewidth / 8 - 2;
    if (width == con_linewidth || width < 1 || !con_text) return;
    const int oldwidth = con_linewidth;
    const int oldtotal = con_totallines;
    con_linewidth = width;
    con_totallines = con_buffersize / width;

    // The buffer is rewritten in place, so the old layout is first copied to the hunk; that space
    // is returned after the loop.
    const int mark = Hunk_LowMark();
    char* old = static_cast<char*>(Hunk_Alloc(con_buffersize, "context"));
    std::memcpy(old, con_text, con_buffersize);
    std::memset(con_text, ' ', con_buffersize);
    const int lines = con_totallines < oldtotal ? con_totallines : oldtotal;
    const int columns = con_linewidth < oldwidth ? con_linewidth : oldwidth;
    for (int i = 0; i < lines; i++) {
        // Walks back from the newest line; adding the total before the second modulo keeps the row
        // from being negative.
        const int from = ((con_current - i) % oldtotal + oldtotal) % oldtotal;
        std::memcpy(con_text + (con_totallines - 1 - i) * con_linewidth, old + from * oldwidth, columns);
    }
    Hunk_FreeToLowMark(mark);

    Con_ClearNotify();
    con_backscroll = 0;
    con_current = con_totallines - 1;
}

void Con_ClearNotify() {
    for (float& time : con_times) time = 0;
}

void Con_Printf(const char* format, ...) {
    char text[MAX_PRINT];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    PrintText(text);
}

void Con_SafePrintf(const char* format, ...) {
    char text[MAX_SAFE_PRINT];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    PrintSafe(text);
}

void Con_DPrintf(const char* format, ...) {
    if (developer.value == 0) return;
    char text[MAX_PRINT];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    PrintSafe(text);
}

void Con_DPrintf2(const char* format, ...) {
    if (developer.value < 2) return;
    char text[MAX_PRINT];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    PrintText(text);
}

void Con_Warning(const char* format, ...) {
    char text[MAX_PRINT];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    // Printed on its own so that only this word is highlighted. It draws no frame, while the
    // message after it may.
    PrintSafe("\x02Warning: ");
    PrintText(text);
}

void Con_DWarning(const char* format, ...) {
    if (developer.value < 2) return;
    char text[MAX_PRINT];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    PrintSafe("\x02Warning: ");
    PrintText(text);
}

void Con_CenteredPrintf(int linewidth, const char* format, ...) {
    char text[MAX_PRINT];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);

    const int width = linewidth < con_linewidth ? linewidth : con_linewidth;
    static const char spaces[] = "                                                                ";
    // Every line, empty ones too, but nothing after a final line end.
    for (char* line = text; *line;) {
        char* end = std::strchr(line, '\n');
        const bool more = end != nullptr;
        if (more) *end = '\0';
        const int length = static_cast<int>(std::strlen(line));
        if (length < width) {
            int pad = (width - length) / 2;
            if (pad > static_cast<int>(sizeof(spaces)) - 1) pad = static_cast<int>(sizeof(spaces)) - 1;
            // Points at the last `pad` characters of `spaces`: a line of 10 in a width of 40 gets
            // 15.
            Con_Printf("%s%s\n", spaces + (sizeof(spaces) - 1 - pad), line);
        } else {
            Con_Printf("%s\n", line);
        }
        if (!more) break;
        line = end + 1;
    }
}

void Con_LogCenterPrint(const char* text, bool deathmatch) {
    if (std::strcmp(text, last_centerprint) == 0) return;
    if (deathmatch && con_logcenterprint.value != 2) return;
    // Remembered even when logging is off, but not when the deathmatch test above has refused the
    // text.
    std::snprintf(last_centerprint, sizeof(last_centerprint), "%s", text);
    if (con_logcenterprint.value == 0) return;
    const int width = con_linewidth < 40 ? con_linewidth : 40;
    DrawBar(width);
    Con_CenteredPrintf(40, "%s\n", text);
    DrawBar(width);
    Con_ClearNotify();
}

void Con_ForgetCenterPrint() {
    last_centerprint[0] = 0;
}

void Con_OpenDebugLog() {
    char stamp[64];
    const std::time_t now = std::time(nullptr);
    std::strftime(stamp, sizeof(stamp), "%m/%d/%Y %H:%M:%S", std::localtime(&now));
    char path[1024];
    const int length = std::snprintf(path, sizeof(path), "%s/kconsole.log", host_parms ? host_parms->basedir : ".");
    if (length <= MAX_PATH_LENGTH) debuglog = std::fopen(path, "w");
    if (!debuglog) {
        std::fprintf(stderr, "Error: Unable to create log file %s\n", path);
        return;
    }
    std::fprintf(debuglog, "LOG started on: %s \n", stamp);
    std::fflush(debuglog);
}

void Con_CloseDebugLog() {
    if (debuglog) std::fclose(debuglog);
    debuglog = nullptr;
}

void Con_Clear_f() {
    if (con_text) std::memset(con_text, ' ', con_buffersize);
    con_backscroll = 0;
}

void Con_Dump_f() {
    char path[1024];
    const int length = std::snprintf(path, sizeof(path), "%s/condump.txt", com_gamedir);
    std::FILE* file = nullptr;
    if (length <= MAX_PATH_LENGTH) {
        CreateDirectories(path);
        file = std::fopen(path, "w");
    }
    if (!file) {
        Con_Printf("ERROR: couldn't open file %s.\n", path);
        return;
    }
    if (con_text) WriteDump(file);
    std::fclose(file);
    Con_Printf("Dumped console text to %s.\n", path);
}

void Con_BeginRedirect(void (*flush)(const char* text)) {
    redirect_flush = flush;
    redirect_length = 0;
    redirect_buffer[0] = '\0';
}

void Con_EndRedirect() {
    void (*flush)(const char* text) = redirect_flush;
    // Cleared before the call, so whatever `flush` prints is not caught by the redirect again.
    redirect_flush = nullptr;
    if (flush) flush(redirect_buffer);
    redirect_length = 0;
}

// Drops state that an error may have left half-way; text gathered by an open redirect is thrown
// away without being flushed.
void Con_ResetAfterError() {
    redirect_flush = nullptr;
    redirect_length = 0;
    forced_update_running = false;
}
