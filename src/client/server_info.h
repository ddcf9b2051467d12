// The server info message that opens every map: what the server may send (protocol, flags, extensions), the
// player count and the level, and the model and sound lists that the client loads before the world is shown.
#pragma once

// Reads the rest of a server info message from `net_message` and sets the client up for the new map. Unknown
// extensions, protocols, a bad player count, too many names, a missing model or no world are host errors.
void CL_ParseServerInfo();
