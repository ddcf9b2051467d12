/*
 * Splits a line of text into arguments and runs it as a command, an alias or a variable.
 * Cmd_ExecuteString fills the shared `cmd_args` through Cmd_TokenizeString, then tries RunCommand;
 * local lines go on to aliases and then cvars. Handlers take no parameters and read the arguments
 * through Cmd_Argc, Cmd_Arg and Cmd_Args. Commands and aliases each live in a linked list, for
 * listing, and in an index that ignores case, for lookup; the two must change together. Alias and
 * script text goes back to the command buffer instead of being run here.
 */
#include "core/cmd.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/cmd_buffer.h"
#include "core/console.h"
#include "core/cvar.h"
#include "core/default_bindings.h"
#include "core/errors.h"
#include "core/filesystem.h"
#include "core/hooks.h"
#include "core/host_cvars.h"
#include "core/host_state.h"
#include "core/hunk.h"
#include "core/strings.h"
#include "core/zone.h"

commandsource_t cmd_source = CMDSRC_LOCAL;

// Entries are never removed here, so `command_index` can hold plain pointers to them. A name may
// be registered once for each source.
struct commandentry_t {
    commandentry_t* next;
    const char* name;
    xcommand_t function;
    commandsource_t source;
    int dynamic;  // allocated after start-up, with its own copy of the name
};

namespace {

constexpr int MAX_ARGS = 80;
constexpr int MAX_ALIAS_NAME = 32;
constexpr int MAX_ALIAS_VALUE = 1024;

struct aliasentry_t {
    aliasentry_t* next;
    char name[MAX_ALIAS_NAME];
    char* value;  // zone text ending in a line end
};

char FoldCase(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); i++)
        if (FoldCase(a[i]) != FoldCase(b[i])) return false;
    return true;
}

// Hashes folded characters, since names that nocaseequal_t calls equal must hash equally: "Echo"
// and "echo" share a bucket. `is_transparent` in both functors lets `find` take a string_view
// without building a std::string.
struct nocasehash_t {
    using is_transparent = void;
    size_t operator()(std::string_view text) const {
        size_t hash = 2166136261u;
        for (char c : text) hash = (hash ^ static_cast<unsigned char>(FoldCase(c))) * 16777619u;
        return hash;
    }
};

struct nocaseequal_t {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return EqualNoCase(a, b); }
};

// Names ignoring case to every entry of that name, in list order, so that the first match of the list is the
// first of its bucket. The keys are owned, so removal never leaves a key pointing at freed text.
template <typename T>
using nocaseindex_t = std::unordered_map<std::string, std::vector<T*>, nocasehash_t, nocaseequal_t>;

commandentry_t* cmd_functions = nullptr;
nocaseindex_t<commandentry_t> command_index;

aliasentry_t* cmd_alias = nullptr;
nocaseindex_t<aliasentry_t> alias_index;

cvar_t cl_warncmd = {"cl_warncmd", "1", CVAR_NONE};
cvar_t cl_nopext = {"cl_nopext", "0", CVAR_NONE};

// The arguments of the current line, each zero-terminated inside one block that is reused line after line.
struct arguments_t {
    int count = 0;
    // Positions, not pointers, because `storage` may move while tokens are still being appended.
    int offsets[MAX_ARGS] = {};
    std::string storage;
    std::string rest;  // the line from the second argument on
};
arguments_t cmd_args;

std::string forward_text;

// Null when no command has that name. A bucket is created only as a command goes into it, so a
// returned vector is not empty.
const std::vector<commandentry_t*>* CommandsNamed(std::string_view name) {
    const auto found = command_index.find(name);
    return found == command_index.end() ? nullptr : &found->second;
}

aliasentry_t* FindAliasExact(const char* name) {
    const auto found = alias_index.find(std::string_view(name));
    if (found == alias_index.end()) return nullptr;
    for (aliasentry_t* alias : found->second)
        if (std::strcmp(alias->name, name) == 0) return alias;
    return nullptr;
}

// Takes the newest of the aliases that differ only in case, because new ones go to the front of
// the bucket.
aliasentry_t* FindAliasNoCase(const char* name) {
    const auto found = alias_index.find(std::string_view(name));
    return found == alias_index.end() || found->second.empty() ? nullptr : found->second.front();
}

