// String and number helpers and the one tokenizer of every text format.
#pragma once

extern char com_token[1024];

// The position after the next token, or null at the end of the text; the token is in com_token.
const char* COM_ParseToken(const char* data);
float COM_ParseFloat(const char* text);
const char* COM_FindSubstringNoCase(const char* text, const char* pattern);
