// A minimal writer of compiled programs for the VM's tests: globals, fields, functions and raw statements, laid
// out by hand so that tests can also make files that no compiler would.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kit/bytes.h"

namespace testprog {

enum Type : uint16_t { VOID = 0, STRING = 1, FLOAT = 2, VECTOR = 3, ENTITY = 4, FIELD = 5, FUNCTION = 6, INTEGER = 8 };

struct Statement {
    uint16_t op, a, b, c;
};

struct Def {
    uint16_t type, ofs;
    int32_t name;
};

struct Function {
    int32_t first_statement, parm_start, locals, profile, name, file, numparms;
    uint8_t parm_size[8];
};

struct Header {
    int32_t version = 6;
    int32_t crc = 5927;
};

struct Program {
    Program();

    // Offset of the text in the string block (each text stored once).
    int32_t String(std::string_view text);
    // A named global of the type; its slot.
    int Global(std::string_view name, Type type, uint16_t flags = 0);
    // An unnamed global holding the value; its slot.
    int Float(float value);
    int Word(int32_t value);
    int Vector(float x, float y, float z);
    int Text(std::string_view text);
    // A named entity field after the system fields; its slot.
    int Field(std::string_view name, Type type);
    // Starts a script function; statements emitted until the next Begin belong to it. Parameters take the
    // first slots of its locals.
    int Begin(std::string_view name, std::vector<uint8_t> parm_sizes = {}, int locals = 0);
    // The first local (parameter) slot of the function being built.
    int Local(int index) const;
    // A builtin record with that number (first_statement = -number); its function number.
    int Builtin(std::string_view name, int number);
    int Emit(uint16_t op, uint16_t a = 0, uint16_t b = 0, uint16_t c = 0);
    int Here() const { return static_cast<int>(statements.size()); }

    kit::Bytes Build() const;

    Header header;
    std::vector<Statement> statements;
    std::vector<Def> globaldefs;
    std::vector<Def> fielddefs;
    std::vector<Function> functions;
    std::string strings;
    std::vector<uint32_t> globals;
    int entityfields;
};

}  // namespace testprog
