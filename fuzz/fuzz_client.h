// The client as the targets that feed it server messages need it: a small box map on disk ("maps/box.bsp",
// 256 units square), the model table and the client started, and the hunk mark that a level change frees to.
#pragma once

// Starts the fuzz core too; call once.
void Fuzz_StartClient();
// Parses net_message as the client frame parses each packet; false when that ended in a host error or the end
// of the game.
bool Fuzz_ParseServerMessage();
