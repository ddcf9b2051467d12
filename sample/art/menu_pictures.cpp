// The pictures of the menus, the screen and the intermission.
#include "art/art.h"

void Art_AddMenuPictures(SampleBuild&) {}
