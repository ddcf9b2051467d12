// Checks every statement and function once, at load, so that the interpreter trusts operands and jumps. A bad
// statement is kept, marked, and raises its error only if it runs.
#include "vm/kcvm.h"
#include "vm/tables.h"

namespace {

// Words read or written through each operand (0 when unused), and how control leaves the statement.
enum flow_t : uint8_t { FLOW_NEXT, FLOW_BRANCH_B, FLOW_JUMP_A, FLOW_RETURN };

// The widths bound the global slots an operand may name, and the flow says which statement indexes
// must exist.
struct opshape_t {
    uint8_t a, b, c;
    flow_t flow;
};

constexpr opshape_t Shape(uint16_t op) {
    switch (op) {
        case OP_DONE:
        case OP_RETURN: return {1, 0, 0, FLOW_RETURN};  // the two words after `a` are covered by padding
        case OP_MUL_V: return {3, 3, 1, FLOW_NEXT};
        case OP_MUL_FV: return {1, 3, 3, FLOW_NEXT};
        case OP_MUL_VF: return {3, 1, 3, FLOW_NEXT};
        case OP_ADD_V:
        case OP_SUB_V: return {3, 3, 3, FLOW_NEXT};
        case OP_EQ_V:
        case OP_NE_V: return {3, 3, 1, FLOW_NEXT};
        case OP_INDIRECT_V: return {1, 1, 3, FLOW_NEXT};
        case OP_STORE_F:
        case OP_STORE_S:
        case OP_STORE_ENT:
        case OP_STORE_FLD:
        case OP_STORE_FNC:
        case OP_STOREP_F:
        case OP_STOREP_S:
        case OP_STOREP_ENT:
        case OP_STOREP_FLD:
        case OP_STOREP_FNC: return {1, 1, 0, FLOW_NEXT};
        case OP_STORE_V: return {3, 3, 0, FLOW_NEXT};
        // The target operand `b` is a single word, as it holds a pointer and not the vector
        // itself.
        case OP_STOREP_V: return {3, 1, 0, FLOW_NEXT};
        case OP_NOT_V: return {3, 0, 1, FLOW_NEXT};
        case OP_NOT_F:
        case OP_NOT_S:
        case OP_NOT_ENT:
        case OP_NOT_FNC: return {1, 0, 1, FLOW_NEXT};
        case OP_IF:
        case OP_IFNOT: return {1, 0, 0, FLOW_BRANCH_B};
        case OP_CALL0:
        case OP_CALL1:
        case OP_CALL2:
        case OP_CALL3:
        case OP_CALL4:
        case OP_CALL5:
        case OP_CALL6:
        case OP_CALL7:
        case OP_CALL8: return {1, 0, 0, FLOW_NEXT};
        case OP_STATE: return {1, 1, 0, FLOW_NEXT};
        case OP_GOTO: return {0, 0, 0, FLOW_JUMP_A};
        // One word per operand: scalar arithmetic, comparisons, bit operations, one-word loads and
        // OP_ADDRESS.
        default: return {1, 1, 1, FLOW_NEXT};
    }
}

// With 100 globals a three-word operand fits at slot 97 and not at 98. A width of 0 passes
// whatever the slot, since the field may then hold a jump offset.
bool OperandFits(int slot, int width, int numglobals) {
    return width == 0 || slot + width <= numglobals;
}

bool TargetFits(int64_t target, int numstatements) {
    return target >= 0 && target < numstatements;
}

// A bad statement becomes OP_BADSTATEMENT with the reason in `a`, where the interpreter's
// RaiseBadStatement looks for it.
kcinstr_t Decode(const progsstatement_t& st, int index, int numglobals, int numstatements) {
    // Must come before Shape, whose default case would take an unknown opcode for an ordinary
    // three-operand one.
    if (st.op >= OP_COUNT) return {OP_BADSTATEMENT, BAD_OPCODE, 0, 0};
    const opshape_t shape = Shape(st.op);
    if (!OperandFits(st.a, shape.a, numglobals) || !OperandFits(st.b, shape.b, numglobals) ||
        !OperandFits(st.c, shape.c, numglobals))
        return {OP_BADSTATEMENT, BAD_OPERAND, 0, 0};
    bool fits = true;
    switch (shape.flow) {
        // The last statement of the code may not fall through, so it has to be a return or an
        // unconditional jump.
        case FLOW_NEXT: fits = TargetFits(index + 1, numstatements); break;
        case FLOW_BRANCH_B:
            // Both ways out must exist. Offsets are signed and count from the statement itself: at
            // index 10 a stored 65533 is -3 and leads to 7.
            fits =
                TargetFits(index + 1, numstatements) && TargetFits(index + static_cast<int16_t>(st.b), numstatements);
            break;
        case FLOW_JUMP_A: fits = TargetFits(index + static_cast<int16_t>(st.a), numstatements); break;
        case FLOW_RETURN: break;
    }
    if (!fits) return {OP_BADSTATEMENT, BAD_JUMP, 0, 0};
    return {st.op, st.a, st.b, st.c};
}

// Checks what PR_PushFrame copies without looking: the locals block and the packed parameters must
// lie inside the globals.
bool FunctionBad(const progsfunction_t& f, int numglobals, int numstatements) {
    if (f.first_statement < 0) return false;  // a builtin
    if (f.first_statement >= numstatements) return true;
    if (f.numparms < 0 || f.numparms > MAX_PARMS || f.parm_start < 0 || f.locals < 0) return true;
    if (int64_t{f.parm_start} + f.locals > numglobals) return true;
    int64_t end = f.parm_start;
    for (int i = 0; i < f.numparms; ++i) {
        // The caller leaves three words per parameter, so a larger one would run into the next.
        if (f.parm_size[i] > 3) return true;
        end += f.parm_size[i];
    }
    return end > numglobals;
}

// Returns the fused opcode for a pair whose second statement consumes the first one's result, or
// 0. Matching the slot matters, as the fused handler passes the result on without reading it from
// there.
uint16_t FusedOp(const kcinstr_t& first, const kcinstr_t& second) {
    const bool branch = (second.op == OP_IF || second.op == OP_IFNOT) && second.a == first.c;
    const bool store = second.op == OP_STORE_F && second.a == first.c;
    const bool storep = second.op >= OP_STOREP_F && second.op <= OP_STOREP_FNC && second.b == first.c;
    switch (first.op) {
        case OP_EQ_F: return branch ? OP_FUSED_EQ_BRANCH : 0;
        case OP_NE_F: return branch ? OP_FUSED_NE_BRANCH : 0;
        case OP_LE: return branch ? OP_FUSED_LE_BRANCH : 0;
        case OP_GE: return branch ? OP_FUSED_GE_BRANCH : 0;
        case OP_LT: return branch ? OP_FUSED_LT_BRANCH : 0;
        case OP_GT: return branch ? OP_FUSED_GT_BRANCH : 0;
        case OP_MUL_F: return store ? OP_FUSED_MUL_STORE : 0;
        case OP_DIV_F: return store ? OP_FUSED_DIV_STORE : 0;
        case OP_ADD_F: return store ? OP_FUSED_ADD_STORE : 0;
        case OP_SUB_F: return store ? OP_FUSED_SUB_STORE : 0;
        case OP_ADDRESS: return storep ? OP_FUSED_ADDRESS_STOREP : 0;
        default: return 0;
    }
}

}  // namespace

void PR_PrepareCode() {
    const kcvm_t* vm = pr_current_vm;
    kcvmtables_t& tables = PR_Tables();
    tables.code.resize(vm->numstatements);
    for (int i = 0; i < vm->numstatements; ++i)
        tables.code[i] = Decode(vm->statements[i], i, vm->numglobals, vm->numstatements);
    // The fused copy keeps the indexes and operands and changes only the first opcode of a pair.
    // The second statement stays whole, so a jump straight to it still works. `code` itself stays
    // unfused for the traced loop.
    tables.fused = tables.code;
    for (int i = 0; i + 1 < vm->numstatements; ++i)
        if (const uint16_t op = FusedOp(tables.code[i], tables.code[i + 1])) tables.fused[i].op = op;
    tables.function_bad.resize(vm->numfunctions);
    for (int i = 0; i < vm->numfunctions; ++i)
        tables.function_bad[i] = FunctionBad(vm->functions[i], vm->numglobals, vm->numstatements);
}
