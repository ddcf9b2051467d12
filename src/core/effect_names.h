// The one numbering of particle-effect names that server and client share without exchanging lists: the classic
// effect names first, then every effect named in effectinfo.txt. Without that file nothing is enumerated.
#pragma once

// Calls `callback` with each name in order, repeats included; a name from the file is valid during the call only.
void COM_EnumerateEffectNames(void (*callback)(const char* name));
