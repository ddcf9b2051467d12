/*
 * Builds a compiled program in memory and lays it out as file bytes. The constructor sets up the
 * system globals and fields, the other methods append to the public vectors and hand back slots,
 * offsets or numbers, and Build writes the sections followed by a filled-in header. Named items
 * put their text into the shared string block through String. Nothing is validated, so a test can
 * also edit the vectors directly and get a damaged file.
 */
#include "program_writer.h"

#include <cstring>

namespace testprog {

namespace {

// Slots set aside at the start of the globals and of each entity; the first ones a test adds are
// 92 and 105. The tables below name just some of the slots within these ranges.
constexpr int SYSTEM_GLOBALS = 92;
constexpr int SYSTEM_FIELDS = 105;

struct Named {
    const char* name;
    int slot;
    Type type;
};

// The system globals and fields that tests refer to by name.
constexpr Named system_globals[] = {
    {"self", 28, ENTITY}, {"other", 29, ENTITY}, {"world", 30, ENTITY}, {"time", 31, FLOAT}, {"mapname", 34, STRING},
};
constexpr Named system_fields[] = {
    {"modelindex", 0, FLOAT},  {"origin", 10, VECTOR},    {"origin_x", 10, FLOAT}, {"origin_y", 11, FLOAT},
    {"origin_z", 12, FLOAT},   {"angles", 19, VECTOR},    {"angles_x", 19, FLOAT}, {"angles_y", 20, FLOAT},
    {"angles_z", 21, FLOAT},   {"classname", 28, STRING}, {"model", 29, STRING},   {"frame", 30, FLOAT},
    {"think", 44, FUNCTION},   {"nextthink", 46, FLOAT},  {"health", 48, FLOAT},   {"enemy", 75, ENTITY},
    {"spawnflags", 89, FLOAT}, {"target", 90, STRING},    {"message", 99, STRING},
};

}  // namespace

// The string block must get its leading zero byte before the first String call, because offset 0
// stands for the empty text. Entry 0 of the definitions and functions is a blank, so real
// functions are numbered from 1.
Program::Program() : entityfields(SYSTEM_FIELDS) {
    strings.push_back('\0');
    globals.assign(SYSTEM_GLOBALS, 0);
    globaldefs.push_back({VOID, 0, 0});
    fielddefs.push_back({VOID, 0, 0});
    functions.push_back({});
    for (const Named& g : system_globals) globaldefs.push_back({g.type, static_cast<uint16_t>(g.slot), String(g.name)});
    for (const Named& f : system_fields) fielddefs.push_back({f.type, static_cast<uint16_t>(f.slot), String(f.name)});
    // Makes the first script function start at statement 1, keeping its first_statement above
    // zero, whereas builtins have negative ones.
    Emit(0);  // statement 0, never run
}

int32_t Program::String(std::string_view text) {
    if (text.empty()) return 0;
    // A match counts when a zero byte follows it, so a text may share the tail of a longer one:
    // "name" resolves to offset 3 within "mapname". "model" does not match the start of
    // "modelindex", since an "i" follows, and the search moves on.
    for (size_t at = strings.find(text); at != std::string::npos; at = strings.find(text, at + 1))
        if (at + text.size() < strings.size() && strings[at + text.size()] == '\0') return static_cast<int32_t>(at);
    const auto offset = static_cast<int32_t>(strings.size());
    strings.append(text);
    strings.push_back('\0');
    return offset;
}

// Flags are merged into the type word of the definition. On a fresh Program a VECTOR takes slots
// 92 to 94 and returns 92; no separate _x, _y and _z definitions are made.
int Program::Global(std::string_view name, Type type, uint16_t flags) {
    const int slot = static_cast<int>(globals.size());
    globals.resize(globals.size() + (type == VECTOR ? 3 : 1), 0);
    globaldefs.push_back({static_cast<uint16_t>(type | flags), static_cast<uint16_t>(slot), String(name)});
    return slot;
}

int Program::Float(float value) {
    uint32_t word;
    // Copies the bits and does not convert the number: 1.0f is stored as 0x3F800000.
    std::memcpy(&word, &value, 4);
    return Word(static_cast<int32_t>(word));
}

int Program::Word(int32_t value) {
    globals.push_back(static_cast<uint32_t>(value));
    return static_cast<int>(globals.size() - 1);
}

// Relies on each Float call appending exactly one word, which keeps the components in adjacent
// slots.
int Program::Vector(float x, float y, float z) {
    const int slot = Float(x);
    Float(y);
    Float(z);
    return slot;
}

int Program::Text(std::string_view text) {
    return Word(String(text));
}

int Program::Field(std::string_view name, Type type) {
    const int slot = entityfields;
    entityfields += type == VECTOR ? 3 : 1;
    fielddefs.push_back({type, static_cast<uint16_t>(slot), String(name)});
    // A field value global, as compilers make one for each field.
    globaldefs.push_back({FIELD, static_cast<uint16_t>(globals.size()), String(name)});
    // Must follow the definition above, which recorded globals.size() as the slot this word now
    // fills. On a fresh Program the first field has entity slot 105, and global 92 holds the value
    // 105.
    globals.push_back(static_cast<uint32_t>(slot));
    return slot;
}

// Parameters and locals occupy one run of globals from parm_start. With sizes {1, 3} and 2 locals
// on a fresh Program, locals is 6 and the run is 92 to 97. At most eight parameters fit, the
// length of parm_size.
int Program::Begin(std::string_view name, std::vector<uint8_t> parm_sizes, int locals) {
    Function f{};
    f.first_statement = Here();
    f.parm_start = static_cast<int32_t>(globals.size());
    int total = 0;
    for (size_t i = 0; i < parm_sizes.size(); ++i) {
        f.parm_size[i] = parm_sizes[i];
        total += parm_sizes[i];
    }
    f.numparms = static_cast<int32_t>(parm_sizes.size());
    f.locals = total + locals;
    f.name = String(name);
    f.file = String("test.kc");
    globals.resize(globals.size() + f.locals, 0);
    functions.push_back(f);
    const int number = static_cast<int>(functions.size() - 1);
    // The global holding the function number is added after the run of locals, slot 98 in that
    // example, so the function's locals do not overlap it.
    globaldefs.push_back({FUNCTION, static_cast<uint16_t>(Word(number)), String(name)});
    return number;
}

// Counts slots, not parameters: with sizes {1, 3} the vector is at 1 and the first plain local at
// 4. It refers to the function record added last, so a Builtin call in between changes the answer.
int Program::Local(int index) const {
    return functions.back().parm_start + index;
}

int Program::Builtin(std::string_view name, int number) {
    Function f{};
    f.first_statement = -number;
    f.name = String(name);
    f.file = String("builtins");
    functions.push_back(f);
    const int function_number = static_cast<int>(functions.size() - 1);
    globaldefs.push_back({FUNCTION, static_cast<uint16_t>(Word(function_number)), String(name)});
    return function_number;
}

// Returns the index of the new statement, which lets a caller go back and set its operands, for
// instance for a forward jump.
int Program::Emit(uint16_t op, uint16_t a, uint16_t b, uint16_t c) {
    statements.push_back({op, a, b, c});
    return Here() - 1;
}

kit::Bytes Program::Build() const {
    kit::ByteWriter w;
    // Reserves the 60 header bytes, as the section offsets are known only once the sections have
    // been written.
    for (int i = 0; i < 15; ++i) w.Int32(0);
    const int32_t ofs_statements = w.Position();
    for (const Statement& s : statements) {
        w.Int16(s.op);
        w.Int16(s.a);
        w.Int16(s.b);
        w.Int16(s.c);
    }
    const int32_t ofs_globaldefs = w.Position();
    for (const Def& d : globaldefs) {
        w.Int16(d.type);
        w.Int16(d.ofs);
        w.Int32(d.name);
    }
    const int32_t ofs_fielddefs = w.Position();
    for (const Def& d : fielddefs) {
        w.Int16(d.type);
        w.Int16(d.ofs);
        w.Int32(d.name);
    }
    const int32_t ofs_functions = w.Position();
    for (const Function& f : functions) {
        // A record is seven 32-bit words and eight size bytes, 36 bytes in all; the order here is
        // the file's order.
        for (int32_t v : {f.first_statement, f.parm_start, f.locals, f.profile, f.name, f.file, f.numparms}) w.Int32(v);
        for (uint8_t size : f.parm_size) w.Int8(size);
    }
    const int32_t ofs_globals = w.Position();
    for (uint32_t g : globals) w.Int32(g);
    const int32_t ofs_strings = w.Position();
    w.Text(strings);

    // Offsets are in bytes from the start of the file and counts are in entries, which for strings
    // means bytes. Strings come before globals in this list although they are written after them.
    const int32_t words[15] = {header.version, header.crc,
                               ofs_statements, static_cast<int32_t>(statements.size()),
                               ofs_globaldefs, static_cast<int32_t>(globaldefs.size()),
                               ofs_fielddefs,  static_cast<int32_t>(fielddefs.size()),
                               ofs_functions,  static_cast<int32_t>(functions.size()),
                               ofs_strings,    static_cast<int32_t>(strings.size()),
                               ofs_globals,    static_cast<int32_t>(globals.size()),
                               entityfields};
    for (int i = 0; i < 15; ++i) w.PatchInt32(4 * i, words[i]);
    return w.bytes;
}

}  // namespace testprog
