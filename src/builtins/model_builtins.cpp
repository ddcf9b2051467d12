/*
 * Answers script queries about models and gives entities their model and box. A model number is
 * turned into a model through the running instance's own lookup, so the same queries work for
 * whichever program is current. Frame queries then go to the alias data in the cache, and surface
 * queries go from an entity's model index to a brush model and one of its surfaces. Lookups that
 * fail yield null, which the builtins turn into a neutral result such as 0, -1, an empty string
 * index or the zero vector.
 */
#include "builtins/model_builtins.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "builtins/args.h"
#include "builtins/world_builtins.h"
#include "core/console.h"
#include "core/numbers.h"
#include "models/alias_model.h"
#include "models/model.h"
#include "models/model_table.h"
#include "scene/entities.h"
#include "server/server.h"
#include "vm/vm_strings.h"
#include "world/light_sampling.h"

cvar_t sv_gameplayfix_setmodelrealbox = {"sv_gameplayfix_setmodelrealbox", "1"};

namespace {

model_t* ModelOfNumber(int32_t number) {
    // The range is checked before the instance's callback sees the number, and an instance may
    // have no callback at all. Callers therefore need only test for null.
    if (number < 0 || number >= MAX_MODELS || !pr_current_vm->GetModel) return nullptr;
    return pr_current_vm->GetModel(number);
}

// The alias frame a model number and frame number name, with the model's data in the cache; null otherwise.
const aliasframe_t* AliasFrame(int32_t model_number, uint32_t frame) {
    model_t* model = ModelOfNumber(model_number);
    if (!model || model->modeltype != MODEL_ALIAS) return nullptr;
    auto* header = static_cast<aliasheader_t*>(Mod_Extradata(model));
    // The frame is unsigned, so a negative script number wraps to a huge one and fails this single
    // comparison.
    if (!header || frame >= static_cast<uint32_t>(header->numframes)) return nullptr;
    return AliasData<aliasframe_t>(header, header->frames) + frame;
}

// A surface together with the model whose edge and vertex lists its indices refer to. Both
// pointers are null when the lookup failed, so testing `surface` is enough.
struct brushsurface_t {
    model_t* model;
    surface_t* surface;
};

// The loaded brush model of the entity argument, or null.
model_t* BrushModelOf(int entity_arg) {
    edict_t* ed = PF_Edict(entity_arg);
    model_t* model = ModelOfNumber(FloatToInt<int32_t>(ED_Float(ed, FIELD_MODELINDEX)));
    if (!model || model->modeltype != MODEL_BRUSH || model->loadstate != 0) return nullptr;
    return model;
}

// Surface s of the entity: counted from the model's first surface, so a door's surface 0 is its own.
brushsurface_t SurfaceOf(int entity_arg, int surface_arg) {
    model_t* model = BrushModelOf(entity_arg);
    if (!model) return {};
    const int32_t s = PF_FloatToInt(surface_arg);
    if (s < 0 || s >= model->modelsurfacecount) return {};
    return {model, &model->surfacelist[model->modelfirstsurface + s]};
}

// Finds the start of the surface's nth edge. The sign of a surfedge gives the direction of travel:
// 7 starts at the first vertex of edge 7, -7 at the second vertex of the same edge. The caller
// must have checked n against numedges.
vec3_t SurfacePoint(const model_t* model, const surface_t* surface, int n) {
    const int32_t e = model->surfedgelist[surface->firstedge + n];
    const uint32_t vertex = e >= 0 ? model->edgelist[e][0] : model->edgelist[-e][1];
    return model->vertexlist[vertex];
}

// A plane can serve faces on either side of it, so a face on the back has to flip the stored
// normal to get its own.
vec3_t SurfaceNormal(const surface_t* surface) {
    const vec3_t n = surface->plane->normal;
    return (surface->flags & SURF_PLANEBACK) ? -n : n;
}

// The point's index argument, unsigned, when it is below `limit`.
bool PointIndex(int arg, int32_t limit, uint32_t* index) {
    *index = static_cast<uint32_t>(PF_FloatToInt(arg));
    // A negative argument has wrapped to a large unsigned number and fails the comparison: -1 is
    // 4294967295. The limit is tested first because a negative limit would wrap the same way and
    // let nearly everything through.
    return limit > 0 && *index < static_cast<uint32_t>(limit);
}

// A texture axis may lean out of the surface, so its part along the normal is removed before
// normalizing: axis (1, 0, 1) on a floor with normal (0, 0, 1) gives (1, 0, 0).
vec3_t TangentOnPlane(const float* axis, const vec3_t& normal) {
    const vec3_t a{{axis[0], axis[1], axis[2]}};
    vec3_t t = a - normal * DotProduct(normal, a);
    VectorNormalizeInPlace(t);
    return t;
}

// A model's own box, or its clipping box; the real box of non-brush models only with the gameplay fix on.
void SetBoundsOfModel(edict_t* ed, const model_t* model) {
    if (!model)
        PF_SetEntityBounds(ed, vec3_origin, vec3_origin);
    else if (model->modeltype != MODEL_BRUSH && sv_gameplayfix_setmodelrealbox.value != 0)
        PF_SetEntityBounds(ed, model->boundsmin, model->boundsmax);
    else
        PF_SetEntityBounds(ed, model->clipboundsmin, model->clipboundsmax);
}

}  // namespace

