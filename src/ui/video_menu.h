// The video options menu: resolution, depth, rate, full screen, vertical sync, frame cap, antialiasing, render
// scale, texture filtering, anisotropy, underwater effect and particles, then a test or an apply. Some rows set
// their cvars at once, for the next video restart; the others hold working values until "Apply changes".
// Also `vid_test`, which tries the configured mode and keeps it only when the player says so.
#pragma once

constexpr int VIDEO_MENU_ROWS = 16;
constexpr int VIDEO_MAX_BPPS = 5;
constexpr int VIDEO_MAX_RATES = 20;

struct videomenustate_t {
    int cursor;
    int maxfps;
    int scale;
    int filter;
    int anisotropic;
    int waterwarp;
    int particles;
    int bpps[VIDEO_MAX_BPPS];
    int bpp_count;
    int rates[VIDEO_MAX_RATES];
    int rate_count;
};

extern videomenustate_t video_menu;

// The console command and the menu's entry points for the menu system's video hooks.
void VID_MenuInit();
void VID_MenuEnter();
void VID_MenuDraw();
void VID_MenuKey(int key);

void VID_MenuBuildBppList();
void VID_MenuBuildRateList();
void VID_MenuChangeMode(int direction);
void VID_MenuChangeBpp(int direction);
void VID_MenuChangeRate(int direction);

void VID_Test_f();
