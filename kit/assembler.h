// The program assembler: a line-by-line text form of a compiled game program, for tests that need exact
// statements, slots and records, including programs that no compiler would make.
//
//   ; a comment runs to the end of the line
//   system                          ; the engine's globals 28-91 and fields 0-104, with their names
//   globals 200                     ; the exact number of global slots (default: what is used, at least 92)
//   fields 110                      ; the exact number of field slots (default: what is used, at least 105)
//   version 6                       ; header words, for refusal tests
//   crc 5927
//   global float speed = 320 save   ; types: void string float vector entity field function pointer integer;
//   global vector spot @120 = 1 2 3 ; "@N" places it, else the next free slot from 92 on; "save" marks it
//   global function hook = think    ; values follow the type: a field or function by name, "raw N" any word
//   field float armor               ; the next free field slot from 105 on, or "@N"
//   builtin random 7                ; a function record of a builtin number (0: found by name)
//   function add file "math.src"    ; options: start N, locals N, parms N..., first N override the counts
//     param float a                 ; parameters and locals take the next free global slots
//     local float sum
//     ADD_F a b sum                 ; operands: a slot number, a name, name+N, or an immediate #2.5, #"text",
//   loop:                           ;   #.field (its slot) or #function (its number) placed in a new global
//     GOTO loop                     ; jump operands name a label or give the signed offset
//   end
//
// Statement 0, function 0, field definition 0 and string offset 0 are made empty before the first line.
#pragma once

#include <string>
#include <string_view>

#include "kit/progs.h"

namespace kit {

struct AssembleResult {
    bool ok = false;
    ProgsImage image;
    std::string error;  // "file:line: message" when not ok
};

AssembleResult AssembleProgs(std::string_view file_name, std::string_view text);

// For tests: the text assembled to the file's bytes; an error is thrown as std::runtime_error.
Bytes ProgsFromAssembly(std::string_view text);

}  // namespace kit
