// Effect-information texts: another format of effect descriptions, converted into effect types with the defaults
// that format expects (premultiplied blending, a shared texture atlas, sizes doubled). The atlas rectangles come
// from "particles/particlefont.txt" when present.
#pragma once

#include <string_view>

struct parttype_t;

// Converts `text`; every type created gets `set` as its config.
void PSys_ParseEffectInfo(const char* set, std::string_view text);
// The conversion step, then the common finishing step.
void PSys_FinishEffectInfoType(parttype_t& type, bool blood);