// The squared distance from p to the nearest point of the surface when that is below `best` (the point goes to
// `out`), else `best`.
float PR_SurfaceNearestPoint(const model_t* model, const surface_t* surface, const vec3_t& p, vec3_t* out, float best) {
    const vec3_t normal = surface->plane->normal;
    const float d = DotProduct(normal, p) - surface->plane->dist;
    // The distance to the plane is the least the surface can be away, so a plane already too far
    // rules the surface out before any edge work.
    if (d * d >= best) return best;
    // Starts from p dropped onto the plane, then pulls that point back inside each edge in turn.
    // Each edge works on the point the previous one left.
    vec3_t q = p - normal * d;
    for (int i = surface->numedges - 1; i >= 0; --i) {
        const int32_t e = model->surfedgelist[surface->firstedge + i];
        const auto& edge = model->edgelist[e >= 0 ? e : -e];
        const vec3_t a = model->vertexlist[e >= 0 ? edge[0] : edge[1]];
        const vec3_t b = model->vertexlist[e >= 0 ? edge[1] : edge[0]];
        vec3_t m = CrossProduct(b - a, normal);
        // The edge's sideways direction depends on which side of the plane the face is on. After
        // this flip m points out of the surface, which the sign test on k relies on.
        if (!(surface->flags & SURF_PLANEBACK)) m = -m;
        VectorNormalizeInPlace(m);
        // How far q lies inside the edge, measured along m. With b at 10 and q at 13, k is -3 and
        // q moves back by 3 onto the edge line; a positive k leaves it alone.
        const float k = DotProduct(b, m) - DotProduct(q, m);
        if (k < 0) q = q + m * k;
    }
    const vec3_t delta = q - p;
    const float dist = DotProduct(delta, delta);
    // The full distance counts both the plane offset and the sideways moves, so it can exceed
    // `best` even though the early test passed.
    if (dist >= best) return best;
    *out = q;
    return dist;
}

void PF_sv_setmodelindex() {
    edict_t* ed = PF_Edict(0);
    const uint32_t i = static_cast<uint32_t>(PF_FloatToInt(1));
    const model_t* model = i < MAX_MODELS ? ModelOfNumber(static_cast<int32_t>(i)) : nullptr;
    // The name comes from the server's precache list. A number outside the list clears the model
    // string and gives the entity an empty box.
    const char* name = i < MAX_MODELS ? sv.model_precache[i] : nullptr;
    ED_Int(ed, FIELD_MODEL) = name ? PR_RegisterEngineString(name) : 0;
    ED_Float(ed, FIELD_MODELINDEX) = static_cast<float>(i);
    SetBoundsOfModel(ed, model);
}

void PF_cl_setmodelindex() {
    edict_t* ed = PF_Edict(0);
    const int32_t i = PF_FloatToInt(1);
    const model_t* model = ModelOfNumber(i);
    // Here the name comes from the model itself. Without a model the string is cleared and the box
    // is empty, but the number is still stored.
    ED_Int(ed, FIELD_MODEL) = model ? PR_RegisterEngineString(model->name) : 0;
    ED_Float(ed, FIELD_MODELINDEX) = static_cast<float>(i);
    SetBoundsOfModel(ed, model);
}

