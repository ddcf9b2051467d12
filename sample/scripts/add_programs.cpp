/*
 * Compiles two script folders into program files, progs.dat and hud/csprogs.dat, and adds each to
 * the build. A script error throws before its own file is added, but progs.dat is compiled and
 * added first.
 */
#include <stdexcept>

#include "kit/progs.h"
#include "kit/script_compiler.h"
#include "kit/script_files.h"
#include "scripts/programs.h"

namespace {

kit::Bytes CompileFolder(const SampleBuild& build, const char* folder) {
    kit::CompileResult r = kit::CompileScripts(kit::ReadScriptSources(build.source_dir / folder));
    if (!r.ok) throw std::runtime_error(r.error);
    return kit::WriteProgs(r.image);
}

}  // namespace

void Programs_Add(SampleBuild& build) {
    Sample_AddFile(build, "progs.dat", CompileFolder(build, "scripts"));
    Sample_AddLoose(build, "hud/csprogs.dat", CompileFolder(build, "csprogs"));
}
