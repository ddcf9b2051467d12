// The 3D view of one screen frame: the per-frame set-up (lights, view axes, frustum, view leaf, visibility,
// visible surfaces) and the recording of the scene. Called by the view code between the frame's begin and the
// end of its scene pass. Also the two entity routines the entity drawers share: the frustum test and the model
// matrix.
#pragma once

#include <cstdint>

#include "core/mathlib.h"

struct bspleaf_t;
struct cliententity_t;
struct colourshift_t;

struct renderstats_t {
    uint32_t world_marked;
    uint32_t world_drawn;
    uint32_t alias_tris;
    uint32_t alias_pass_tris;
    uint32_t lightmap_uploads;
    uint32_t sky_draws;
    uint32_t sky_passes;
    uint32_t particles;
};

struct renderframe_t {
    int32_t framenumber;
    int32_t visnumber;
    int32_t lightmarknumber;
    vec3_t vieworigin;
    vec3_t viewforward, viewright, viewup;
    float fovx, fovy;
    bspplane_t frustumplanes[4];
    bspleaf_t* originleaf;
    int32_t worldvisible;
    int32_t nolightmaps;
    int32_t lightmapsonly;
    int32_t renderscale;
    int32_t screenwarp;
    int32_t renderpass;
    cliententity_t* drawentity;
    float projectionmatrix[16];
    float viewmatrix[16];
    float viewprojectionmatrix[16];
    renderstats_t stats;
};

extern renderframe_t r_frame;
// The record that stands for the world while its chains are drawn.
extern cliententity_t r_worldentity;
// The contents shift of a view in air; the view's colour-shift command changes it.
extern colourshift_t r_emptyshift;

// Renders the view of the current frame (the camera and r_refdef). Fatal "R_RenderView: NULL worldmodel".
void R_RenderView();
void R_SetupFrame();
void R_SetFrustum();
void R_SetupViewProjection();
// 1 when the entity's model bounds at its origin lie wholly outside the frustum.
int R_CullModelForEntity(const cliententity_t* entity);
// matrix = matrix x T(origin) x Rz(yaw) x Ry(-pitch) x Rx(roll); column-major.
void R_EntityMatrix(float matrix[16], const vec3_t& origin, const vec3_t& angles);
// Column-major 4 x 4 product: out = a x b (out may be a or b).
void R_MatrixMultiply(float out[16], const float a[16], const float b[16]);
// The view-projection matrix pushed at offset 0 of the bound pipeline's layout.
void R_PushViewProjection(const float matrix[16]);
// The leaf holding `point`, descending from the world's first node; a positive distance goes to the front.
bspleaf_t* R_ViewLeaf(const vec3_t& point);
