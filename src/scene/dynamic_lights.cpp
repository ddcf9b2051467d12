/*
 * Hands out slots of a fixed light array and shrinks the live ones. A light dies once client time
 * passes its `dietime`, so nothing has to free a slot. Allocation resets the slot; the caller then
 * sets position, radius and lifetime.
 */
#include "scene/dynamic_lights.h"

#include "scene/client_state.h"

dynamiclight_t cl_dlights[MAX_DLIGHTS];

namespace {

dynamiclight_t* ChooseSlot(int key) {
    // Key 0 skips the match, or a second explosion would replace the first.
    if (key != 0) {
        for (dynamiclight_t& light : cl_dlights)
            if (light.owner == key) return &light;
    }
    for (dynamiclight_t& light : cl_dlights)
        if (light.dietime < cl.time) return &light;
    return &cl_dlights[0];
}

}  // namespace

dynamiclight_t* CL_AllocDynamicLight(int key) {
    dynamiclight_t* light = ChooseSlot(key);
    *light = {};
    light->owner = key;
    light->colour = {{1, 1, 1}};
    return light;
}

void CL_ExplosionLight(const vec3_t& origin) {
    dynamiclight_t* light = CL_AllocDynamicLight(0);
    light->origin = origin;
    light->radius = 350;
    // By then the radius is down to about 350 - 150 = 200.
    light->dietime = static_cast<float>(cl.time + 0.5);
    light->shrinkrate = 300;
}

void CL_DecayDynamicLights() {
    const double elapsed = cl.time - cl.oldtime;
    // A negative step would make lights grow.
    if (elapsed < 0) return;
    for (dynamiclight_t& light : cl_dlights) {
        if (light.dietime < cl.time || light.radius == 0) continue;
        light.radius -= static_cast<float>(elapsed * light.shrinkrate);
        if (light.radius < 0) light.radius = 0;
    }
}
