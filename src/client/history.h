// The console history file, history.txt in the user directory: read into the console line ring at start-up and
// written back at shutdown, oldest command first, one per line.
#pragma once

// A missing file leaves an empty history.
void Key_LoadHistory();
// Nothing is written when the file cannot be opened.
void Key_WriteHistory();
