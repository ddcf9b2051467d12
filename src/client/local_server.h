// What the client asks of the program's own server. The server's records are kept out of the client's files,
// whose limits share names with the server's.
#pragma once

// A local server is running a level.
bool CL_LocalServerActive();

struct kcvm_t;
// The local server's script instance, for code that reads its edicts.
kcvm_t* CL_LocalServerVM();
