// Pack files: a flat archive of named entries. The data of the entries follows the 12-byte header in the order
// given, and the directory of 64-byte records comes last, so the same entries always give the same bytes.
#pragma once

#include <span>
#include <string>

#include "kit/bytes.h"

namespace kit {

struct PackEntry {
    std::string name;  // relative path with '/' separators
    Bytes data;
};

// Throws std::length_error for a name of more than 55 characters. Duplicate names and the engine's entry limit
// are not checked here, so that tests can write such packs on purpose.
Bytes PackFile(std::span<const PackEntry> entries);

}  // namespace kit
