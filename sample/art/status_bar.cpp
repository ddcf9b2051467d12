// The status bar's pictures.
#include "art/art.h"

void Art_AddStatusBar(SampleBuild&) {}
