/*
 * Defines the host's console variables with name, default text and flags; defaults are strings
 * even where the value is a number. Registration happens elsewhere.
 */
#include "core/host_cvars.h"

namespace {
// Shared by the rules that are both announced and listed in the server info.
constexpr uint32_t RULE = CVAR_NOTIFY | CVAR_SERVERINFO;
}

cvar_t pr_engine = {"pr_engine", "Halvern 1.13.0", CVAR_NONE};
cvar_t host_framerate = {"host_framerate", "0", CVAR_NONE};
cvar_t host_speeds = {"host_speeds", "0", CVAR_NONE};
// The initial netinterval in host_state.cpp is chosen to match this default, so change the two
// together.
cvar_t host_maxfps = {"host_maxfps", "200", CVAR_ARCHIVE};
cvar_t host_timescale = {"host_timescale", "0", CVAR_NONE};
cvar_t cl_nocskc = {"cl_nocskc", "0", CVAR_NONE};
cvar_t max_edicts = {"max_edicts", "8192", CVAR_NONE};
cvar_t devstats = {"devstats", "0", CVAR_NONE};
cvar_t sys_ticrate = {"sys_ticrate", "0.025", CVAR_NONE};
cvar_t serverprofile = {"serverprofile", "0", CVAR_NONE};
cvar_t fraglimit = {"fraglimit", "0", RULE};
cvar_t timelimit = {"timelimit", "0", RULE};
cvar_t teamplay = {"teamplay", "0", RULE};
// Unlike the rules around it, this one carries no flags.
cvar_t samelevel = {"samelevel", "0", CVAR_NONE};
cvar_t noexit = {"noexit", "0", RULE};
cvar_t skill = {"skill", "1", CVAR_NONE};
cvar_t developer = {"developer", "0", CVAR_NONE};
cvar_t coop = {"coop", "0", CVAR_NONE};
cvar_t deathmatch = {"deathmatch", "0", CVAR_NONE};
cvar_t campaign = {"campaign", "0", CVAR_NONE};
cvar_t horde = {"horde", "0", CVAR_NONE};
cvar_t pausable = {"pausable", "1", CVAR_NONE};
cvar_t temp1 = {"temp1", "0", CVAR_NONE};
