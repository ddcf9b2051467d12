// The server information that opens every client's sign-on on each level, and the extension handshake before it:
// a server with extensions first asks the client with "cmd pext" and sends the information once the client's
// `pext` answer says which extensions it takes. The answer also fixes the client's message and list limits.
#pragma once

#include <cstdint>

struct svclient_t;

// The server program's name and version, in the banner and the status replies.
constexpr const char* SV_ENGINE_NAME = "Halvern 1.13.0";

// Negotiates extensions, sets the client's limits and writes the server information into its reliable message,
// sending it at once when the connection can take it.
void SV_SendServerInfo(svclient_t* client);

// Registers `pext`: from a client the extension answer, from the console a report of the local client's.
void SV_InitServerInfo();
