// Sprites ("UXSP", version 1): flat pictures that face the camera, as single frames and timed frame groups.
#pragma once

#include <vector>

#include "kit/bytes.h"
#include "kit/picture.h"

namespace kit {

struct SpritePicture {
    int origin_x = 0;  // the picture's left edge, relative to the entity
    int origin_y = 0;  // its top edge, upwards from the entity
    Picture picture;   // 255 is transparent
};

struct SpriteFrame {
    std::vector<SpritePicture> pictures;  // one for a single frame; a group when several (or `group` set)
    std::vector<float> intervals;         // a group's cumulative end times, one per picture
    bool group = false;
};

struct Sprite {
    int version = 1;
    int orientation = 0;  // 0-4, chosen by the renderer
    float radius = 0;
    float beam_length = 0;
    int sync_type = 0;
    std::vector<SpriteFrame> frames;
};

// The largest frame width and height are taken from the pictures.
Bytes SpriteFile(const Sprite& sprite);

}  // namespace kit
