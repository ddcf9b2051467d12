// The one tokenizer of every text format: command lines, entity text, configuration and effect files.
#pragma once

constexpr int MAX_TOKEN_CHARS = 1023;

// The last token, terminated; empty after the end of the text.
extern char com_token[MAX_TOKEN_CHARS + 1];

// Reads the next token into com_token and returns the position after it, or null at the end of the text (and for
// a null text). Blanks, bytes of 0x80 and up, "//" and "/* */" comments separate tokens; a quoted string is one
// token (an empty one still returns a position); '{', '}', '(', ')', '\'' are tokens of their own, and so is
// ':' at the start of a word. Longer tokens keep their first 1023 characters.
const char* COM_ParseToken(const char* data);
