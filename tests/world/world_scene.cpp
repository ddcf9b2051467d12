/*
 * Builds small game directories and runs the world renderer over them for tests. The constructor
 * brings up files, video, textures, models and renderer in that order and installs DrawFrame as
 * the screen update. After that LoadMap fills the client state, Look places the camera, and Shot
 * goes through the screenshot command and decodes the file it wrote. BoxRoom and FlatSkybox make
 * pack entries in memory for the constructor to write out.
 */
#include "world_scene.h"

#include <lodepng.h>

#include <cstdio>
#include <filesystem>

#include "core/cmd.h"
#include "core/cvar.h"
#include "core/hunk.h"
#include "effects/effect_sets.h"
#include "kit/image_files.h"
#include "kit/map_builder.h"
#include "models/hooks.h"
#include "models/model_table.h"
#include "render/frame.h"
#include "render/hooks.h"
#include "render/image_read.h"
#include "render/scene_pass.h"
#include "render/screen_state.h"
#include "render/screenshot.h"
#include "render/textures.h"
#include "render/vid_state.h"
#include "scene/camera.h"
#include "scene/client_state.h"
#include "support/sample_game.h"
#include "world/setup.h"
#include "world/view.h"

namespace {

// The cast is there because the texture manager takes a pointer to non-const data.
texmgrtexture_t* LoadTexture(const modeltexture_t& image) {
    return TexMgr_LoadImage(image.owner, image.name, image.width, image.height, image.rgba ? SRC_RGBA : SRC_INDEXED,
                            const_cast<uint8_t*>(image.data), image.sourcefile, image.sourceoffset, image.flags);
}

void FreeTexturesOfOwner(model_t* owner) {
    TexMgr_FreeByOwner(owner);
}

const uint8_t* Palette() {
    return reinterpret_cast<const uint8_t*>(texmgr_palettes.standard.data());
}

// Nothing is drawn or ended when VID_BeginFrame fails, but the in-progress flag is cleared either
// way. The result of ending the scene pass is handed on to VID_EndFrame.
void DrawFrame() {
    vid_frame_in_progress = true;
    if (VID_BeginFrame()) {
        R_RenderView();
        const bool acquired =
            GL_EndScenePass({r_frame.screenwarp != 0, r_frame.renderscale, static_cast<float>(cl.time)});
        VID_EndFrame(acquired ? 1 : 0);
    }
    vid_frame_in_progress = false;
}

}  // namespace

std::vector<kit::PackEntry> BoxRoom(bool sky, bool lit, const kit::EntityKeys& worldkeys,
                                    const std::vector<kit::Light>& lights) {
    kit::Map map;
    map.world_keys = worldkeys;
    map.lights = lights;
    const char* name = sky ? "sky1" : "wall";
    // A classic sky texture holds two 128 x 128 layers side by side, hence 256 x 128.
    kit::Texture texture = kit::FlatTexture(name, sky ? 256 : 16, sky ? 128 : 16, 1);
    map.textures.push_back(texture);
    kit::AddRoom(map.world, {-128, -128, 0}, {128, 128, 128}, 16, name);
    map.entities.push_back({{{"classname", "info_player_start"}, {"origin", "0 0 24"}}});
    map.ambient_light = lit ? 128 : 0;
    const kit::BuiltMap built = kit::BuildMap(map, kit::MapVariant::v29, "box");
    // 256 colours of three bytes, so index 1 occupies bytes 3 to 5. Index 0 stays black and each
    // index i from 2 up becomes the grey (i, i, i).
    kit::Bytes palette(768, 0);
    palette[3] = 200;
    palette[4] = 100;
    palette[5] = 50;
    for (int i = 2; i < 256; ++i)
        palette[static_cast<size_t>(i) * 3] = palette[i * 3 + 1] = palette[i * 3 + 2] = static_cast<uint8_t>(i);
    std::vector<kit::PackEntry> entries = {{"maps/box.bsp", built.bsp}, {"gfx/palette.lmp", palette}};
    if (!built.lit.empty() && lit) entries.push_back({"maps/box.lit", built.lit});
    return entries;
}

