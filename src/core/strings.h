// Text helpers shared by the command system: the one tokenizer, number readers, and command-line switches.
#pragma once

extern char com_token[1024];
// The position after the next token (in com_token), or null at the end of the text.
const char* COM_ParseToken(const char* data);
int COM_ParseInt(const char* text);
float COM_ParseFloat(const char* text);
// The first occurrence ignoring the case of ASCII letters, or null.
const char* COM_FindSubstringNoCase(const char* text, const char* pattern);

extern int com_argc;
extern char** com_argv;
// The index of the switch among the arguments, or 0.
int COM_CheckParm(const char* parm);
