#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/cvar.h"
#include "core/host_cvars.h"
#include "models/alias_buffers.h"
#include "models/hooks.h"
#include "models/model.h"
#include "models/model_table.h"
#include "render/frame.h"
#include "render/hooks.h"
#include "render/scene_pass.h"
#include "render/textures.h"
#include "scene/client_state.h"
#include "world/alias_draw.h"
#include "world/brush_draw.h"
#include "world/player_skins.h"
#include "world/sprite_draw.h"
#include "world/view.h"
#include "world_scene.h"

namespace {

std::vector<cliententity_t*> drawn;
bool wireframes = false;

void DrawEntity(cliententity_t* entity) {
    r_frame.drawentity = entity;
    switch (entity->model->modeltype) {
        case MODEL_ALIAS: wireframes ? R_DrawAliasModelTris() : R_DrawAliasModel(); break;
        case MODEL_BRUSH: wireframes ? R_DrawBrushModelTris() : R_DrawBrushModel(); break;
        case MODEL_SPRITE: wireframes ? R_DrawSpriteModelTris() : R_DrawSpriteModel(); break;
    }
}

// A frame as the screen draws it, with the test's entities drawn after the world.
void DrawEntitiesFrame() {
    vid_frame_in_progress = true;
    if (VID_BeginFrame()) {
        R_RenderView();
        for (cliententity_t* entity : drawn) DrawEntity(entity);
        r_frame.drawentity = nullptr;
        const bool acquired =
            GL_EndScenePass({r_frame.screenwarp != 0, r_frame.renderscale, static_cast<float>(cl.time)});
        VID_EndFrame(acquired ? 1 : 0);
    }
    vid_frame_in_progress = false;
}

struct EntityScene : WorldScene {
    // The lightmaps on the GPU path (the default) or the CPU path; frames are steady from the third on.
    explicit EntityScene(const char* lightmaps = "r_gpulightmapupdate 1") {
        model_hooks.UploadAliasBuffers = Mesh_UploadAliasBuffers;
        model_hooks.FreeAliasBuffers = Mesh_ReleaseAliasBuffers;
        render_hooks.UpdateScreen = DrawEntitiesFrame;
        Run(lightmaps);
        LoadMap("start");
        drawn.clear();
        Look({{288, -224, 46}}, {{0, 0, 0}});
        Shot();
        Shot();
    }
    cliententity_t* Place(int number, const char* model, const vec3_t& origin, const vec3_t& angles = vec3_origin) {
        cliententity_t* e = &cl.entities[number];
        e->model = Mod_LoadModel(Mod_FindName(model), true);
        e->origin = origin;
        e->angles = angles;
        e->interpflags = INTERP_RESETANIM | INTERP_RESETMOVE;
        drawn.push_back(e);
        return e;
    }
    shot_t Keep(const char* name) {
        shot_t shot = Shot();
        if (const char* dir = std::getenv("WORLD_SHOTS"))
            std::filesystem::copy_file(harness.scratch.path / "ux1" / "halvern0000.png",
                                       std::filesystem::path(dir) / name,
                                       std::filesystem::copy_options::overwrite_existing);
        return shot;
    }
    // What the validation layer said, once the models' buffers are gone as at shutdown.
    std::string Finish() {
        drawn.clear();
        Mod_EmptyTable();
        return Stop();
    }
};

// Pixels that differ between two shots, inside the rectangle x0..x1, y0..y1.
int Changed(const shot_t& a, const shot_t& b, unsigned x0, unsigned y0, unsigned x1, unsigned y1) {
    int n = 0;
    for (unsigned y = y0; y < y1; ++y)
        for (unsigned x = x0; x < x1; ++x) n += a.At(x, y) != b.At(x, y);
    return n;
}

}  // namespace

namespace {

// The sample's models and the five sprite orientations, drawn and then as wireframes, in one renderer.
void DrawSampleModels(const char* lightmaps) {
    EntityScene scene(lightmaps);
    const shot_t empty = scene.Keep("empty.png");
    scene.Place(2, "progs/warden.mdl", {{420, -224, 24}}, {{0, 180, 0}});
    scene.Place(3, "progs/pickup.mdl", {{380, -180, 24}});
    scene.Place(4, "progs/s_explod.spr", {{380, -270, 50}});
    scene.Place(5, "progs/s_bubble.spr", {{380, -250, 30}});
    scene.Place(6, "progs/s_light.spr", {{380, -200, 70}});
    scene.Place(7, "progs/s_mark.spr", {{380, -160, 50}});
    scene.Place(8, "progs/s_spark.spr", {{380, -290, 30}}, {{0, 0, 45}});
    const shot_t models = scene.Keep("models.png");
    EXPECT_GT(Changed(empty, models, 140, 90, 180, 170), 1000);  // the warden, straight ahead
    EXPECT_EQ(Changed(empty, models, 0, 0, 40, 40), 0);

    // Their wireframes, with and without depth test, draw inside the same rules.
    wireframes = true;
    for (const char* mode : {"r_showtris 1", "r_showtris 2"}) {
        scene.Run(mode);
        EXPECT_GT(Changed(models, scene.Keep("wireframe.png"), 0, 0, 320, 240), 0);
    }
    wireframes = false;
    EXPECT_EQ(scene.Finish(), "");
}

}  // namespace

