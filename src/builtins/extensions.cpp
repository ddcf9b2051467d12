// The extension-name table and checkextension.
#include "builtins/extensions.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "builtins/args.h"
#include "core/console.h"
#include "core/cvar.h"
#include "core/host_state.h"
#include "server/protocol_settings.h"
#include "server/server.h"

namespace {

constexpr uint32_t PEXT1_CSKC = 0x40000000;
constexpr uint32_t PEXT2_REPLACEMENTDELTAS = 0x08;
constexpr int32_t PROTOCOL_BASE = 15;
constexpr int32_t PROTOCOL_RMQ = 999;

// Under the base protocol the replacement-delta flag is needed; any other protocol number is
// enough by itself.
bool EntityAlpha(const extprotocol_t& p) {
    return p.protocol != PROTOCOL_BASE || (p.flags2 & PEXT2_REPLACEMENTDELTAS);
}
bool EntityColormod(const extprotocol_t& p) {
    return p.flags2 & PEXT2_REPLACEMENTDELTAS;
}
// Stricter than alpha: of the protocol numbers only PROTOCOL_RMQ is enough without the flag.
bool EntityScale(const extprotocol_t& p) {
    return p.protocol == PROTOCOL_RMQ || (p.flags2 & PEXT2_REPLACEMENTDELTAS);
}
// Needs both the r_bruparticles setting and a protocol that has either some bit of the second word
// or the CSKC bit of the first. The variable is read on each query, so the answer can change while
// the game runs.
bool ScriptedParticles(const extprotocol_t& p) {
    return Cvar_VariableValue("r_bruparticles") != 0 && (p.flags2 != 0 || (p.flags1 & PEXT1_CSKC));
}

// Each name is paired with the test that decides whether it is offered; a null test means that it
// does not depend on the protocol. PR_Extensions hands out this table in this order, so moving an
// entry changes what its callers see.
constexpr extension_t extensions[] = {
    {"RX_CON_SET", nullptr},
    {"RX_CON_SETA", nullptr},
    {"RX_EF_NOSHADOW", nullptr},
    {"RX_ENT_ALPHA", EntityAlpha},
    {"RX_ENT_COLORMOD", EntityColormod},
    {"RX_ENT_SCALE", EntityScale},
    {"RX_ENT_TRAILEFFECTNUM", ScriptedParticles},
    {"RX_INPUTBUTTONS", nullptr},
    {"RX_KC_ASINACOSATANATAN2TAN", nullptr},
    {"RX_KC_COPYENTITY", nullptr},
    {"RX_KC_CRC16", nullptr},
    {"RX_KC_CVAR_DEFSTRING", nullptr},
    {"RX_KC_CVAR_STRING", nullptr},
    {"RX_KC_CVAR_TYPE", nullptr},
    {"RX_KC_EDICT_NUM", nullptr},
    {"RX_KC_ENTITYDATA", nullptr},
    {"RX_KC_ETOS", nullptr},
    {"RX_KC_FINDCHAIN", nullptr},
    {"RX_KC_FINDCHAINFLAGS", nullptr},
    {"RX_KC_FINDCHAINFLOAT", nullptr},
    {"RX_KC_FINDFLAGS", nullptr},
    {"RX_KC_FINDFLOAT", nullptr},
    {"RX_KC_GETLIGHT", nullptr},
    {"RX_KC_GETSURFACE", nullptr},
    {"RX_KC_GETSURFACETRIANGLE", nullptr},
    {"RX_KC_GETSURFACEPOINTATTRIBUTE", nullptr},
    {"RX_KC_MINMAXBOUND", nullptr},
    {"RX_KC_MULTIPLETEMPSTRINGS", nullptr},
    {"RX_KC_RANDOMVEC", nullptr},
    {"RX_KC_SINCOSSQRTPOW", nullptr},
    {"RX_KC_SPRINTF", nullptr},
    {"RX_KC_STRFTIME", nullptr},
    {"RX_KC_STRING_CASE_FUNCTIONS", nullptr},
    {"RX_KC_STRINGBUFFERS", nullptr},
    {"RX_KC_STRINGCOLORFUNCTIONS", nullptr},
    {"RX_KC_STRREPLACE", nullptr},
    {"RX_KC_TOKENIZEBYSEPARATOR", nullptr},
    {"RX_KC_TRACEBOX", nullptr},
    {"RX_KC_TRACETOSS", nullptr},
    {"RX_KC_TRACE_MOVETYPES", nullptr},
    {"RX_KC_URI_ESCAPE", nullptr},
    {"RX_KC_VECTOANGLES_WITH_ROLL", nullptr},
    {"RX_KC_VECTORVECTORS", nullptr},
    {"RX_KC_WHICHPACK", nullptr},
    {"RX_VIEWZOOM", nullptr},
    {"RX_REGISTERCVAR", nullptr},
    {"RX_SV_BOTCLIENT", nullptr},
    {"RX_SV_DROPCLIENT", nullptr},
    {"RX_SV_POINTSOUND", nullptr},
    {"RX_SV_PRINT", nullptr},
    {"RX_SV_SPAWNFUNC_PREFIX", nullptr},
    {"RX_SV_WRITEUNTERMINATEDSTRING", nullptr},
    {"RX_TE_PARTICLERAIN", ScriptedParticles},
    {"RX_TE_PARTICLESNOW", ScriptedParticles},
    {"RX_TE_STANDARDEFFECTBUILTINS", nullptr},
    {"EXT_BITSHIFT", nullptr},
    {"BRU_ENT_SKIN_CONTENTS", nullptr},
    {"BRU_PART_SCRIPT", nullptr},
    {"BRU_PART_NAMESPACES", nullptr},
    {"BRU_PART_NAMESPACE_EFFECTINFO", nullptr},
    {"BRU_KC_CHECKCOMMAND", nullptr},
    {"BRU_KC_CROSSPRODUCT", nullptr},
    {"BRU_KC_INFOKEY", nullptr},
    {"BRU_KC_INTCONV", nullptr},
    {"BRU_KC_MULTICAST", nullptr},
    {"BRU_STRINGS", nullptr},
    {"BRU_SV_POINTPARTICLES", ScriptedParticles},
    {"TALVESH_SV_PARSECLIENTCOMMAND", nullptr},
    {"WK_KC_STRINGS", nullptr},
};
// Stops the build when an entry is added or lost without this count being changed too.
static_assert(std::size(extensions) == 69);

// The comparison is exact, including case: "rx_kc_crc16" is not found.
const extension_t* FindExtension(const char* name) {
    for (const extension_t& extension : extensions)
        if (std::strcmp(extension.name, name) == 0) return &extension;
    return nullptr;
}

// The protocol the answer depends on: the server's settings while a level runs or the server's program asks,
// else the client's negotiated ones while connected, else nothing.
extprotocol_t ProtocolInUse() {
    if (sv.active || pr_current_vm == &sv.kcvm) {
        // A copy, so that clearing the flags below changes this answer and not the server's
        // settings.
        extprotocol_t in_use = {server_protocol.protocol, server_protocol.pext1, server_protocol.pext2};
        // A single-player game whose client refuses extensions gets none.
        if (!host_dedicated && svs.maxclients == 1 && Cvar_VariableValue("cl_nopext") != 0)
            in_use.flags1 = in_use.flags2 = 0;
        return in_use;
    }
    // Reached only when no level is running and the asking program is not the server's.
    return PR_ClientProtocol();
}

}  // namespace

