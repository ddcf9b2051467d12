// Pack directories: a damaged pack may be fatal, but it may never be read outside its own bytes.
#include <cstdint>

#include "core/errors.h"
#include "core/file_table.h"
#include "core/pack.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = Fuzz_WriteFile("fuzz.pak", data, size);
    try {
        packfile_t* pack = COM_OpenPackFile(path.c_str());
        if (pack) {
            for (int i = 0; i < pack->numfiles; ++i) COM_FindPackEntry(pack, pack->files[i].name);
            COM_ClosePackFile(pack);
        }
    } catch (const SysError&) {
        for (int i = 1; i < MAX_FILE_HANDLES; ++i) COM_ReleaseHandle(i);
    }
    return 0;
}
