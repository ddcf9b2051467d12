// The options menu: sliders and toggles over the most used settings, the way to the key-binding and video menus,
// and the reset of the whole configuration. The values are read from the cvars every frame, never cached.
#pragma once

constexpr int OPTIONS_ROWS = 18;

extern int m_options_cursor;  // 0..17

void M_MenuOptions_f();
void M_Options_Draw();
void M_Options_Key(int key);
// One step of the current row's setting, left (-1) or right (+1).
void M_AdjustOption(int dir);
// The slider's bar and its handle at `fraction` of the way, kept within the bar.
void M_DrawSlider(int y, float fraction);
