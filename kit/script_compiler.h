// The script compiler: our game language in, a compiled game program out.
//
// The language is plain and C-like. A file holds declarations:
//
//   var float score;                  // a global; saved in saved games unless declared "nosave var"
//   var vector spawn_spot = vec(0, 0, 24);
//   const MAX_HEALTH = 100;           // a named constant (float, vector or text); "const int N = 3;" types it
//   field float armor;                // an entity field, read and written as e.armor
//   field func void(entity) on_hit;   // fields and variables may hold functions and field references
//   builtin float random() = 7;       // an engine function by number
//   builtin float sqrt(float x);      // ... or found by its name when the program loads
//   builtin void print(string s, ...) = 25;   // "..." takes up to 8 arguments of any type
//   func float twice(float x);        // a prototype, so that calls may come before the body
//   func float twice(float x) { return x * 2; }
//
// Statements: blocks, "var" locals, if/else, while, break, continue, return, animate(frame, next) (sets
// self's frame, think and nextthink a tenth of a second on), and expressions. Operators, lowest first:
// = += -= *= /=, ||, &&, == != < <= > >=, | &, + -, * /, unary - and !, calls, and '.' for entity fields and the
// x, y, z of vectors. '&' and '|' bind tighter than comparisons. "&&" and "||" give 1 or 0 and skip their right
// side when the left decides. Values: numbers (1, 2.5, 0x10), "texts", vec(x, y, z), names, and 0 wherever an
// entity, text, function or field reference is expected. The entity "world" and the engine's other globals and
// fields are declared before the first file, in the slots the engine reads them from.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "kit/progs.h"

namespace kit {

struct ScriptSource {
    std::string name;  // as errors and the function records name it
    std::string text;
};

struct CompileResult {
    bool ok = false;
    ProgsImage image;
    std::string error;  // "file:line: message" when not ok
};

// The files are read in order, as one program.
CompileResult CompileScripts(std::span<const ScriptSource> sources);

// For tests: one text compiled to the file's bytes; a compile error is thrown as std::runtime_error.
Bytes ProgsFromScript(std::string_view text);

}  // namespace kit
