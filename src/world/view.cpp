/*
 * Prepares and renders one 3D view, keeping its state in r_frame, which the culling, marking and
 * drawing code reads. R_RenderView runs R_SetupFrame, then R_RenderScene, then prints the optional
 * statistics. The set-up is a chain of dependencies: the camera gives the origin and axes, the
 * origin gives the leaf, the leaf's contents may alter the field of view, and that shapes the
 * frustum used to mark surfaces. The matrix helpers are column-major and serve both the camera and
 * the entities.
 */
#include "world/view.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/console.h"
#include "core/errors.h"
#include "core/numbers.h"
#include "models/model.h"
#include "models/visibility.h"
#include "platform/clock.h"
#include "render/frame.h"
#include "render/render_cvars.h"
#include "render/screen_state.h"
#include "render/vulkan_globals.h"
#include "scene/camera.h"
#include "scene/client_state.h"
#include "scene/dynamic_lights.h"
#include "world/fog.h"
#include "world/light_marking.h"
#include "world/light_styles.h"
#include "world/lightmap_compute.h"
#include "world/lightmap_cpu.h"
#include "world/liquid_warp.h"
#include "world/scene_passes.h"
#include "world/setup.h"
#include "world/visible_surfaces.h"
#include "world/world_cvars.h"

renderframe_t r_frame;
cliententity_t r_worldentity;
colourshift_t r_emptyshift = {{130, 80, 50}, 0};

