/*
 * Defines the hook table the loaders call through, filled with functions that do nothing.
 */
#include "models/hooks.h"

namespace {

texmgrtexture_t* NoTexture(const modeltexture_t&) {
    return nullptr;
}
void NoFree(model_t*) {}
uint8_t* NoImage(const char*, int*, int*) {
    return nullptr;
}
void NoEffects(model_t*) {}
const uint8_t* NoPalette() {
    return nullptr;
}
void NoUpload(model_t*, const uint8_t*, int, const uint8_t*, int) {}
const char* NoName() {
    return "";
}

}  // namespace

// Filled in field order; NoFree and NoName each serve two fields.
modelhooks_t model_hooks = {NoTexture, NoFree, NoImage, NoEffects, NoPalette, NoUpload, NoFree, NoName, NoName};