// Keeps the list in byte order and gives the bucket the same relative order, from which RunCommand
// picks the first match.
void InsertCommandSorted(commandentry_t* entry) {
    commandentry_t* const head = cmd_functions;
    if (!head || std::strcmp(head->name, entry->name) > 0) {
        entry->next = head;
        cmd_functions = entry;
    } else {
        // Before the first entry whose name is not smaller, but a name equal to the first goes after it.
        commandentry_t* prev = head;
        while (prev->next && std::strcmp(prev->next->name, entry->name) < 0) prev = prev->next;
        entry->next = prev->next;
        prev->next = entry;
    }
    // Repeats the list's rule for equal names: a new entry goes before its equals, but behind the
    // list head. With "a" as head and a second "a" after it, a third lands between them in both
    // places.
    std::vector<commandentry_t*>& bucket = command_index[entry->name];
    auto position = bucket.begin();
    while (position != bucket.end()) {
        const int order = std::strcmp((*position)->name, entry->name);
        if (order > 0 || (order == 0 && *position != cmd_functions)) break;
        ++position;
    }
    bucket.insert(position, entry);
}

// `alias` must be in the list, as the walk has no end test. Its name is the key for the index
// lookup, so the index is updated before the memory is freed.
void RemoveAlias(aliasentry_t* alias) {
    aliasentry_t** link = &cmd_alias;
    while (*link != alias) link = &(*link)->next;
    *link = alias->next;
    const auto found = alias_index.find(std::string_view(alias->name));
    std::erase(found->second, alias);
    if (found->second.empty()) alias_index.erase(found);
    Z_Free(alias->value);
    Z_Free(alias);
}

void PrintAlias(const aliasentry_t* alias) {
    Con_Printf("   %s: %s", alias->name, alias->value);
}

void Cmd_Alias_f() {
    const int argc = Cmd_Argc();
    if (argc == 1) {
        int count = 0;
        for (const aliasentry_t* alias = cmd_alias; alias; alias = alias->next, count++) PrintAlias(alias);
        if (count)
            Con_Printf("%i alias command(s)\n", count);
        else
            Con_Printf("no alias commands found\n");
        return;
    }
    const char* name = Cmd_Arg(1);
    if (argc == 2) {
        if (const aliasentry_t* alias = FindAliasExact(name)) PrintAlias(alias);
        return;
    }
    if (std::strlen(name) >= MAX_ALIAS_NAME) {
        Con_Printf("Alias name is too long\n");
        return;
    }

    char value[MAX_ALIAS_VALUE];
    size_t length = 0;
    bool too_long = false;
    for (int i = 2; i < argc; i++) {
        const char* arg = Cmd_Arg(i);
        const size_t arglength = std::strlen(arg);
        const size_t separator = i > 2 ? 1 : 0;
        // Leaves space for the line end and the zero: a joined length of 1022 puts them at 1022
        // and 1023, the last bytes of `value`.
        if (length + separator + arglength + 1 >= MAX_ALIAS_VALUE) {
            too_long = true;
            break;
        }
        if (separator) value[length++] = ' ';
        std::memcpy(value + length, arg, arglength);
        length += arglength;
    }
    if (too_long) {
        Con_Printf("alias value too long!\n");
        length = 0;
    }
    value[length++] = '\n';
    value[length] = '\0';

    // A redefined alias keeps its struct and its place in the list; only the text is replaced. A
    // new one goes to the front of both list and bucket.
    aliasentry_t* alias = FindAliasExact(name);
    if (alias) {
        Z_Free(alias->value);
    } else {
        alias = static_cast<aliasentry_t*>(Z_Malloc(sizeof(aliasentry_t)));
        std::memcpy(alias->name, name, std::strlen(name) + 1);
        alias->next = cmd_alias;
        cmd_alias = alias;
        std::vector<aliasentry_t*>& bucket = alias_index[alias->name];
        bucket.insert(bucket.begin(), alias);
    }
    alias->value = Z_Strdup(value);
}

void Cmd_Unalias_f() {
    if (Cmd_Argc() != 2) {
        Con_Printf("unalias <name> : delete alias\n");
        return;
    }
    aliasentry_t* alias = FindAliasExact(Cmd_Arg(1));
    if (!alias) {
        Con_Printf("No alias named %s\n", Cmd_Arg(1));
        return;
    }
    RemoveAlias(alias);
}

