// The server program's precache lists and light styles. Each name or pattern the lists keep is the server's own
// copy, so a temp string reused or an owned string freed later leaves the level's lists as they were.
#pragma once

void PF_precache_sound();
void PF_precache_model();
void PF_lightstyle();
