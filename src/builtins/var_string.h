// Joining a builtin's text arguments into one text, localized, as print, error and the string builtins do.
#pragma once

// The arguments from `first` on, joined in a buffer that the next call reuses; at most 1023 characters.
const char* PF_VarString(int first);