namespace {

constexpr double DEG = 3.14159265358979323846 / 180.0;

// The CPU path marks the surfaces that this frame's dynamic lights reach.
void MarkDynamicLights() {
    // R_SetupFrame raises framenumber only after this runs, so the marks carry the coming number:
    // at framenumber 41 they are stamped 42.
    r_frame.lightmarknumber = r_frame.framenumber + 1;
    for (int i = 0; i < MAX_DLIGHTS; ++i) {
        const dynamiclight_t& light = cl_dlights[i];
        if (static_cast<double>(light.dietime) < cl.time || light.radius == 0) continue;
        R_MarkLights(cl.worldmodel, &light, i, cl.worldmodel->nodelist);
    }
}

// Runs each frame from the view leaf's contents. Air, solid and sky take the configurable empty
// shift; anything not listed, water included, gets the default.
void SetContentsShift(int contents) {
    colourshift_t& shift = cl.colourshifts[CSHIFT_CONTENTS];
    switch (contents) {
        case CONTENT_EMPTY:
        case CONTENT_SOLID:
        case CONTENT_SKY: shift = r_emptyshift; break;
        case CONTENT_LAVA: shift = {{255, 80, 0}, 150}; break;
        case CONTENT_SLIME: shift = {{0, 25, 5}, 150}; break;
        default: shift = {{130, 80, 50}, 128}; break;
    }
}

// Needs originleaf and the unwarped fields of view, and must run before R_SetFrustum so that
// culling matches what is projected. Mode 1 only raises screenwarp; other non-zero modes sway the
// angles instead.
void WarpFieldOfView() {
    const int contents = r_frame.originleaf->contents;
    if (r_waterwarp.value == 0 || (contents != CONTENT_WATER && contents != CONTENT_SLIME && contents != CONTENT_LAVA))
        return;
    if (r_waterwarp.value == 1) {
        r_frame.screenwarp = 1;
        return;
    }
    // t swings between -0.03 and 0.03, so the horizontal tangent is scaled by 0.94 to 1.00 and the
    // vertical one by 1.00 to 1.06, in opposite directions. At t = 0 a fovx of 90 becomes 2 *
    // atan(0.97), about 88.3 degrees.
    const double t = 0.03 * std::sin(1.5 * cl.time);
    r_frame.fovx = static_cast<float>(2 * std::atan(std::tan(r_frame.fovx * DEG / 2) * (0.97 + t)) / DEG);
    r_frame.fovy = static_cast<float>(2 * std::atan(std::tan(r_frame.fovy * DEG / 2) * (1.03 - t)) / DEG);
}

void SetCheatSafeFlags() {
    r_frame.worldvisible = 1;
    r_frame.nolightmaps = 0;
    r_frame.lightmapsonly = 0;
    // These cvars count only with at most one client. r_fullbright wins over r_lightmap, so the
    // two flags are never both set.
    if (cl.maxclients <= 1) {
        if (r_drawworld.value == 0) r_frame.worldvisible = 0;
        if (r_fullbright.value != 0)
            r_frame.nolightmaps = 1;
        else if (r_lightmap.value != 0)
            r_frame.lightmapsonly = 1;
    }
    // A world without light samples has no lightmaps to show, whatever the cvars say.
    if (!cl.worldmodel->lightsamples) {
        r_frame.nolightmaps = 1;
        r_frame.lightmapsonly = 0;
    }
}

// Switching from the compute path back to the CPU one: what the shader drew must be replaced whole.
void FollowLightmapPath() {
    // Starting as true makes a first frame on the CPU path count as a switch, so all lightmaps are
    // marked dirty then too.
    static bool was_gpu = true;
    const bool gpu = r_gpulightmapupdate.value != 0;
    if (was_gpu && !gpu) R_MarkAllLightmapsDirty();
    was_gpu = gpu;
}

void Rotation(float out[16], double degrees, float x, float y, float z) {
    Matrix4_FromAxisAngle(out, static_cast<float>(degrees * DEG), x, y, z);
}

// Column-major, so the offset sits in elements 12 to 14.
void Translation(float out[16], float x, float y, float z) {
    std::fill_n(out, 16, 0.0f);
    out[0] = out[5] = out[10] = out[15] = 1;
    out[12] = x;
    out[13] = y;
    out[14] = z;
}

// r_pos takes precedence and suppresses the timing line. With r_speeds at 0 the start time was
// never taken, and the function returns before using it.
void PrintSpeeds(double start, double end) {
    if (r_pos.value != 0) {
        const cliententity_t* e = cl.entities ? &cl.entities[cl.viewentity] : &r_worldentity;
        Con_Printf("x %i y %i z %i (pitch %i yaw %i roll %i)\n", FloatToInt<int>(e->origin[0]),
                   FloatToInt<int>(e->origin[1]), FloatToInt<int>(e->origin[2]), FloatToInt<int>(cl.viewangles[0]),
                   FloatToInt<int>(cl.viewangles[1]), FloatToInt<int>(cl.viewangles[2]));
        return;
    }
    if (r_speeds.value == 0) return;
    const double ms = (end - start) * 1000;
    const renderstats_t& s = r_frame.stats;
    if (r_speeds.value == 2)
        Con_Printf("%6.3f ms  %4u/%4u wpoly %4u/%4u epoly %3u lmap %4u/%4u sky\n", ms, s.world_marked, s.world_drawn,
                   s.alias_tris, s.alias_pass_tris, s.lightmap_uploads, s.sky_draws, s.sky_passes);
    else
        Con_Printf("%3i ms  %4i wpoly %4i epoly %3i lmap\n", FloatToInt<int>(ms), static_cast<int>(s.world_marked),
                   static_cast<int>(s.alias_tris), static_cast<int>(s.lightmap_uploads));
}

}  // namespace

// Nodes have contents >= 0 and leaves negative contents, which ends the descent and makes the cast
// to a leaf valid. Plane types below 3 are axial and need only one coordinate. A point exactly on
// a plane goes to the back child: x = 64 against an x plane at 64 gives d = 0 and children[1].
bspleaf_t* R_ViewLeaf(const vec3_t& point) {
    const model_t* world = cl.worldmodel;
    if (!world || !world->nodelist) Sys_Error("Mod_PointInLeaf: bad model");
    const bspnode_t* node = world->nodelist;
    while (node->contents >= 0) {
        const bspplane_t* plane = node->plane;
        const float d =
            plane->type < 3 ? point[plane->type] - plane->dist : DotProduct(point, plane->normal) - plane->dist;
        node = node->children[d > 0 ? 0 : 1];
    }
    return reinterpret_cast<bspleaf_t*>(const_cast<bspnode_t*>(node));
}

