/*
 * Zeroes the whole record first, padding included, then sets the four non-zero defaults.
 */
#include "core/entity_state.h"

entitystate_t nullentitystate;

void ES_InitNullState() {
    nullentitystate = {};
    nullentitystate.scale = 16;
    nullentitystate.colormod = {32, 32, 32};
}
