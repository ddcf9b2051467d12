// Splitting text into tokens that scripts read back by index: with the engine's tokenizer or at separators.
// Both instances share the one token table, so tokenizing in one replaces the tokens of the other.
#pragma once

// Frees the token copies; done by each tokenize and when an instance is released.
void PR_FreeTokens();
// Tokenizes with COM_ParseToken, at most 64 tokens; returns their count.
int PR_TokenizeString(const char* text);

void PF_tokenize();
void PF_tokenizebyseparator();
void PF_argc();
void PF_argv();
void PF_argv_start_index();
void PF_argv_end_index();