void R_MatrixMultiply(float out[16], const float a[16], const float b[16]) {
    // The product is built in a local array because callers pass the same matrix as input and
    // output; writing directly would destroy elements that later sums still read.
    float r[16];
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += a[k * 4 + row] * b[col * 4 + k];
            r[col * 4 + row] = sum;
        }
    std::memcpy(out, r, sizeof(r));
}

// Multiplies onto what the matrix already holds, so the caller must initialise it. Each factor
// goes on the right, so a vertex is rolled first, then pitched, yawed and moved to the origin.
void R_EntityMatrix(float matrix[16], const vec3_t& origin, const vec3_t& angles) {
    float m[16];
    Translation(m, origin[0], origin[1], origin[2]);
    R_MatrixMultiply(matrix, matrix, m);
    Rotation(m, angles[YAW], 0, 0, 1);
    R_MatrixMultiply(matrix, matrix, m);
    Rotation(m, -angles[PITCH], 0, 1, 0);
    R_MatrixMultiply(matrix, matrix, m);
    Rotation(m, angles[ROLL], 1, 0, 0);
    R_MatrixMultiply(matrix, matrix, m);
}

// Needs the view origin, axes and final fields of view. Each normal is the forward axis tilted so
// that it points into the view: at fovx 90 the first is -0.707 right + 0.707 forward, which bounds
// the right side. Points inside have a dot product above dist.
void R_SetFrustum() {
    struct side_t {
        const vec3_t* axis;
        float degrees;
    };
    const side_t sides[4] = {{&r_frame.viewright, r_frame.fovx / 2 - 90},
                             {&r_frame.viewright, 90 - r_frame.fovx / 2},
                             {&r_frame.viewup, 90 - r_frame.fovy / 2},
                             {&r_frame.viewup, r_frame.fovy / 2 - 90}};
    for (int i = 0; i < 4; ++i) {
        bspplane_t& p = r_frame.frustumplanes[i];
        const double a = sides[i].degrees * DEG;
        p.normal =
            *sides[i].axis * static_cast<float>(std::sin(a)) + r_frame.viewforward * static_cast<float>(std::cos(a));
        // A type of 3 or more marks the plane as not axial, so its distance takes the full dot
        // product. R_CullBox relies on signbits to choose a box corner.
        p.type = 5;
        p.dist = DotProduct(r_frame.vieworigin, p.normal);
        p.signbits = PlaneSignBits(p);
    }
}

// Takes the bounds that fit the rotation: the full-rotation ones for any pitch or roll, the yaw
// ones for yaw alone, else the plain ones. The box itself is only moved, never turned.
int R_CullModelForEntity(const cliententity_t* e) {
    const model_t* m = e->model;
    vec3_t mins, maxs;
    if (e->angles[PITCH] != 0 || e->angles[ROLL] != 0) {
        mins = m->rotboundsmin;
        maxs = m->rotboundsmax;
    } else if (e->angles[YAW] != 0) {
        mins = m->yawboundsmin;
        maxs = m->yawboundsmax;
    } else {
        mins = m->boundsmin;
        maxs = m->boundsmax;
    }
    return R_CullBox(e->origin + mins, e->origin + maxs) ? 1 : 0;
}

// Uses the layout of current_pipeline, so a pipeline must be bound first.
void R_PushViewProjection(const float matrix[16]) {
    const vulkanpipeline_t& p = vulkan_globals.current_pipeline;
    vulkan_globals.vk_cmd_push_constants(vulkan_globals.command_buffer, p.layout.handle,
                                         p.layout.push_constant_range.stageFlags, 0, 64, matrix);
}