void Cmd_Unaliasall_f() {
    while (cmd_alias) RemoveAlias(cmd_alias);
}

void Cmd_Echo_f() {
    for (int i = 1; i < Cmd_Argc(); i++) Con_Printf("%s ", Cmd_Arg(i));
    Con_Printf("\n");
}

// Puts the script in front of the pending text rather than running it, so its lines execute before
// whatever followed the exec.
void Cmd_Exec_f() {
    if (Cmd_Argc() != 2) {
        Con_Printf("exec <filename> : execute a script file\n");
        return;
    }
    if (!Cbuf_CountExpansion()) return;
    const char* name = Cmd_Arg(1);
    // The file is loaded above this mark and copied into the command buffer by Cbuf_InsertText, so
    // the hunk space can be given back at once.
    const int mark = Hunk_LowMark();
    const char* text = reinterpret_cast<const char*>(COM_LoadFile(name, LOADFILE_HUNK, nullptr));
    if (!text) {
        if (std::strcmp(name, "default.cfg") != 0) {
            if (cl_warncmd.value != 0) Con_Printf("couldn't exec %s\n", name);
            return;
        }
        text = default_bindings_text;
    }
    if (cl_warncmd.value != 0) Con_Printf("execing %s\n", name);
    // Each insertion goes in front of the one before, so this line end comes to stand after the
    // script text.
    Cbuf_InsertText("\n");
    Cbuf_InsertText(text);
    Hunk_FreeToLowMark(mark);
}

void Cmd_List_f() {
    const char* partial = Cmd_Argc() > 1 ? Cmd_Arg(1) : nullptr;
    const size_t length = partial ? std::strlen(partial) : 0;
    int count = 0;
    for (const commandentry_t* entry = cmd_functions; entry; entry = entry->next) {
        if (partial && std::strncmp(partial, entry->name, length) != 0) continue;
        Con_SafePrintf("   %s\n", entry->name);
        count++;
    }
    Con_SafePrintf("%i commands", count);
    if (partial) Con_SafePrintf(" beginning with \"%s\"", partial);
    Con_SafePrintf("\n");
}

// A copy of the name, cut to 255 characters, with every occurrence of the pattern in highlighted glyphs.
// Null when the pattern does not occur.
const char* Highlighted(const char* name, const char* pattern, char (&out)[256]) {
    std::strncpy(out, name, sizeof(out) - 1);
    out[sizeof(out) - 1] = '\0';
    const size_t length = std::strlen(pattern);
    char* search = out;
    bool found = false;
    while (char* match = const_cast<char*>(COM_FindSubstringNoCase(search, pattern))) {
        found = true;
        for (size_t i = 0; i < length; i++)
            if (match[i] >= 32 && match[i] <= 126) match[i] = static_cast<char>(match[i] | 0x80);
        // Goes on behind the match, so matches never overlap: "aa" in "aaa" marks the first two
        // letters. With an empty pattern `search` would not move past the match; Cmd_Apropos_f
        // turns that case away.
        search = match + length;
    }
    return found ? out : nullptr;
}

void Cmd_Apropos_f() {
    const char* pattern = Cmd_Arg(1);
    if (!*pattern) {
        Con_SafePrintf("%s <substring> : search through commands and cvars for the given substring\n", Cmd_Arg(0));
        return;
    }
    bool any = false;
    char name[256];
    for (const commandentry_t* entry = cmd_functions; entry; entry = entry->next) {
        // RunCommand skips these for local lines, so they are left out of the search.
        if (entry->source == CMDSRC_SERVER) continue;
        if (const char* text = Highlighted(entry->name, pattern, name)) {
            Con_SafePrintf("%s\n", text);
            any = true;
        }
    }
    for (const cvar_t* var = Cvar_FindVarAfter(nullptr); var; var = var->next) {
        if (const char* text = Highlighted(var->name, pattern, name)) {
            Con_SafePrintf("%s (current value: \"%s\")\n", text, var->string);
            any = true;
        }
    }
    if (!any) Con_SafePrintf("no cvars nor commands contain that substring\n");
}

