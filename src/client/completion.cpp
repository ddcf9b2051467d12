/*
 * Completes the word before the cursor in place on the edit line. Con_TabComplete finds the word,
 * then either hands it to CompleteArgument, when the line starts with a command that takes a
 * listed name, or collects matching cvars, commands and aliases in a sorted ring. The first Tab
 * lists multiple matches and inserts their common beginning; later ones step through the ring.
 * `key_tabpartial` and `wordstart` carry the cycle from one Tab to the next, while the ring is
 * built afresh and its hunk memory released before returning.
 */
#include "client/completion.h"

#include <cstdio>
#include <cstring>

#include "core/cmd.h"
#include "core/console.h"
#include "core/cvar.h"
#include "core/hunk.h"
#include "core/name_lists.h"

char key_tabpartial[256];

namespace {

constexpr int MAX_LINE = 255;
constexpr int MAX_BESTMATCH = 79;
constexpr int MAX_LISTNAME = 31;

// One match; the matches of one Tab form a circular list in name order, whose head has the smallest name. They
// live on the hunk only while the Tab is handled.
struct completionentry_t {
    const char* name;
    const char* type;
    completionentry_t* next;
    completionentry_t* prev;
};

struct completion_t {
    completionentry_t* head = nullptr;
    char bestmatch[MAX_BESTMATCH + 1] = {};
    bool onematch = true;
    int count = 0;
};

completion_t completions;
int wordstart = 1;  // kept between the Tabs of one cycle

// The space in each prefix keeps longer command names from matching. Lists are held by the address
// of their head, so a Tab reads the current head.
const struct {
    const char* prefix;
    filelist_t** list;
} argument_lists[] = {
    {"map ", &extralevels}, {"changelevel ", &extralevels}, {"game ", &modlist},
    {"record ", &demolist}, {"playdemo ", &demolist},       {"timedemo ", &demolist},
};

// A terminated copy cut to the buffer.
void CopyText(char* out, size_t size, const char* text) {
    std::snprintf(out, size, "%s", text);
}

// Cuts `text` at the first character where it differs from `name`.
void NarrowPrefix(char* text, const char* name) {
    int i = 0;
    while (text[i] && text[i] == name[i]) i++;
    text[i] = '\0';
}

void Con_AddCompletion(const char* name, const char* type) {
    completion_t& c = completions;
    // Empty only before the first match: later ones share at least the typed word, so narrowing
    // cannot empty it. From chase_back and chase_up it becomes chase_.
    if (!c.bestmatch[0]) {
        CopyText(c.bestmatch, sizeof(c.bestmatch), name);
    } else {
        c.onematch = false;
        NarrowPrefix(c.bestmatch, name);
    }
    auto* entry = static_cast<completionentry_t*>(Hunk_Alloc(sizeof(completionentry_t), "unknown"));
    entry->name = name;
    entry->type = type;
    c.count++;
    if (!c.head) {
        entry->next = entry->prev = entry;
        c.head = entry;
        return;
    }
    // Before the first entry whose name is greater; after the last one when there is none.
    completionentry_t* before = c.head;
    do {
        if (std::strcmp(before->name, name) > 0) break;
        before = before->next;
    } while (before != c.head);
    // `before` ends at the head both for a new smallest name and for a new greatest one, and both
    // go in between tail and head; only the smallest may move the head. With b and d in the ring,
    // a becomes the head and e the tail.
    const bool newhead = std::strcmp(c.head->name, name) > 0;
    entry->next = before;
    entry->prev = before->prev;
    before->prev->next = entry;
    before->prev = entry;
    if (newhead) c.head = entry;
}

struct prefixmatch_t {
    const char* partial;
    size_t length;
    const char* type;
};

void AddIfMatching(const char* name, void* context) {
    const auto* match = static_cast<const prefixmatch_t*>(context);
    if (std::strncmp(name, match->partial, match->length) == 0) Con_AddCompletion(name, match->type);
}

// Matches against `key_tabpartial`, not the word now on the line, so the set stays the same while
// a cycle changes that word.
void Con_BuildCompletions() {
    completions = completion_t{};
    prefixmatch_t match = {key_tabpartial, std::strlen(key_tabpartial), "cvar"};
    for (const cvar_t* var = Cvar_FindVarAfter(nullptr); var; var = var->next) AddIfMatching(var->name, &match);
    match.type = "command";
    Cmd_ListCommands(AddIfMatching, &match);
    match.type = "alias";
    Cmd_ListAliases(AddIfMatching, &match);
}

// The scan ends at index 0 at the latest, so the result is at least 1 and the prompt stays out of
// the word. In "]a;chase_b" with the cursor at 10, it stops at the semicolon at 2 and returns 3.
int FindWordStart(const char* line, int cursor) {
    int i = cursor - 1;
    while (i > 0 && line[i] != ' ' && line[i] != '"' && line[i] != ';') i--;
    return i + 1;
}

// Cuts the line at the word start and appends `text`, the whole line staying within 255 characters.
void ReplaceWord(char* line, const char* text) {
    line[wordstart] = '\0';
    std::strncat(line, text, MAX_LINE - wordstart);
}

void CompleteArgument(char* line, int& cursor, filelist_t* list, const char* partial) {
    const size_t length = std::strlen(partial);
    char prefix[MAX_LISTNAME + 1] = {};
    int matches = 0;
    for (const filelist_t* entry = list; entry; entry = entry->next) {
        if (std::strncmp(entry->name, partial, length) != 0) continue;
        // The count marks the first match, since with an empty word the common beginning may
        // itself shrink to nothing; the names are then listed and the line is left alone.
        if (matches++ == 0) {
            CopyText(prefix, sizeof(prefix), entry->name);
        } else {
            NarrowPrefix(prefix, entry->name);
        }
    }
    if (matches > 1) {
        for (const filelist_t* entry = list; entry; entry = entry->next)
            if (std::strncmp(entry->name, partial, length) == 0) Con_SafePrintf("   %s\n", entry->name);
        Con_SafePrintf("\n");
    }
    if (!prefix[0]) return;
    ReplaceWord(line, prefix);
    cursor = wordstart + static_cast<int>(std::strlen(prefix));
    if (cursor > MAX_LINE) cursor = MAX_LINE;
    if (line[cursor] == '\0' && matches == 1 && cursor < MAX_LINE) {
        line[cursor++] = ' ';
        line[cursor] = '\0';
    }
    wordstart = cursor;
}

// The replacement while cycling: the match after (or before) the one the word already is.
const char* NextInCycle(const char* partial, bool shift) {
    const completionentry_t* entry = completions.head;
    do {
        if (std::strcmp(entry->name, partial) == 0) return shift ? entry->prev->name : entry->next->name;
        entry = entry->next;
    } while (entry != completions.head);
    // Reached when the word is no full match, as after a first Tab that left only a common
    // beginning; the cycle then enters at the first name, or at the last when going backwards.
    return shift ? completions.head->prev->name : completions.head->name;
}

// The replacement for the word, or null when nothing matches.
const char* Replacement(const char* partial, bool cycling, bool shift, char (&out)[MAX_LINE + 1]) {
    if (!cycling) {
        CopyText(key_tabpartial, sizeof(key_tabpartial), partial);
        Con_BuildCompletions();
        if (!completions.head) return nullptr;
        if (completions.count > 1) {
            Con_SafePrintf("\n");
            const completionentry_t* entry = completions.head;
            do {
                Con_SafePrintf("   %s (%s)\n", entry->name, entry->type);
                entry = entry->next;
            } while (entry != completions.head);
            Con_SafePrintf("\n");
        }
        CopyText(out, sizeof(out), completions.bestmatch);
        return out;
    }
    Con_BuildCompletions();
    if (!completions.head) return nullptr;
    CopyText(out, sizeof(out), NextInCycle(partial, shift));
    return out;
}

}  // namespace

