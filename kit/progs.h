// Compiled game programs: the records of a progs image, in memory, and the writer of its file.
// The image is kept as plain tables so that tests can build or bend any part of it; the writer checks nothing
// and lays out whatever it is given, which is how tests make files that no compiler would.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kit/bytes.h"

namespace kit {

constexpr int32_t kProgsVersion = 6;
constexpr int32_t kProgsCrc = 5927;

// Bit 15 of a definition's type: the global is written into saved games.
constexpr uint16_t kDefSaveGlobal = 0x8000;

enum ValueType : uint16_t {
    kTypeVoid = 0,
    kTypeString = 1,
    kTypeFloat = 2,
    kTypeVector = 3,
    kTypeEntity = 4,
    kTypeField = 5,
    kTypeFunction = 6,
    kTypePointer = 7,
    kTypeInteger = 8,
};

// The fixed global slots every program shares with the engine.
constexpr int kGlobalReturn = 1;
constexpr int kGlobalParm0 = 4;
constexpr int kGlobalParmStride = 3;
constexpr int kMaxParms = 8;
constexpr int kSystemGlobalCount = 92;
constexpr int kSystemFieldCount = 105;

enum Opcode : uint16_t {
    kOpDone,
    kOpMulF,
    kOpMulV,
    kOpMulFV,
    kOpMulVF,
    kOpDiv,
    kOpAddF,
    kOpAddV,
    kOpSubF,
    kOpSubV,
    kOpEqF,
    kOpEqV,
    kOpEqS,
    kOpEqE,
    kOpEqFnc,
    kOpNeF,
    kOpNeV,
    kOpNeS,
    kOpNeE,
    kOpNeFnc,
    kOpLe,
    kOpGe,
    kOpLt,
    kOpGt,
    kOpIndirectF,
    kOpIndirectV,
    kOpIndirectS,
    kOpIndirectEnt,
    kOpIndirectFld,
    kOpIndirectFnc,
    kOpAddress,
    kOpStoreF,
    kOpStoreV,
    kOpStoreS,
    kOpStoreEnt,
    kOpStoreFld,
    kOpStoreFnc,
    kOpStorePF,
    kOpStorePV,
    kOpStorePS,
    kOpStorePEnt,
    kOpStorePFld,
    kOpStorePFnc,
    kOpReturn,
    kOpNotF,
    kOpNotV,
    kOpNotS,
    kOpNotEnt,
    kOpNotFnc,
    kOpIf,
    kOpIfNot,
    kOpCall0,
    kOpCall1,
    kOpCall2,
    kOpCall3,
    kOpCall4,
    kOpCall5,
    kOpCall6,
    kOpCall7,
    kOpCall8,
    kOpState,
    kOpGoto,
    kOpAnd,
    kOpOr,
    kOpBitAnd,
    kOpBitOr,
    kOpcodeCount,
};

// The mnemonic of each opcode in the assembler's text; the six field loads are INDIRECT_F ... INDIRECT_FNC.
extern const std::array<std::string_view, kOpcodeCount> kOpcodeNames;

struct ProgsStatement {
    uint16_t op = 0, a = 0, b = 0, c = 0;
    bool operator==(const ProgsStatement&) const = default;
};

struct ProgsDef {
    uint16_t type = 0;  // a ValueType, with kDefSaveGlobal on saved globals
    uint16_t ofs = 0;   // global slot or field slot
    int32_t name = 0;   // string offset
    bool operator==(const ProgsDef&) const = default;
};

struct ProgsFunction {
    int32_t first_statement = 0;  // a statement index, minus a builtin number, or 0 for a builtin found by name
    int32_t parm_start = 0;
    int32_t locals = 0;
    int32_t profile = 0;
    int32_t name = 0;  // string offsets
    int32_t file = 0;
    int32_t numparms = 0;
    std::array<uint8_t, kMaxParms> parm_size{};
};

struct ProgsImage {
    int32_t version = kProgsVersion;
    int32_t crc = kProgsCrc;
    std::vector<ProgsStatement> statements;
    std::vector<ProgsDef> globaldefs;
    std::vector<ProgsDef> fielddefs;
    std::vector<ProgsFunction> functions;
    std::string strings;            // the string block, zero-terminated texts
    std::vector<uint32_t> globals;  // initial words
    int32_t entityfields = 0;
};

// The conventions every real program follows: the empty text at offset 0, dummy statement, function and
// field definition 0, and the system globals' slots present.
ProgsImage ProgsEmptyImage();

// The offset of a text in the string block, adding it (zero-terminated) unless the block already holds it.
int32_t ProgsString(ProgsImage& image, std::string_view text);
// Adds the text without looking for it first, for writers that keep their own index of texts.
int32_t ProgsAppendString(ProgsImage& image, std::string_view text);
// The text at a string offset, or the empty text for an offset outside the block.
std::string_view ProgsText(const ProgsImage& image, int32_t offset);

void ProgsSetFloat(ProgsImage& image, int slot, float value);
float ProgsFloat(const ProgsImage& image, int slot);

// The file: the 15-word header, then statements, global definitions, field definitions, functions, globals and
// last the string block, so that the strings end exactly at the end of the file.
Bytes WriteProgs(const ProgsImage& image);

}  // namespace kit