// Runs the first entry the source may use: local lines skip server commands, client strings reach
// only client commands, and server lines may run any. An entry without a function still counts as
// handled.
bool RunCommand(const char* name, commandsource_t source) {
    const std::vector<commandentry_t*>* entries = CommandsNamed(name);
    if (!entries) return false;
    for (const commandentry_t* entry : *entries) {
        if (source == CMDSRC_LOCAL && entry->source == CMDSRC_SERVER) continue;
        if (source == CMDSRC_CLIENT && entry->source != CMDSRC_CLIENT) continue;
        if (entry->function) entry->function();
        // Leaves the loop at once, because the handler may have registered a command and so
        // changed this bucket.
        return true;
    }
    return false;
}

}  // namespace

void Cmd_Init() {
    Cmd_AddCommand("cmdlist", Cmd_List_f);
    Cmd_AddCommand("unalias", Cmd_Unalias_f);
    Cmd_AddCommand("unaliasall", Cmd_Unaliasall_f);
    Cmd_AddCommand("exec", Cmd_Exec_f);
    Cmd_AddCommand("echo", Cmd_Echo_f);
    Cmd_AddCommand("alias", Cmd_Alias_f);
    Cmd_AddCommand("cmd", Cmd_ForwardToServer);
    Cmd_AddCommand("apropos", Cmd_Apropos_f);
    Cmd_AddCommand("find", Cmd_Apropos_f);
    Cvar_RegisterVariable(&cl_nopext);
    Cvar_RegisterVariable(&cl_warncmd);
}

// Refuses a name held by a non-empty cvar, or already registered with the same bytes and source.
// Null comes back for a refusal and also for a successful start-up registration, so it is no sign
// of failure.
commandentry_t* Cmd_AddCommand(const char* name, xcommand_t function, commandsource_t source) {
    const cvar_t* var = Cvar_FindVar(name);
    if (var && var->string[0]) {
        Con_Printf("Cmd_AddCommand: %s already defined as a var\n", name);
        return nullptr;
    }
    if (const auto* entries = CommandsNamed(name)) {
        for (const commandentry_t* entry : *entries) {
            if (std::strcmp(entry->name, name) != 0 || entry->source != source) continue;
            if (entry->function != function && function) Con_Printf("Cmd_AddCommand: %s already defined\n", name);
            return nullptr;
        }
    }

    commandentry_t* entry;
    if (!host_initialized) {
        entry = static_cast<commandentry_t*>(Hunk_Alloc(sizeof(commandentry_t), "unknown"));
        // Start-up entries keep the caller's pointer, so the name must live as long as the entry,
        // as a literal does.
        entry->name = name;
        entry->dynamic = 0;
    } else {
        const size_t length = std::strlen(name);
        entry = static_cast<commandentry_t*>(std::calloc(1, sizeof(commandentry_t) + length + 1));
        if (!entry) Sys_Error("Cmd_AddCommand: out of memory");
        char* copy = reinterpret_cast<char*>(entry + 1);
        std::memcpy(copy, name, length + 1);
        entry->name = copy;
        entry->dynamic = 1;
    }
    entry->function = function;
    entry->source = source;
    InsertCommandSorted(entry);
    return entry->dynamic ? entry : nullptr;
}

bool Cmd_Exists(const char* name) {
    return CommandsNamed(name) != nullptr;
}

bool Cmd_IsLocalCommand(const char* name) {
    const auto* entries = CommandsNamed(name);
    return entries && entries->front()->source == CMDSRC_LOCAL;
}

bool Cmd_HasLocalCommandExact(const char* name) {
    const auto* entries = CommandsNamed(name);
    if (!entries) return false;
    for (const commandentry_t* entry : *entries)
        if (entry->source == CMDSRC_LOCAL && std::strcmp(entry->name, name) == 0) return true;
    return false;
}

bool Cmd_AliasExists(const char* name) {
    return FindAliasNoCase(name) != nullptr;
}

void Cmd_ListCommands(void (*visit)(const char* name, void* context), void* context) {
    for (const commandentry_t* entry = cmd_functions; entry; entry = entry->next) visit(entry->name, context);
}

void Cmd_ListAliases(void (*visit)(const char* name, void* context), void* context) {
    for (const aliasentry_t* alias = cmd_alias; alias; alias = alias->next) visit(alias->name, context);
}

