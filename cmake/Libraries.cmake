# Everything the engine links; scripts/setup lists the packages that provide it.

find_package(PkgConfig REQUIRED)
find_package(Vulkan REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(Minizip REQUIRED IMPORTED_TARGET minizip)
pkg_check_modules(Stb REQUIRED IMPORTED_TARGET stb)
pkg_check_modules(Codecs REQUIRED IMPORTED_TARGET vorbisfile opusfile flac mad libmikmod)
find_library(LODEPNG_LIBRARY lodepng REQUIRED)
find_program(GLSLANG_VALIDATOR glslangValidator REQUIRED)
