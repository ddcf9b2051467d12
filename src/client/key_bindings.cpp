/*
 * Keeps one zone-allocated command text per key and gives the console its commands to set, show
 * and clear them. Changes go through Key_SetBinding, which owns the freeing and copying, so no
 * other function here stores into the table. Key_WriteBindings turns the table back into commands
 * that Key_Bind_f can read.
 */
#include "client/key_bindings.h"

#include <cstring>

#include "core/cmd.h"
#include "core/console.h"
#include "core/zone.h"

char* keybinding[MAX_KEYS] = {};
cvar_t cfg_unbindall = {"cfg_unbindall", "1", CVAR_ARCHIVE};

namespace {

constexpr size_t MAX_BINDING = 1023;

// A command with spaces has to be quoted to arrive as one argument; `bind w say hello` counts four
// and only prints the usage.
void Key_Bind_f() {
    const int argc = Cmd_Argc();
    if (argc != 2 && argc != 3) {
        Con_Printf("bind <key> [command] : attach a command to a key\n");
        return;
    }
    const int keynum = Key_NameToNum(Cmd_Arg(1));
    if (keynum == -1) {
        Con_Printf("\"%s\" isn't a valid key\n", Cmd_Arg(1));
        return;
    }
    if (argc == 2) {
        // An empty text still counts as bound here, though the list and the config writer pass
        // over it.
        if (keybinding[keynum]) {
            Con_Printf("\"%s\" = \"%s\"\n", Cmd_Arg(1), keybinding[keynum]);
        } else {
            Con_Printf("\"%s\" is not bound\n", Cmd_Arg(1));
        }
        return;
    }
    Key_SetBinding(keynum, Cmd_Arg(2));
}

void Key_Unbind_f() {
    if (Cmd_Argc() != 2) {
        Con_Printf("unbind <key> : remove commands from a key\n");
        return;
    }
    const int keynum = Key_NameToNum(Cmd_Arg(1));
    if (keynum == -1) {
        Con_Printf("\"%s\" isn't a valid key\n", Cmd_Arg(1));
        return;
    }
    Key_SetBinding(keynum, nullptr);
}

void Key_Bindlist_f() {
    int count = 0;
    for (int keynum = 0; keynum < MAX_KEYS; keynum++) {
        if (!keybinding[keynum] || !keybinding[keynum][0]) continue;
        Con_SafePrintf("   %s \"%s\"\n", Key_NumToName(keynum), keybinding[keynum]);
        count++;
    }
    Con_SafePrintf("%i bindings\n", count);
}

// A binding with a quote or a line end would run as commands when config.cfg is read back, and the quote key's
// own name cannot stand inside quotes.
bool SafeToWrite(int keynum, const char* binding) {
    return keynum != '"' && !std::strpbrk(binding, "\"\n\r");
}

}  // namespace

void Key_SetBinding(int keynum, const char* binding) {
    if (keynum < 0 || keynum >= MAX_KEYS) return;
    // The old text is freed before the new one is read, so `binding` must not point at this key's
    // current text.
    if (keybinding[keynum]) {
        Z_Free(keybinding[keynum]);
        keybinding[keynum] = nullptr;
    }
    if (!binding) return;
    // Stops at the limit: a text of 2000 characters is cut to 1023 and takes 1024 bytes with its
    // terminator.
    const size_t length = strnlen(binding, MAX_BINDING);
    auto* copy = static_cast<char*>(Z_Malloc(static_cast<int>(length + 1)));
    std::memcpy(copy, binding, length);
    copy[length] = '\0';
    keybinding[keynum] = copy;
}

void Key_UnbindAll() {
    for (int keynum = 0; keynum < MAX_KEYS; keynum++) Key_SetBinding(keynum, nullptr);
}

void Key_InitBindings() {
    Cmd_AddCommand("bindlist", Key_Bindlist_f);
    Cmd_AddCommand("bind", Key_Bind_f);
    Cmd_AddCommand("unbind", Key_Unbind_f);
    Cmd_AddCommand("unbindall", Key_UnbindAll);
    Cvar_RegisterVariable(&cfg_unbindall);
}

void Key_WriteBindings(std::FILE* file) {
    // Goes first, so that reading the file clears every key before the saved ones are set; a key
    // the user unbound then stays unbound.
    if (cfg_unbindall.value != 0.0f) std::fputs("unbindall\n", file);
    for (int keynum = 0; keynum < MAX_KEYS; keynum++) {
        const char* binding = keybinding[keynum];
        if (!binding || !binding[0]) continue;
        if (!SafeToWrite(keynum, binding)) {
            Con_Warning("The binding of %s is not saved: it holds a quote or a line end\n", Key_NumToName(keynum));
            continue;
        }
        // The quotes make the key name and a command of several words one argument each.
        std::fprintf(file, "bind \"%s\" \"%s\"\n", Key_NumToName(keynum), binding);
    }
}