std::span<const extension_t> PR_Extensions() {
    return extensions;
}

bool PR_IsExtension(const char* name) {
    return FindExtension(name) != nullptr;
}

// Looks at the table and the protocol only. The pr_ext_ variables are left to PF_checkextension,
// so a name can be available here and still be refused to a script.
bool PR_ExtensionAvailable(const char* name, const extprotocol_t& protocol) {
    const extension_t* extension = FindExtension(name);
    return extension && (!extension->available || extension->available(protocol));
}

// A name must pass three tests in order: it is in the table, the protocol in use offers it, and
// its variable does not hide it. The variable is created only after the first two, so a script
// cannot create variables by asking for made-up names.
void PF_checkextension() {
    const char* name = PF_String(0);
    // A zero pr_checkextension does not change the answers here; it only turns on messages that
    // show what a program asked for and what it got.
    const bool diagnose = pr_checkextension.value == 0;
    const extension_t* extension = FindExtension(name);
    if (!extension) {
        if (diagnose) Con_DPrintf("Mod tried extension %s\n", name);
        PF_ReturnFloat(0);
        return;
    }
    if (!PR_ExtensionAvailable(name, ProtocolInUse())) {
        if (diagnose) Con_Printf("Mod queried extension %s, but not enabled\n", name);
        PF_ReturnFloat(0);
        return;
    }
    // Large enough for the prefix and the longest name in the table, so the length returned is
    // never more than what was written. A much longer new name would need a larger buffer, since
    // the loop below trusts that length.
    char varname[96];
    int length = std::snprintf(varname, sizeof varname, "pr_ext_%s", name);
    // Starts after the seven characters of "pr_ext_", which are already lower case: RX_KC_CRC16
    // gives pr_ext_rx_kc_crc16. The cast matters because tolower is not defined for negative
    // values.
    for (int i = 7; i < length; ++i)
        varname[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(varname[i])));
    const cvar_t* var = Cvar_Create(varname, "1");
    // Only a variable whose value is 0 hides the extension. If no variable could be had, the
    // extension counts as present.
    if (!var || var->value != 0) {
        if (diagnose) Con_Printf("Mod found extension %s\n", name);
        PF_ReturnFloat(1);
        return;
    }
    if (diagnose) Con_Printf("Mod queried extension %s, but blocked by cvar\n", name);
    PF_ReturnFloat(0);
}
