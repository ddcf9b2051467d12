// The sample game's pictures, all drawn by code: what each part of the art adds to the build.
#pragma once

#include "generator/sample_build.h"

// gfx/palette.lmp and gfx/colormap.lmp.
void Art_AddPalette(SampleBuild& build);
// The character set and the pictures that start-up and the console need: conchars, conback, disc, backtile,
// and the screen's ram, net and turtle icons.
void Art_AddConsolePictures(SampleBuild& build);
// The status bar's lumps: digits, weapons, ammunition, armour, items, sigils, faces and the bars.
void Art_AddStatusBar(SampleBuild& build);
// The gfx/*.lmp pictures of the menus, the screen and the intermission.
void Art_AddMenuPictures(SampleBuild& build);
// The images of the scripted particle set of pack/particles/.
void Art_AddEffectImages(SampleBuild& build);
