// whichpack and uri_get.
#include "builtins/file_builtins.h"

#include <cstring>

#include "builtins/args.h"
#include "core/filesystem.h"

void PF_whichpack() {
    unsigned int path_id = 0;
    if (COM_FindFile(PF_String(0), nullptr, nullptr, &path_id) < 0) {
        PF_ReturnStringIndex(0);
        return;
    }
    for (const searchpath_t* search = com_searchpaths; search; search = search->next) {
        if (search->pack || search->path_id != path_id) continue;
        const size_t base = std::strlen(com_basedir);
        const char* name = search->directory;
        if (std::strncmp(name, com_basedir, base) != 0) {
            PF_ReturnText("?");
            return;
        }
        name += base;
        while (*name == '/' || *name == '\\') ++name;
        PF_ReturnText(name);  // the element's own text, valid while the element exists
        return;
    }
    PF_ReturnStringIndex(0);
}

// No request is ever started; the builtin exists so that programs that test for it load.
void PF_uri_get() {
    PF_ReturnFloat(0);
}