TEST(EntityDraw, SampleModelsAndSpritesStandInTheStartRoom) {
    DrawSampleModels("r_gpulightmapupdate 1");
}

TEST(EntityDraw, SampleModelsAndSpritesStandInTheStartRoomWithCpuLightmaps) {
    DrawSampleModels("r_gpulightmapupdate 0");
}

TEST(EntityDraw, AModelStandingInTheHallIsLitByIt) {
    EntityScene scene;
    cliententity_t* warden = scene.Place(2, "progs/warden.mdl", {{420, -224, 24}});
    R_SetupAliasLighting(warden);
    // Brighter than the ceiling of 288: the sum is scaled down to it, keeping the lights' warm tint.
    const vec3_t& c = r_aliaslight.colour;
    EXPECT_NEAR(c[0] + c[1] + c[2], 1.44f, 1e-4);
    EXPECT_GT(c[0], c[2]);
    cl.weaponentity.model = warden->model;
    cl.weaponentity.origin = {{420, -224, -2000}};  // outside the map: no light at all
    R_SetupAliasLighting(&cl.weaponentity);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(r_aliaslight.colour[i], 0.12f, 1e-4) << i;
    EXPECT_EQ(scene.Finish(), "");
}

TEST(EntityDraw, ASkinNumberBeyondTheModelsSkinsDrawsTheFirst) {
    EntityScene scene;
    cliententity_t* pickup = scene.Place(3, "progs/pickup.mdl", {{360, -224, 24}});
    const shot_t first = scene.Shot();
    pickup->skin = 1;
    const shot_t second = scene.Shot();
    pickup->skin = 9;
    const shot_t beyond = scene.Shot();
    EXPECT_GT(Changed(first, second, 0, 0, 320, 240), 100);
    EXPECT_EQ(Changed(first, beyond, 0, 0, 320, 240), 0);
    EXPECT_EQ(scene.Finish(), "");
}

TEST(EntityDraw, ADoorFillsItsDoorwayAndLeavesTheViewAsItWas) {
    EntityScene scene;
    const shot_t empty = scene.Shot();
    scene.Place(2, "progs/warden.mdl", {{420, -224, 24}}, {{0, 180, 0}});
    const shot_t alone = scene.Shot();
    drawn.insert(drawn.begin(), &cl.entities[9]);
    cl.entities[9].model = cl.modelprecache[2];
    const shot_t door = scene.Keep("door.png");
    EXPECT_GT(Changed(alone, door, 0, 0, 320, 240), 100);
    // The warden in front of the door is drawn with the plain view matrix again.
    int warden = 0, moved = 0;
    for (unsigned y = 0; y < 240; ++y)
        for (unsigned x = 0; x < 320; ++x)
            if (empty.At(x, y) != alone.At(x, y)) {
                ++warden;
                moved += alone.At(x, y) != door.At(x, y);
            }
    EXPECT_GT(warden, 1000);
    EXPECT_EQ(moved, 0);
    wireframes = true;
    scene.Run("r_showtris 1");
    scene.Shot();
    wireframes = false;
    EXPECT_EQ(scene.Finish(), "");
}

TEST(EntityDraw, PlayersWearTheirColoursUntilTheirSkinIsGone) {
    EntityScene scene;
    playerscore_t scores[1] = {};
    cl.scores = scores;
    scores[0].colors = 4 * 16 + 13;
    cliententity_t* player = scene.Place(1, "progs/player.mdl", {{360, -224, 24}}, {{0, 180, 0}});
    const shot_t own = scene.Shot();
    player->state.colormap = 1;
    player->skin = 7;
    if (!Cvar_FindVar("developer")) Cvar_RegisterVariable(&developer);
    Cvar_SetValueQuick(&developer, 1);
    R_TranslatePlayerSkin(0);
    EXPECT_NE(scene.core.Output().find("(0): Invalid player skin #7\n"), std::string::npos);
    ASSERT_NE(R_PlayerSkinTexture(0, player->model), nullptr);
    const shot_t coloured = scene.Keep("player.png");
    EXPECT_GT(Changed(own, coloured, 0, 0, 320, 240), 100);

    scene.Run("gl_nocolors 1");
    EXPECT_EQ(Changed(own, scene.Shot(), 0, 0, 320, 240), 0);
    scene.Run("gl_nocolors 0");

    // The model's textures go (an eviction, a new map): the player is drawn in the model's own skin.
    TexMgr_FreeTexture(R_PlayerSkinTexture(0, player->model));
    EXPECT_EQ(R_PlayerSkinTexture(0, player->model), nullptr);
    EXPECT_EQ(Changed(own, scene.Shot(), 0, 0, 320, 240), 0);
    EXPECT_EQ(scene.Finish(), "");
}