void Con_TabComplete(char* line, int& cursor, bool shift) {
    if (!line[1]) return;
    const bool cycling = key_tabpartial[0] != '\0';
    if (!cycling) wordstart = FindWordStart(line, cursor);
    // Keeps the copy length below from going negative when the cursor is left of the kept word
    // start.
    if (wordstart > cursor) wordstart = cursor;

    char partial[MAX_LINE + 1] = {};
    std::memcpy(partial, line + wordstart, cursor - wordstart);

    for (const auto& arguments : argument_lists) {
        if (std::strncmp(line + 1, arguments.prefix, std::strlen(arguments.prefix)) != 0) continue;
        CompleteArgument(line, cursor, *arguments.list, partial);
        return;
    }

    if (!partial[0]) return;
    const size_t partiallength = std::strlen(partial);
    if (partial[partiallength - 1] == ' ') partial[partiallength - 1] = '\0';

    char replacement[MAX_LINE + 1] = {};
    const int mark = Hunk_LowMark();
    const bool found = Replacement(partial, cycling, shift, replacement) != nullptr;
    const bool onematch = completions.onematch;
    // Drops the pointers into the hunk before that memory is released. This also clears `onematch`
    // and the best match, which is why both were copied out above.
    completions = completion_t{};
    Hunk_FreeToLowMark(mark);
    if (!found) return;

    char text[MAX_LINE + 1];
    // ReplaceWord cuts off everything from the word start, so the text after the cursor is joined
    // on first.
    std::snprintf(text, sizeof(text), "%s%s", replacement, line + cursor);
    ReplaceWord(line, text);

    cursor = wordstart + static_cast<int>(std::strlen(replacement));
    if (cursor >= MAX_LINE + 1) {
        cursor = MAX_LINE;
        return;
    }
    if (line[cursor] == '\0' && onematch && cursor < MAX_LINE) {
        line[cursor++] = ' ';
        line[cursor] = '\0';
        // The next Tab of this run then finds an empty word and returns without a change.
        wordstart = cursor;
    }
}
