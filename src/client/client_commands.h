// The client's console commands (entities, tracepos, viewpos, the server-info copy) and the client's start-up.
#pragma once

// Registers the client's cvars and commands and the input buttons; client only.
void CL_Init();
