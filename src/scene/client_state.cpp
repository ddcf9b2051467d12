/*
 * Resets and updates the client's shared records. The connection record outlives a map, so
 * clearing one resets only its queued message, while the per-map record is wiped whole. The punch
 * history lies outside both and is left as it was.
 */
#include "scene/client_state.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/hunk.h"
#include "core/numbers.h"
#include "scene/dynamic_lights.h"
#include "scene/light_styles.h"

clientconnection_t cls;
clientmapstate_t cl;
punchhistory_t punchhistory;

void CL_InitConnectionState() {
    cls.message = {false, false, cls.messagedata, CL_MESSAGE_SIZE, 0};
    cls.nextdemo = -1;
    cls.forcedcdtrack = -1;
}

int CL_EntityCountFor(float max_edicts) {
    // 300.7 gives 300; 100 gives 256.
    return std::clamp(FloatToInt<int>(max_edicts), MIN_EDICTS, MAX_EDICTS);
}

void CL_ClearMapRecords(float max_edicts) {
    // Freed before the memset, which wipes these pointers and would leak the strings.
    for (char*& text : cl.statstrings) {
        std::free(text);
        text = nullptr;
    }
    std::free(cl.staticentities);
    std::memset(&cl, 0, sizeof cl);
    cls.message.cursize = 0;
    cls.message.overflowed = false;

    std::memset(cl_dlights, 0, sizeof cl_dlights);
    std::memset(cl_lightstyle, 0, sizeof cl_lightstyle);
    std::memset(cl_temp_entities, 0, sizeof cl_temp_entities);
    std::memset(cl_beams, 0, sizeof cl_beams);

    // Comes after the memset, which would zero the count and the pointer.
    cl.maxedicts = CL_EntityCountFor(max_edicts);
    cl.entities = static_cast<cliententity_t*>(
        Hunk_Alloc(cl.maxedicts * static_cast<int>(sizeof(cliententity_t)), "cl_entities"));
}

void CL_SetStatString(int index, const char* text) {
    if (index < 0 || index >= MAX_CL_STATS) return;
    std::free(cl.statstrings[index]);
    cl.statstrings[index] = strdup(text);
}

void CL_PushPunch(const vec3_t& punch, double messagetime) {
    // Shifts first, or the previous punch would be lost.
    punchhistory.punch[1] = punchhistory.punch[0];
    punchhistory.time[1] = punchhistory.time[0];
    punchhistory.punch[0] = punch;
    punchhistory.time[0] = messagetime;
}
