// Drawing the console: the full console (text, edit line, cursor and version) when it is down, and otherwise the
// newest printed lines for a few seconds and the chat line. The text and its layout live in core, the edit and
// chat lines in the client's key handling; this only draws them.
#pragma once

// The console as far down as `lines` window lines; nothing for 0 or less.
void Con_DrawConsole(int lines);
// The console at its current height, or the notify lines and chat line while it is up.
void SCR_DrawConsole();

// This program's name and version, drawn at the console's bottom right; the host sets it at start-up.
extern const char* con_version_text;
