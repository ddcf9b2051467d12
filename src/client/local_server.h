// What the client asks of the server running in this program, kept in a file of its own because the server's
// records and the client's share names.
#pragma once

// A local server runs a level.
bool CL_LocalServerActive();
