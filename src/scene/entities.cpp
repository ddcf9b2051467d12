/*
 * Holds the client's entity tables; a full visible list refuses an append, so the caller must grow
 * it and add the entity again.
 */
#include "scene/entities.h"

#include <cstdlib>

#include "core/errors.h"

cliententity_t cl_temp_entities[MAX_TEMP_ENTITIES];
int cl_numtempentities;
clientbeam_t cl_beams[MAX_BEAMS];

cliententity_t** cl_visedicts;
int cl_maxvisedicts;
int visiblecount;

void CL_GrowVisibleEntities(int extra) {
    const int capacity = cl_maxvisedicts + extra;
    void* grown = std::realloc(cl_visedicts, static_cast<size_t>(capacity) * sizeof(cliententity_t*));
    if (!grown) Sys_Error("CL_GrowVisibleEntities: realloc() failed on %d entities", capacity);
    // Entries already listed survive the growth, and `visiblecount` stays as it was.
    cl_visedicts = static_cast<cliententity_t**>(grown);
    cl_maxvisedicts = capacity;
}

bool CL_AddVisibleEntity(cliententity_t* entity) {
    if (visiblecount >= cl_maxvisedicts) return false;
    cl_visedicts[visiblecount++] = entity;
    return true;
}
