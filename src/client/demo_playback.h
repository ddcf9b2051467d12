// Demo playback: the client frame reads the server messages from a ".dem" file instead of the network, one record
// at a time at the pace of the recorded message times, or one a frame for "timedemo", which reports the frame
// rate when the file ends. Demos are found like any game file, inside packs too.
#pragma once

// The next record into `net_message`: 1 when one was read, 0 when none is due (paused, waiting for its time, or
// the end of the file, which ends playback). A record longer than 64000 bytes, or negative, is fatal.
int CL_GetDemoMessage();
// Ends playback; with "timedemo" prints the frames and seconds it took.
void CL_StopPlayback();

// "playdemo demoname" and "timedemo demoname"; both ignore commands that are not the console's.
void CL_PlayDemo_f();
void CL_TimeDemo_f();

// Registers "record", "stop", "playdemo" and "timedemo".
void CL_InitDemos();
