/*
 * Saves the settings as a script of console commands in the game directory's config.cfg: key
 * bindings first, then archived cvars, then a few closing commands. The text goes to a temporary
 * file that is renamed over the old one, so a failed write leaves the previous settings in place.
 * Nothing is saved before the host is initialized, on a dedicated server or while an error state
 * is set.
 */
#include <cstdio>
#include <cstring>

#include "client/buttons.h"
#include "client/key_bindings.h"
#include "core/console.h"
#include "core/cvar.h"
#include "core/filesystem.h"
#include "core/host_state.h"
#include "host/host.h"

namespace {

// A text with a quote or a line end would run as commands when the file is read back.
bool SafeToWrite(const char* text) {
    return !std::strpbrk(text, "\"\n\r");
}

void WriteArchivedCvars(FILE* file) {
    for (cvar_t* var = Cvar_FindVarAfter(nullptr); var; var = Cvar_FindVarAfter(var->name)) {
        if (!(var->flags & CVAR_ARCHIVE)) continue;
        if (!SafeToWrite(var->string)) {
            Con_Warning("%s is not saved: its value holds a quote or a line end\n", var->name);
            continue;
        }
        std::fprintf(file, "%s \"%s\"\n", var->name, var->string);
    }
}

bool WriteConfigFile(const char* path) {
    FILE* file = std::fopen(path, "w");
    if (!file) return false;
    Key_WriteBindings(file);
    WriteArchivedCvars(file);
    std::fputs("vid_restart\n", file);
    if (in_mlook.state & BUTTON_DOWN) std::fputs("+mlook\n", file);
    // Asked before fclose, which ends the stream; fclose can itself fail while flushing the last
    // buffered text, so both results count.
    const bool written = !std::ferror(file);
    return (std::fclose(file) == 0) && written;
}

}  // namespace

void Host_WriteConfig() {
    if (!host_initialized || host_dedicated || host_parms->errstate != 0) return;
    char path[sizeof(com_gamedir) + 16];
    char temporary[sizeof(path) + 8];
    std::snprintf(path, sizeof(path), "%s/config.cfg", com_gamedir);
    std::snprintf(temporary, sizeof(temporary), "%s.tmp", path);
    // The old file stays until the new one is complete.
    if (!WriteConfigFile(temporary) || std::rename(temporary, path) != 0) {
        std::remove(temporary);
        Con_Printf("Couldn't write config.cfg.\n");
    }
}