// Reads up to a line end or the zero. `map  yard 2` gives three arguments at offsets 0, 4 and 9,
// with `rest` "yard 2". `text` must not come from Cmd_Arg or Cmd_Args, whose buffers are cleared
// before it is read.
void Cmd_TokenizeString(const char* text) {
    arguments_t& args = cmd_args;
    args.count = 0;
    args.storage.clear();
    args.rest.clear();
    int taken = 0;
    for (;;) {
        while (*text && static_cast<signed char>(*text) <= ' ' && *text != '\n') text++;
        if (*text == '\n' || !*text) break;
        // Blanks were skipped just above, so this starts at the second argument's first character.
        // The raw text is kept, up to the zero and not just to the line end.
        if (taken == 1) args.rest = text;
        text = COM_ParseToken(text);
        if (!text) break;
        taken++;
        if (args.count < MAX_ARGS) {
            args.offsets[args.count++] = static_cast<int>(args.storage.size());
            args.storage.append(com_token);
            args.storage.push_back('\0');
        }
    }
}

int Cmd_Argc() {
    return cmd_args.count;
}

// The pointer goes stale at the next Cmd_TokenizeString, so a handler that executes another line
// must first copy what it still needs.
const char* Cmd_Arg(int index) {
    if (index < 0 || index >= cmd_args.count) return "";
    return cmd_args.storage.c_str() + cmd_args.offsets[index];
}

const char* Cmd_Args() {
    return cmd_args.rest.c_str();
}

// False only when a client's or the server's line matches no usable command; a local line returns
// true even when it is unknown.
bool Cmd_ExecuteString(const char* text, commandsource_t source) {
    cmd_source = source;
    Cmd_TokenizeString(text);
    if (Cmd_Argc() == 0) return true;
    const char* name = Cmd_Arg(0);
    if (RunCommand(name, source)) return true;

    // Aliases and cvars are for local lines alone. `name` is still valid here, since a false
    // RunCommand ran no handler.
    switch (source) {
        case CMDSRC_CLIENT: Con_DPrintf("%s tried to %s\n", core_hooks.ClientName(), text); return false;
        case CMDSRC_SERVER: return false;
        case CMDSRC_LOCAL: break;
    }

    if (const aliasentry_t* alias = FindAliasNoCase(name)) {
        // The text is copied to the front of the buffer, so it runs before what is already
        // pending, and the alias may redefine or delete itself. Past the budget the line is
        // dropped but counts as handled.
        if (Cbuf_CountExpansion()) Cbuf_InsertText(alias->value);
        return true;
    }
    if (cvar_t* var = Cvar_FindVar(name)) {
        if (Cmd_Argc() == 1)
            Con_Printf("\"%s\" is \"%s\"\n", var->name, var->string);
        else
            Cvar_SetQuick(var, Cmd_Arg(1));
        return true;
    }
    if (cl_warncmd.value != 0 || developer.value != 0) Con_Printf("Unknown command \"%s\"\n", name);
    return true;
}

// Drops a leading `cmd`: `cmd say hi` gives "say hi", while `say hi` stays whole and a lone `god`
// becomes "god " and a line end. The result lives in `forward_text` until the next call.
const char* Cmd_ForwardText() {
    std::string& text = forward_text;
    text.clear();
    if (!EqualNoCase(Cmd_Arg(0), "cmd")) {
        text.append(Cmd_Arg(0)).push_back(' ');
        text.append(Cmd_Argc() > 1 ? Cmd_Args() : "\n");
        return text.c_str();
    }
    char flags[96];
    if (std::strcmp(Cmd_Args(), "protocols") == 0) {
        std::snprintf(flags, sizeof(flags), "protocols %i %i %i", 999, 666, 15);
        text = flags;
    } else if (std::strcmp(Cmd_Args(), "pext") == 0 && cl_nopext.value == 0) {
        std::snprintf(flags, sizeof(flags), "pext %#x %#x %#x %#x", 0x58555242u, 0x40000000u, 0x32555242u, 0x28u);
        text = flags;
    } else {
        text = Cmd_Argc() > 1 ? Cmd_Args() : "\n";
    }
    return text.c_str();
}

void Cmd_ForwardToServer() {
    if (core_hooks.ForwardToServer)
        core_hooks.ForwardToServer();
    else
        Con_Printf("Can't \"%s\", not connected\n", Cmd_Arg(0));
}
