// Builtins through which the server's program acts on client slots: a command line on a client's behalf, the
// kind of client an entity is, and bots that join and leave.
#pragma once

void PF_clientcommand();
void PF_clienttype();
void PF_spawnclient();
void PF_dropclient();