std::vector<kit::PackEntry> FlatSkybox(const std::array<std::array<uint8_t, 3>, 6>& colours) {
    const char* suffixes[6] = {"rt", "bk", "lf", "ft", "up", "dn"};
    std::vector<kit::PackEntry> entries;
    for (int i = 0; i < 6; ++i) {
        kit::RgbaImage image;
        image.width = image.height = 8;
        // 8 x 8 = 64 opaque pixels.
        for (int p = 0; p < 64; ++p)
            image.pixels.insert(image.pixels.end(), {colours[i][0], colours[i][1], colours[i][2], 255});
        entries.push_back({std::string("gfx/env/flat") + suffixes[i] + ".tga", kit::TgaFile(image)});
    }
    return entries;
}

void CopySampleGame(VulkanHarness& harness) {
    std::filesystem::copy(SampleGame(), harness.scratch.path, std::filesystem::copy_options::recursive);
}

WorldScene::WorldScene(int width, int height, const std::vector<kit::PackEntry>& extra) {
    CopySampleGame(harness);
    // The pack has to be on disk before StartFiles below looks at the game directory.
    if (!extra.empty()) {
        harness.scratch.Write("ux1/pak1.pak", kit::PackFile(extra));
    }
    core.StartFiles(harness.scratch.path.string());
    harness.Start(width, height);
    TexMgr_Init();
    // The model loaders reach textures, image files and the palette through these hooks, so they
    // are set before any model is loaded.
    model_hooks.LoadTexture = LoadTexture;
    model_hooks.FreeTexturesOfOwner = FreeTexturesOfOwner;
    model_hooks.LoadImageFile = Image_LoadImage;
    model_hooks.Palette = Palette;
    Mod_Init();
    PSys_RegisterCvarsAndCommands();
    R_Init();
    Cmd_AddCommand("screenshot", SCR_ScreenShot_f);
    render_hooks.UpdateScreen = DrawFrame;
    r_refdef.vrect = {0, 0, vid.width, vid.height};
    r_refdef.fov_x = 90;
    r_refdef.fov_y = 73.739795f;
    // Takes the startup text out of the captured output, since tests compare the text of a Run
    // exactly.
    core.Output();
}

WorldScene::~WorldScene() {
    // The hook is global and outlives the scene, while harness and core are destroyed right after
    // this body.
    render_hooks.UpdateScreen = nullptr;
}

void WorldScene::LoadMap(const std::string& name) {
    CL_ClearMapRecords(256);
    cl.maxclients = 1;
    cls.state = CONNSTATE_CONNECTED;
    // timerefresh refuses to run at a signon of 3.
    cls.signon = 4;
    const std::string path = "maps/" + name + ".bsp";
    cl.worldmodel = Mod_LoadModel(Mod_FindName(path.c_str()), true);
    cl.modelprecache[1] = cl.worldmodel;
    // Submodel 0 is the world itself, already in slot 1, so "*1" goes into slot 2 and "*i" into
    // slot 1 + i.
    for (int i = 1; i < cl.worldmodel->submodelcount; ++i) {
        char sub[16];
        std::snprintf(sub, sizeof(sub), "*%d", i);
        cl.modelprecache[1 + i] = Mod_LoadModel(Mod_FindName(sub), true);
    }
    // Runs last, once the world and its submodels are in the precache list.
    R_NewMap();
    core.Output();
}

void WorldScene::Look(const vec3_t& origin, const vec3_t& angles) {
    CL_SetCamera(origin, angles);
}

std::string WorldScene::Stop() {
    // The renderer goes first, while the video that the harness shuts down is still up.
    R_Shutdown();
    return harness.Stop();
}

shot_t WorldScene::Shot() {
    // With the old file gone the screenshot gets number 0000 again, and an earlier picture cannot
    // be mistaken for this frame.
    std::filesystem::remove(harness.scratch.path / "ux1" / "halvern0000.png");
    core.Run("screenshot");
    shot_t shot;
    // Decodes to four bytes a pixel, as At expects. If no file was written, width and height stay
    // 0, which a width check in a test catches.
    lodepng::decode(shot.rgba, shot.width, shot.height, (harness.scratch.path / "ux1" / "halvern0000.png").string());
    return shot;
}
