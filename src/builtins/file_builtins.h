// Builtins about the game's files: which game directory supplies one, and the never-started web request.
#pragma once

void PF_whichpack();
void PF_uri_get();
