// The lookup tables of one loaded program, built at load: names to definitions, slots to definitions, the
// engine-string index and the statements as the interpreter runs them. Private to vm/.
#pragma once

#include <cstdint>
#include <set>
#include <string_view>
#include <unordered_map>
#include <vector>

// A statement as the interpreter runs it. Statements that would read outside the globals or jump outside the
// code were turned into OP_BADSTATEMENT at load, so that they raise their error when, and only when, they run.
struct kcinstr_t {
    uint16_t op;
    uint16_t a;
    uint16_t b;
    uint16_t c;
};

// Common pairs run as one dispatch in the plain loop: a comparison and the IF or IFNOT that tests its result, an
// arithmetic result and the STORE_F that copies it, a field address and the STOREP that writes through it. The
// second statement stays in place under its own opcode, for jumps that land on it and for the traced loop.
enum : uint16_t {
    OP_BADSTATEMENT = 66,  // `a` holds the reason
    OP_FUSED_EQ_BRANCH,
    OP_FUSED_NE_BRANCH,
    OP_FUSED_LE_BRANCH,
    OP_FUSED_GE_BRANCH,
    OP_FUSED_LT_BRANCH,
    OP_FUSED_GT_BRANCH,
    OP_FUSED_MUL_STORE,
    OP_FUSED_DIV_STORE,
    OP_FUSED_ADD_STORE,
    OP_FUSED_SUB_STORE,
    OP_FUSED_ADDRESS_STOREP,
    OP_INTERNAL_COUNT,
};

enum badstatement_t : uint16_t {
    BAD_OPCODE = 1,
    BAD_OPERAND = 2,
    BAD_JUMP = 3,
};

struct kcvmtables_t {
    std::unordered_map<std::string_view, int32_t> field_by_name;
    std::unordered_map<std::string_view, int32_t> global_by_name;
    std::unordered_map<std::string_view, int32_t> function_by_name;
    std::vector<int32_t> field_at_slot;   // first field definition of each slot, -1 for none
    std::vector<int32_t> global_at_slot;  // first global definition of each slot, -1 for none

    std::unordered_map<const char*, int32_t> slot_of_string;
    std::set<int32_t> empty_slots;  // the emptied slots below the used count

    std::set<int32_t> free_edicts;  // numbers of the free edicts below num_edicts

    std::vector<kcinstr_t> code;        // one decoded statement per statement, for the traced loop
    std::vector<kcinstr_t> fused;       // the same with common pairs fused, for the plain loop
    std::vector<uint8_t> function_bad;  // entering the function must raise an error
};

kcvmtables_t& PR_Tables();
// Builds the name and slot tables of the active instance once its definitions are final.
void PR_BuildLookups();
// Decodes and checks the statements and functions of the active instance.
void PR_PrepareCode();
