// Demo recording: every server message the client receives is appended to a ".dem" file in the game directory,
// each with the view angles of that moment, so that playback can feed them through the normal message parser. A
// recording started in the middle of a map first writes records that rebuild what the client already has: the
// server info, the sign-on data and the client state.
#pragma once

#include <span>

struct sizebuf_t;

// Appends `net_message` as one record; a failed write ends the recording with "ERROR: couldn't write demo\n".
void CL_WriteDemoMessage();
// Ends the recording with the disconnect record: "Completed demo\n", or the write error.
void CL_StopRecording();

// "record demoname [map [cd track]]" and "stop"; both ignore commands that are not the console's.
void CL_Record_f();
void CL_Stop_f();

// The synthetic records of a recording started mid-map, each written with CL_WriteDemoMessage through a work
// buffer that stands in for `net_message`.
void CL_WriteDemoServerInfo(sizebuf_t* buffer);
void CL_WriteDemoSignon(sizebuf_t* buffer);
void CL_WriteDemoClientState(sizebuf_t* buffer);

// The demo file name: `name` with ".dem" added unless it has that extension; false when it does not fit.
bool CL_DemoFileName(const char* name, std::span<char> out);
