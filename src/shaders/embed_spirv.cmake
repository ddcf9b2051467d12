# Writes OUTPUT: one word array per SPIR-V file of INPUTS and the table `embedded_shaders` in the same order.
file(WRITE ${OUTPUT} "// Generated from the shader sources at build time.\n#include <cstdint>\n#include <span>\n\n")
set(table)
set(index 0)
foreach(input IN LISTS INPUTS)
    file(READ ${input} hex HEX)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])([0-9a-f][0-9a-f])([0-9a-f][0-9a-f])([0-9a-f][0-9a-f])"
                         "0x\\4\\3\\2\\1u," words "${hex}")
    file(APPEND ${OUTPUT} "alignas(4) static const uint32_t module_${index}[] = {${words}};\n")
    string(APPEND table "    module_${index},\n")
    math(EXPR index "${index} + 1")
endforeach()
file(APPEND ${OUTPUT} "\nextern const std::span<const uint32_t> embedded_shaders[${index}];\n")
file(APPEND ${OUTPUT} "const std::span<const uint32_t> embedded_shaders[${index}] = {\n${table}};\n")
