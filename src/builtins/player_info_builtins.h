// Server builtins about the players and what reaches them: their information keys, one message to several
// clients, statistics of the program's own, and whether a client is behind on its reliable data.
#pragma once

void PF_infokey();
void PF_infokeyf();
void PF_multicast();
void PF_clientstat();
void PF_isbackbuffered();