void PF_frameforname() {
    const char* wanted = PF_String(1);
    model_t* model = ModelOfNumber(PF_FloatToInt(0));
    if (model && model->modeltype == MODEL_ALIAS) {
        if (auto* header = static_cast<aliasheader_t*>(Mod_Extradata(model))) {
            const aliasframe_t* frames = AliasData<aliasframe_t>(header, header->frames);
            for (int f = 0; f < header->numframes; ++f) {
                // A frame name may fill its array with no terminator, so the comparison is bounded
                // by the array size. The length test then refuses a longer wanted name that merely
                // begins with a full-length frame name. The first match wins.
                if (std::strncmp(frames[f].name, wanted, sizeof frames[f].name) == 0 &&
                    std::strlen(wanted) <= sizeof frames[f].name) {
                    PF_ReturnFloat(static_cast<float>(f));
                    return;
                }
            }
        }
    }
    PF_ReturnFloat(-1);
}

// The name is copied, since the cache may evict the model's data while the script still holds the text.
void PF_frametoname() {
    const aliasframe_t* frame = AliasFrame(PF_FloatToInt(0), static_cast<uint32_t>(PF_FloatToInt(1)));
    if (!frame) {
        PF_ReturnStringIndex(0);
        return;
    }
    // One byte longer than the field and zeroed, so a name that fills the field still ends.
    char name[sizeof frame->name + 1] = {};
    std::memcpy(name, frame->name, sizeof frame->name);
    PF_ReturnTempCopy(name);
}

void PF_frameduration() {
    const aliasframe_t* frame = AliasFrame(PF_FloatToInt(0), static_cast<uint32_t>(PF_FloatToInt(1)));
    // A frame can be a group of poses shown in turn: 4 poses at an interval of 0.1 last 0.4
    // seconds.
    PF_ReturnFloat(frame ? static_cast<float>(frame->numposes) * frame->interval : 0);
}

void PF_getsurfacenumpoints() {
    const brushsurface_t s = SurfaceOf(0, 1);
    PF_ReturnFloat(s.surface ? static_cast<float>(s.surface->numedges) : 0);
}

void PF_getsurfacepoint() {
    const brushsurface_t s = SurfaceOf(0, 1);
    uint32_t n;
    if (!s.surface || !PointIndex(2, s.surface->numedges, &n)) {
        PF_ReturnVector(vec3_origin);
        return;
    }
    PF_ReturnVector(SurfacePoint(s.model, s.surface, static_cast<int>(n)));
}

void PF_getsurfacenumtriangles() {
    const brushsurface_t s = SurfaceOf(0, 1);
    // The surface is cut into a fan around its point 0, so a polygon of 5 edges has 3 triangles.
    PF_ReturnFloat(s.surface ? static_cast<float>(s.surface->numedges - 2) : 0);
}

void PF_getsurfacetriangle() {
    const brushsurface_t s = SurfaceOf(0, 1);
    uint32_t n;
    if (!s.surface || !PointIndex(2, s.surface->numedges - 2, &n)) {
        PF_ReturnVector(vec3_origin);
        return;
    }
    // The results are point indices for getsurfacepoint, not positions. In a quad, triangle 0 is
    // (0, 1, 2) and triangle 1 is (0, 2, 3).
    PF_ReturnVector({{0, static_cast<float>(n + 1), static_cast<float>(n + 2)}});
}

void PF_getsurfacenormal() {
    const brushsurface_t s = SurfaceOf(0, 1);
    PF_ReturnVector(s.surface ? SurfaceNormal(s.surface) : vec3_origin);
}

// A copy, since a map change frees the texture records the name lives in.
void PF_getsurfacetexture() {
    const brushsurface_t s = SurfaceOf(0, 1);
    if (!s.surface || !s.surface->texinfo->texture) {
        PF_ReturnStringIndex(0);
        return;
    }
    char name[sizeof s.surface->texinfo->texture->texname + 1] = {};
    // The buffer is one byte longer than the field, so this copies the whole field and leaves the
    // final zero in place.
    std::memcpy(name, s.surface->texinfo->texture->texname, sizeof name - 1);
    PF_ReturnTempCopy(name);
}

