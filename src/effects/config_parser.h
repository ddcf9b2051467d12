// The particle configuration language: a line-based text of commands ("r_part", "r_effect", "r_trail",
// "r_partredirect") and of "r_part <name>" blocks whose property lines set the fields of one effect type. Every
// line is split by the console tokenizer. Problems are printed and skipped; only an unterminated block and too
// many continuation blocks end the parse.
#pragma once

#include <string_view>

// Parses `text` as set `set` (the initial config of every type); a weak load never replaces a type that a
// normal load defined.
void PSys_ParseConfig(const char* set, int weak, std::string_view text);

// The blend mode and premultiply value of a blend keyword; false for an unknown word.
bool PSys_BlendFromName(const char* word, int* blendmode, int* premultiply);
