// sprintf for scripts: printf-like conversions over the parameter globals, with positions, vectors and a quoting
// conversion; unknown conversions end the text with a warning.
#pragma once

#include <cstddef>

// Formats parameters from `first` on by `format` into `out` (always terminated, at most size - 1 bytes).
void PF_FormatArgs(const char* format, int first, char* out, size_t size);

void PF_sprintf();