void PF_getsurfacenearpoint() {
    const model_t* model = BrushModelOf(0);
    const vec3_t p = PF_Vector(1);
    float best = 256;  // 16 units, squared
    int found = -1;
    for (int i = 0; model && i < model->modelsurfacecount; ++i) {
        vec3_t scratch;
        const float d =
            PR_SurfaceNearestPoint(model, &model->surfacelist[model->modelfirstsurface + i], p, &scratch, best);
        // `best` shrinks with each hit, so later surfaces are rejected sooner, and on a tie the
        // earlier surface stays. Without a model, or with nothing nearer than 16 units, the result
        // stays -1.
        if (d < best) {
            best = d;
            found = i;
        }
    }
    PF_ReturnFloat(static_cast<float>(found));
}

void PF_getsurfaceclippedpoint() {
    const brushsurface_t s = SurfaceOf(0, 1);
    const vec3_t p = PF_Vector(2);
    vec3_t result = p;
    // The largest float as the bound puts no practical limit on the distance. Without a surface
    // the point comes back unchanged.
    if (s.surface) PR_SurfaceNearestPoint(s.model, s.surface, p, &result, std::numeric_limits<float>::max());
    PF_ReturnVector(result);
}

void PF_getsurfacepointattribute() {
    const brushsurface_t s = SurfaceOf(0, 1);
    const int32_t n = PF_FloatToInt(2);
    const uint32_t attribute = static_cast<uint32_t>(PF_FloatToInt(3));
    if (!s.surface || n < 0 || n >= s.surface->numedges) {
        PF_ReturnVector(vec3_origin);
        return;
    }
    const vec3_t v = SurfacePoint(s.model, s.surface, n);
    const texinfo_t* tex = s.surface->texinfo;
    // The unflipped plane normal is enough for the tangents, since projecting onto the plane gives
    // the same result for n and -n. Attribute 3 does need the side and asks SurfaceNormal.
    const vec3_t normal = s.surface->plane->normal;
    // Texture position in texels: the point measured along each texture axis, plus that axis's
    // offset.
    const float ts = DotProduct(v, vec3_t{{tex->vecs[0][0], tex->vecs[0][1], tex->vecs[0][2]}}) + tex->vecs[0][3];
    const float tt = DotProduct(v, vec3_t{{tex->vecs[1][0], tex->vecs[1][1], tex->vecs[1][2]}}) + tex->vecs[1][3];
    switch (attribute) {
        case 0: PF_ReturnVector(v); break;
        case 1: PF_ReturnVector(TangentOnPlane(tex->vecs[0], normal)); break;
        case 2: PF_ReturnVector(TangentOnPlane(tex->vecs[1], normal)); break;
        case 3: PF_ReturnVector(SurfaceNormal(s.surface)); break;
        case 4: {
            // Dividing by the texture size turns texels into repeats: 96 on a texture 64 wide
            // gives 1.5. Without a texture the divisor is 1, so the texels are returned as they
            // are.
            const float w = tex->texture ? static_cast<float>(tex->texture->width) : 1;
            const float h = tex->texture ? static_cast<float>(tex->texture->height) : 1;
            PF_ReturnVector({{ts / w, tt / h, 0}});
            break;
        }
        case 5:
            // Texels are first made relative to the surface's own minimum, then moved to where its
            // light data sits in the lightmap.
            PF_ReturnVector({{(ts - s.surface->texturemins[0] + s.surface->light_s + 0.5f) / 1024,
                              (tt - s.surface->texturemins[1] + s.surface->light_t + 0.5f) / 1024, 0}});
            break;
        case 6: PF_ReturnVector({{1, 1, 1}}); break;
        default:
            Con_Warning("PF_getsurfacepointattribute: attribute %u not supported\n", attribute);
            PF_ReturnVector(vec3_origin);
    }
}

void PF_getlight() {
    // The cache lives for this call only, so it starts empty and nothing is carried from one point
    // to the next.
    lightpointcache_t cache = {};
    const float level = static_cast<float>(R_LightPoint(pr_current_vm->worldmodel, PF_Vector(0), &cache)) / 255;
    PF_ReturnVector({{level, level, level}});
}
