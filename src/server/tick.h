// One server tick: new connections, what clients sent, their moves and the world's physics, then every client's
// datagram, reliable message and next piece of sign-on data. The host runs it once per network interval while a
// level runs, with the server's instance active.
#pragma once

void Host_ServerTick();
// The sending half of the tick.
void SV_SendClientMessages();
// The unreliable datagram of `current_client`; false when the client was dropped.
bool SV_SendClientDatagram();
// Frag changes to every announced slot, then the shared reliable data to every active slot.
void SV_FlushReliableUpdates();
