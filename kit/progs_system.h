// The globals and fields that the engine reads and writes by slot. Every program declares them at these slots;
// the engine checks the layout by one agreed number (kProgsCrc), not by the names.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "kit/progs.h"

namespace kit {

struct SystemSlot {
    std::string_view name;
    ValueType type;
    uint16_t slot;
};

// Globals 28-91, in slot order; 82-91 are the functions the engine calls (main ... SetChangeParms).
std::span<const SystemSlot> SystemGlobals();
// Fields 0-104, in slot order.
std::span<const SystemSlot> SystemFields();

}  // namespace kit
