#include "core/host_state.h"

hostparms_t* host_parms = nullptr;
bool host_dedicated = false;
bool host_initialized = false;
unsigned char* host_colormap = nullptr;

double realtime = 0.0;
double oldrealtime = 0.0;
double host_frametime = 0.0;
int host_framecount = 0;
// Isolation starts on, matching the default host_maxfps of 200: the change callback runs only on changes.
float netinterval = 1.0f / 72.0f;

int noclip_angle_flag = 0;
devstats_t dev_stats = {};
devstats_t dev_peakstats = {};
