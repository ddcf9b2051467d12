#include "client/history.h"

#include <cstdio>

#include "client/console_line.h"
#include "core/host_state.h"

namespace {

constexpr int PATH_SIZE = 1024;

bool HistoryPath(char (&path)[PATH_SIZE]) {
    const int length = std::snprintf(path, sizeof(path), "%s/%s", host_parms->userdir, "history.txt");
    return length > 0 && length < PATH_SIZE;
}

int Next(int line) {
    return (line + 1) & (HISTORY_LINES - 1);
}

// One line from position 1; the character that ends it (a line end, or the 255th read) becomes the terminator.
// Returns that character, EOF at the end of the file.
int ReadLine(std::FILE* file, char* line) {
    int position = 1;
    int c;
    do {
        c = std::fgetc(file);
        line[position++] = static_cast<char>(c);
    } while (c != '\n' && c != '\r' && c != EOF && position < LINE_SIZE);
    line[position - 1] = '\0';
    return c;
}

void SkipLineEnds(std::FILE* file) {
    int c;
    do {
        c = std::fgetc(file);
    } while (c == '\n' || c == '\r');
    if (c != EOF) std::ungetc(c, file);
}

}  // namespace

void Key_LoadHistory() {
    for (char* line : historylines) {
        line[0] = ']';
        line[1] = '\0';
    }
    linecursor = 1;
    historyedit = 0;
    historybrowse = 0;

    char path[PATH_SIZE];
    if (!HistoryPath(path)) return;
    std::FILE* file = std::fopen(path, "r");
    if (!file) return;
    // A file that ends with a line end reads one more, empty, line, which the edit line then takes over; a last
    // line without one is read and dropped the same way.
    for (;;) {
        const int end = ReadLine(file, historylines[historyedit]);
        historyedit = Next(historyedit);
        if (end == EOF) break;
        if (end == '\n' || end == '\r') SkipLineEnds(file);
    }
    std::fclose(file);
    historyedit = (historyedit - 1) & (HISTORY_LINES - 1);
    historybrowse = historyedit;
    historylines[historyedit][0] = ']';
    historylines[historyedit][1] = '\0';
}

// Empty lines are skipped rather than ending the file, so that the commands entered after a bare ENTER are kept.
void Key_WriteHistory() {
    char path[PATH_SIZE];
    if (!HistoryPath(path)) return;
    std::FILE* file = std::fopen(path, "w");
    if (!file) return;
    for (int line = Next(historyedit); line != historyedit; line = Next(line))
        if (historylines[line][1]) std::fprintf(file, "%s\n", historylines[line] + 1);
    std::fclose(file);
}