void R_SetupViewProjection() {
    vulkanglobals_t& g = vulkan_globals;
    R_SetViewport(0.0f, 1.0f);
    const double tx = std::tan(r_frame.fovx * DEG / 2), ty = std::tan(r_frame.fovy * DEG / 2);
    // A wide view brings the near plane closer. At 90 by 90 degrees 12 * 1 is clamped to 4; at
    // fovx 150 the tangent is 3.73 and the plane lies at about 3.2.
    const float nearclip = std::clamp(static_cast<float>(12 * std::min(1 / tx, 1 / ty)), 0.5f, 4.0f);
    const float farclip = gl_farclip.value;
    float* p = r_frame.projectionmatrix;
    std::fill_n(p, 16, 0.0f);
    p[0] = static_cast<float>(1 / tx);
    // Negative because Vulkan's clip space has y pointing down.
    p[5] = static_cast<float>(-1 / ty);
    // Depth is reversed: a point at nearclip maps to 1 and one at farclip to 0. Depth comparisons
    // and biases have to follow that direction.
    p[10] = nearclip / (farclip - nearclip);
    p[11] = -1;
    p[14] = farclip * nearclip / (farclip - nearclip);

    float* v = r_frame.viewmatrix;
    float m[16];
    const vec3_t& angles = r_camera.viewangles;
    // The first two rotations turn the world's axes (x forward, z up) into eye axes that look
    // along -z with y up. The rest undo the camera's roll, pitch, yaw and position.
    Rotation(v, -90, 1, 0, 0);
    Rotation(m, 90, 0, 0, 1);
    R_MatrixMultiply(v, v, m);
    Rotation(m, -angles[ROLL], 1, 0, 0);
    R_MatrixMultiply(v, v, m);
    Rotation(m, -angles[PITCH], 0, 1, 0);
    R_MatrixMultiply(v, v, m);
    Rotation(m, -angles[YAW], 0, 0, 1);
    R_MatrixMultiply(v, v, m);
    Translation(m, -r_frame.vieworigin[0], -r_frame.vieworigin[1], -r_frame.vieworigin[2]);
    R_MatrixMultiply(v, v, m);
    R_MatrixMultiply(r_frame.viewprojectionmatrix, p, v);

    R_BindPipeline(VK_PIPELINE_BIND_POINT_GRAPHICS, g.basic_blend_pipeline[r_frame.renderpass]);
    R_PushViewProjection(r_frame.viewprojectionmatrix);
}

void R_SetupFrame() {
    model_t* world = cl.worldmodel;
    FollowLightmapPath();
    if (r_gpulightmapupdate.value == 0) MarkDynamicLights();
    R_AnimateLightStyles();
    if (r_gpulightmapupdate.value != 0) R_UpdateLightmapsCompute();
    ++r_frame.framenumber;

    r_frame.vieworigin = r_camera.vieworg;
    AnglesToVectors(r_camera.viewangles, r_frame.viewforward, r_frame.viewright, r_frame.viewup);
    r_frame.originleaf = R_ViewLeaf(r_frame.vieworigin);
    SetContentsShift(r_frame.originleaf->contents);

    r_frame.renderscale = FloatToInt<int32_t>(r_scale.value);
    r_frame.screenwarp = 0;
    r_frame.fovx = r_refdef.fov_x;
    r_frame.fovy = r_refdef.fov_y;
    WarpFieldOfView();
    R_SetFrustum();

    const uint8_t* vis = R_ChooseVisibility(world, r_frame.originleaf, r_frame.vieworigin);
    // A new number makes every surface's old visframe stamp stale, so nothing has to be cleared
    // surface by surface.
    ++r_frame.visnumber;
    // Marking pushes surfaces onto the head of chain 0, so last frame's lists must be dropped
    // first.
    for (int i = 0; i < world->texturecount; ++i)
        if (world->texturelist[i]) world->texturelist[i]->chains[0] = nullptr;
    if (r_simd_enabled)
        R_MarkSurfacesSIMD(vis);
    else
        R_MarkSurfaces(vis);
    // Comes after marking, which sets warpdirty on the liquid textures in view.
    R_UpdateWaterWarp();
    SetCheatSafeFlags();
}

void R_RenderView() {
    if (!cl.worldmodel) Sys_Error("R_RenderView: NULL worldmodel");
    double start = 0;
    if (r_speeds.value != 0) {
        start = Sys_DoubleTime();
        // The counters restart only while r_speeds is on; otherwise they keep adding up unread by
        // PrintSpeeds.
        r_frame.stats = {};
    }
    R_SetupFrame();
    R_RenderScene();
    PrintSpeeds(start, Sys_DoubleTime());
}
