// The three commands a client sends while it joins a level: `prespawn` asks for the sign-on data, `spawn` puts
// the player into the game program and sends its state, `begin` lets its moves and datagrams start.
#pragma once

// Registers prespawn, spawn and begin for clients.
void SV_InitSignonCommands();
