#include "builtins/level_builtins.h"

#include "builtins/args.h"
#include "core/cmd_buffer.h"
#include "core/console.h"
#include "server/server.h"

namespace {

// The name becomes part of a command line: a separator, a quote or a control character would let map text run
// commands of its own.
bool SafeMapName(const char* name) {
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; ++p)
        if (*p == ';' || *p == '"' || *p < ' ' || *p == 127) return false;
    return true;
}

}  // namespace

void PF_changelevel() {
    if (svs.changelevel_issued) return;
    const char* name = PF_String(0);
    if (!SafeMapName(name)) {
        Con_Warning("changelevel: refused a map name with a separator, quote or control character\n");
        return;
    }
    svs.changelevel_issued = 1;
    Cbuf_AddText("changelevel ");
    Cbuf_AddText(name);
    Cbuf_AddText("\n");
}
