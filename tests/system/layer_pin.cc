// Preloaded into the program under test: keeps the validation layer loaded to the end of the process, so that the
// leak checker can name the layer's own allocations (and the suppressions skip them) after the loader lets it go.
#include <dlfcn.h>

namespace {

[[gnu::constructor]] void PinValidationLayer() {
    dlopen("libVkLayer_khronos_validation.so", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
}

}  // namespace
