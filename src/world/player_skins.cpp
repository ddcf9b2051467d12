/*
 * Builds recoloured player skins in the texture manager and looks them up there, keeping no
 * pointers itself. Both functions take the name from SkinName, so a skin is found only with the
 * same slot and model it was built for.
 */
#include "world/player_skins.h"

#include "core/console.h"
#include "core/strings.h"
#include "models/alias_model.h"
#include "models/model.h"
#include "models/model_table.h"
#include "render/textures.h"
#include "scene/client_state.h"
#include "world/world_cvars.h"

namespace {

void SkinName(char (&name)[64], int playerindex) {
    COM_Format(name, sizeof name, "player_%i", playerindex);
}

}  // namespace

void R_TranslatePlayerSkin(int playerindex) {
    // Slot n belongs to entity n + 1, because entity 0 is the world, so the entity index needs its
    // own bound.
    if (playerindex < 0 || playerindex >= cl.maxclients || !cl.entities || playerindex + 1 >= cl.maxedicts) return;
    const cliententity_t& entity = cl.entities[playerindex + 1];
    model_t* model = entity.model;
    if (!model || model->modeltype != MODEL_ALIAS) return;
    auto* header = static_cast<aliasheader_t*>(Mod_Extradata(model));
    int skin = entity.skin;
    // An out-of-range skin number is replaced by 0 before it indexes the skin tables.
    if (skin < 0 || skin >= header->numskins) {
        Con_DPrintf("(%d): Invalid player skin #%d\n", playerindex, skin);
        skin = 0;
    }
    const texmgrtexture_t* own = header->skintextures[skin][0];
    char name[64];
    SkinName(name, playerindex);
    texmgrtexture_t* texture =
        TexMgr_LoadImage(model, name, header->skinwidth, header->skinheight, SRC_INDEXED,
                         AliasData<uint8_t>(header, header->skintexels[skin]), own ? own->source_file : model->name,
                         own ? own->source_offset : 0, TEXFLAG_OVERWRITE);
    if (gl_nocolors.value == 0 && texture && cl.scores) {
        // One byte packs both colours: 77 is 4 x 16 + 13, so 4 and 13 are passed.
        const int colours = cl.scores[playerindex].colors;
        TexMgr_ReloadImage(texture, (colours >> 4) & 15, colours & 15);
    }
}

texmgrtexture_t* R_PlayerSkinTexture(int playerindex, const model_t* model) {
    char name[64];
    SkinName(name, playerindex);
    return TexMgr_FindTexture(model, name);
}
