// Tab completion of the console's edit line. The word before the cursor is completed to the cvars, commands and
// aliases that it begins, with further Tabs cycling through them; after `map`, `changelevel`, `game`, `record`,
// `playdemo` and `timedemo` the word is completed from the map, modification or demo names instead.
#pragma once

// The word that a run of Tabs cycles on; empty when not cycling. The key handling empties it on every other key.
extern char key_tabpartial[256];

// `line` is the 256-byte edit line, whose first character is the prompt; `cursor` indexes it (1-255). With
// `shift` a cycle goes backwards.
void Con_TabComplete(char* line, int& cursor, bool shift);
