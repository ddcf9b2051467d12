/*
 * Builds the tables of a program image and lays them out as a file. ProgsEmptyImage supplies the
 * reserved first entries, the string functions keep texts in one block addressed by byte offset,
 * and the float functions store numbers in the untyped global words. WriteProgs then writes the
 * tables one after another, noting where each begins, and fills in the header last.
 */
#include "kit/progs.h"

#include <bit>
#include <cstring>

namespace kit {

// Indexed by opcode number, so the order must be that of Opcode; a name out of place would
// mislabel the listing.
const std::array<std::string_view, kOpcodeCount> kOpcodeNames = {
    "DONE",       "MUL_F",      "MUL_V",      "MUL_FV",       "MUL_VF",       "DIV",          "ADD_F",    "ADD_V",
    "SUB_F",      "SUB_V",      "EQ_F",       "EQ_V",         "EQ_S",         "EQ_E",         "EQ_FNC",   "NE_F",
    "NE_V",       "NE_S",       "NE_E",       "NE_FNC",       "LE",           "GE",           "LT",       "GT",
    "INDIRECT_F", "INDIRECT_V", "INDIRECT_S", "INDIRECT_ENT", "INDIRECT_FLD", "INDIRECT_FNC", "ADDRESS",  "STORE_F",
    "STORE_V",    "STORE_S",    "STORE_ENT",  "STORE_FLD",    "STORE_FNC",    "STOREP_F",     "STOREP_V", "STOREP_S",
    "STOREP_ENT", "STOREP_FLD", "STOREP_FNC", "RETURN",       "NOT_F",        "NOT_V",        "NOT_S",    "NOT_ENT",
    "NOT_FNC",    "IF",         "IFNOT",      "CALL0",        "CALL1",        "CALL2",        "CALL3",    "CALL4",
    "CALL5",      "CALL6",      "CALL7",      "CALL8",        "STATE",        "GOTO",         "AND",      "OR",
    "BITAND",     "BITOR",
};

ProgsImage ProgsEmptyImage() {
    ProgsImage image;
    image.strings.assign(1, '\0');
    image.statements.resize(1);
    image.functions.resize(1);
    image.fielddefs.resize(1);
    image.globals.resize(kSystemGlobalCount);
    return image;
}

// Adding "ab" and then "b" to an empty image gives offsets 1 and 4. Asking for "b" again tries 0,
// 1 and 4 and returns 4, while the empty text matches at 0.
int32_t ProgsString(ProgsImage& image, std::string_view text) {
    if (image.strings.empty()) image.strings.assign(1, '\0');
    // Texts are searched whole, from one terminator to the next, so that "b" is not found inside "ab".
    size_t start = 0;
    while (start < image.strings.size()) {
        size_t end = image.strings.find('\0', start);
        if (end == std::string::npos) break;
        if (std::string_view(image.strings).substr(start, end - start) == text) return static_cast<int32_t>(start);
        start = end + 1;
    }
    return ProgsAppendString(image, text);
}

// The offset is the block's size before the append. An empty block first gets its zero byte, so
// that offset 0 stays the empty text.
int32_t ProgsAppendString(ProgsImage& image, std::string_view text) {
    if (image.strings.empty()) image.strings.assign(1, '\0');
    auto offset = static_cast<int32_t>(image.strings.size());
    image.strings.append(text);
    image.strings.push_back('\0');
    return offset;
}

// The view points into the image's string block, so adding a text can leave it dangling. An offset
// inside a text gives the rest of that text.
std::string_view ProgsText(const ProgsImage& image, int32_t offset) {
    if (offset < 0 || static_cast<size_t>(offset) >= image.strings.size()) return {};
    return image.strings.c_str() + offset;
}

void ProgsSetFloat(ProgsImage& image, int slot, float value) {
    // Slots skipped by the growth are zero: writing slot 100 of a 92-word table leaves 101 words.
    if (image.globals.size() <= static_cast<size_t>(slot)) image.globals.resize(slot + 1);
    image.globals[slot] = std::bit_cast<uint32_t>(value);
}

// Throws std::out_of_range for a slot past the end, where ProgsSetFloat would grow the table.
float ProgsFloat(const ProgsImage& image, int slot) {
    return std::bit_cast<float>(image.globals.at(slot));
}

namespace {

constexpr int32_t kHeaderSize = 15 * 4;

void WriteDefs(ByteWriter& out, const std::vector<ProgsDef>& defs) {
    for (const ProgsDef& def : defs) {
        out.Int16(def.type);
        out.Int16(def.ofs);
        out.Int32(def.name);
    }
}

}  // namespace

Bytes WriteProgs(const ProgsImage& image) {
    ByteWriter out;
    // Room for the header comes first, so that the positions noted below count from the start of
    // the file.
    out.bytes.resize(kHeaderSize);

    const int32_t ofs_statements = out.Position();
    for (const ProgsStatement& s : image.statements) {
        out.Int16(s.op);
        out.Int16(s.a);
        out.Int16(s.b);
        out.Int16(s.c);
    }
    const int32_t ofs_globaldefs = out.Position();
    WriteDefs(out, image.globaldefs);
    const int32_t ofs_fielddefs = out.Position();
    WriteDefs(out, image.fielddefs);
    const int32_t ofs_functions = out.Position();
    for (const ProgsFunction& f : image.functions) {
        out.Int32(f.first_statement);
        out.Int32(f.parm_start);
        out.Int32(f.locals);
        out.Int32(f.profile);
        out.Int32(f.name);
        out.Int32(f.file);
        out.Int32(f.numparms);
        out.Raw(f.parm_size);
    }
    const int32_t ofs_globals = out.Position();
    for (uint32_t word : image.globals) out.Int32(word);
    const int32_t ofs_strings = out.Position();
    out.Text(image.strings);

    // The header names the strings before the globals, although they lie after them in the file.
    // The counts are of records, but for the strings the count is in bytes.
    const int32_t header[15] = {
        image.version,      image.crc,
        ofs_statements,     static_cast<int32_t>(image.statements.size()),
        ofs_globaldefs,     static_cast<int32_t>(image.globaldefs.size()),
        ofs_fielddefs,      static_cast<int32_t>(image.fielddefs.size()),
        ofs_functions,      static_cast<int32_t>(image.functions.size()),
        ofs_strings,        static_cast<int32_t>(image.strings.size()),
        ofs_globals,        static_cast<int32_t>(image.globals.size()),
        image.entityfields,
    };
    for (int i = 0; i < 15; ++i) out.PatchInt32(4 * i, header[i]);
    return out.bytes;
}

}  // namespace kit
