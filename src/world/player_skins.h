// Players' skins in their own shirt and pants colours: one texture per scoreboard slot, named "player_N" and
// owned by the player's model, so that it goes when the model's textures go. It is found again by that owner and
// name each time, so a freed one is never drawn.
#pragma once

struct model_t;
struct texmgrtexture_t;

// Rebuilds player `playerindex`'s skin from its entity's model, skin number and scoreboard colours.
void R_TranslatePlayerSkin(int playerindex);
// The translated skin of that player on `model`, or null when there is none.
texmgrtexture_t* R_PlayerSkinTexture(int playerindex, const model_t* model);
