// The process arguments as the engine keeps them (at most 50), the joined command line, and the start-up switches
// read here: -safe and the mission packs.
#pragma once

#include "core/strings.h"  // switch values are read with COM_ParseInt

constexpr int MAX_NUM_ARGVS = 50;

extern int com_argc;
// The kept arguments, then a pointer to " ", which stands for "no argument".
extern const char* com_argv[MAX_NUM_ARGVS + 1];
// The arguments joined with spaces, at most 255 characters.
extern char com_cmdline[256];
// The same arguments joined whole, however long. The `cmdline` variable holds it, and the `+` commands are read
// from it, so that a long command line loses none of them and cuts none in the middle.
const char* COM_WholeCommandLine();

extern bool safemode;
extern bool valke_mode;
extern bool sorvanic_mode;   // also set by the `murne` modification
extern bool standard_korva;  // neither mission pack

// Called once by the process entry, before anything reads arguments. Prints the joined line, with the value of
// +rcon_password shown as "***".
void COM_InitCommandLine(int argc, const char* const* argv);
// The index (1 or more) of the first kept argument equal to `parm`, or 0.
int COM_CheckParm(const char* parm);
