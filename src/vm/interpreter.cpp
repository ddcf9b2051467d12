// The interpreter loop. Operands and jumps were checked at load (code_check.cpp), so the loop trusts them and
// tests only what a script can change at run time: entity values, field slots, pointers and function numbers.
// Dispatch is one indexed jump per statement. Tracing runs in a second instance of the same loop, so that the
// plain loop never looks at the trace flag except after a builtin, the only thing that can switch it on.
#include "vm/interpreter.h"

#include <cstring>

#include "core/console.h"
#include "core/errors.h"
#include "core/numbers.h"
#include "vm/entity_text.h"
#include "vm/kcvm.h"
#include "vm/tables.h"
#include "vm/vm_strings.h"

namespace {

// About 268 million statements, counted for each PR_ExecuteProgram entry by itself.
constexpr uint32_t RUNAWAY_LIMIT = 1u << 28;

// Where one entry of PR_ExecuteProgram stands, handed from the plain loop to the traced one.
struct entrystate_t {
    int32_t s;       // the statement to run next
    uint32_t count;  // statements run by this entry
    uint32_t mark;   // count at the last call or return, for the profile
    // The depth before this entry pushed its frame; the return that brings the depth back to it
    // ends the run.
    int32_t exitdepth;
};

// RUN_TRACE means the entry is unfinished and its state says where the traced loop takes over.
enum runresult_t { RUN_RETURNED, RUN_TRACE };

// The edict number of an entity value, without a division; false unless it is a multiple of edict_size
// inside the block.
inline bool EntityNumber(uint32_t value, uint64_t magic, int shift, uint32_t edict_size, uint32_t max_edicts,
                         uint32_t* number) {
    if (value >= 0x80000000u) return false;
    const uint32_t n = static_cast<uint32_t>((value * magic) >> shift);
    *number = n;
    // Multiplying back rejects offsets inside an edict: with a size of 600, 1200 gives 2 and
    // passes, while 1204 also gives 2 but 2 * 600 is not 1204.
    return n < max_edicts && n * edict_size == value;
}

// Compares bytes as unsigned and returns exactly -1, 0 or 1, which OP_NE_S hands to the script as
// its result.
int CompareTexts(const char* x, const char* y) {
    auto a = reinterpret_cast<const unsigned char*>(x);
    auto b = reinterpret_cast<const unsigned char*>(y);
    while (*a && *a == *b) ++a, ++b;
    return *a == *b ? 0 : (*a < *b ? -1 : 1);
}

// Enters a function: saves the caller's position, saves the globals its locals will overwrite,
// copies the parameters in and returns the first statement. Locals live at fixed global slots, so
// a recursive call would destroy its caller's values without this. op_RETURN undoes it.
[[gnu::always_inline]] inline int32_t PR_PushFrame(kcvm_t* vm, uint32_t function_number, const uint8_t* bad) {
    progsfunction_t* f = &vm->functions[function_number];
    vm->stack[vm->depth] = {vm->xstatement, vm->xfunction};
    // Raised as soon as the depth reaches the limit, so a further push cannot write past the
    // array.
    if (++vm->depth >= MAX_STACK_DEPTH) PR_RaiseError("stack overflow");
    // The flag from load time stands in for range tests on the copies below, so it must be tested
    // before them.
    if (bad[function_number]) PR_RaiseError("function %s has bad parameters or locals", PR_GetString(f->s_name));
    if (vm->localstack_used + f->locals > LOCALSTACK_SIZE) PR_RaiseError("PR_ExecuteProgram: locals stack overflow\n");

    kcvalue_t* g = vm->globals;
    // A frame is a few words, copied in place.
    int32_t* saved = vm->localstack + vm->localstack_used;
    const kcvalue_t* locals = g + f->parm_start;
    for (int i = 0; i < f->locals; ++i) saved[i] = locals[i].i;
    vm->localstack_used += f->locals;
    // Copied only after the saving, as the parameters land on the slots just saved. Each takes
    // three words on the caller's side but is packed here: sizes 1 and 3 fill parm_start from
    // GLOBAL_PARM0 and the next three words from GLOBAL_PARM0 + 3 to + 5.
    int k = f->parm_start;
    for (int i = 0; i < f->numparms; ++i)
        for (int j = 0; j < f->parm_size[i]; ++j) g[k++] = g[GLOBAL_PARM0 + 3 * i + j];
    vm->xfunction = f;
    return f->first_statement;
}

// Reads the reason Decode left in `a`; the opcode comes from the program's own statement, as the
// decoded one was replaced.
[[noreturn]] void RaiseBadStatement(const kcvm_t* vm, int s) {
    const progsstatement_t& st = vm->statements[s];
    switch (vm->tables->code[s].a) {
        case BAD_OPCODE: PR_RaiseError("Bad opcode %i", st.op);
        case BAD_OPERAND: PR_RaiseError("statement %i has an operand past the globals", s);
        default: PR_RaiseError("statement %i leads outside the code", s);
    }
}

// Runs one entry from `state` until its function returns or, in the plain loop, until a builtin
// switches tracing on. The position and counters live in local variables and go back into `state`
// only for that handover.
template <bool Traced>
runresult_t Run(kcvm_t* vm, entrystate_t& state) {
    // Indexed by opcode number, so the order must follow the opcodes exactly; the internal ones
    // come after the program's own. Opcodes that need the same work share a label.
    static const void* const labels[OP_INTERNAL_COUNT] = {
        &&op_RETURN,    &&op_MUL_F,      &&op_MUL_V,     &&op_MUL_FV,    &&op_MUL_VF,    &&op_DIV,
        &&op_ADD_F,     &&op_ADD_V,      &&op_SUB_F,     &&op_SUB_V,     &&op_EQ_F,      &&op_EQ_V,
        &&op_EQ_S,      &&op_EQ_W,       &&op_EQ_W,      &&op_NE_F,      &&op_NE_V,      &&op_NE_S,
        &&op_NE_W,      &&op_NE_W,       &&op_LE,        &&op_GE,        &&op_LT,        &&op_GT,
        &&op_INDIRECT,  &&op_INDIRECT_V, &&op_INDIRECT,  &&op_INDIRECT,  &&op_INDIRECT,  &&op_INDIRECT,
        &&op_ADDRESS,   &&op_STORE,      &&op_STORE_V,   &&op_STORE,     &&op_STORE,     &&op_STORE,
        &&op_STORE,     &&op_STOREP,     &&op_STOREP_V,  &&op_STOREP,    &&op_STOREP,    &&op_STOREP,
        &&op_STOREP,    &&op_RETURN,     &&op_NOT_F,     &&op_NOT_V,     &&op_NOT_S,     &&op_NOT_W,
        &&op_NOT_W,     &&op_IF,         &&op_IFNOT,     &&op_CALL,      &&op_CALL,      &&op_CALL,
        &&op_CALL,      &&op_CALL,       &&op_CALL,      &&op_CALL,      &&op_CALL,      &&op_CALL,
        &&op_STATE,     &&op_GOTO,       &&op_AND,       &&op_OR,        &&op_BITAND,    &&op_BITOR,
        &&op_BAD,       &&op_EQ_BRANCH,  &&op_NE_BRANCH, &&op_LE_BRANCH, &&op_GE_BRANCH, &&op_LT_BRANCH,
        &&op_GT_BRANCH, &&op_MUL_STORE,  &&op_DIV_STORE, &&op_ADD_STORE, &&op_SUB_STORE, &&op_ADDRESS_STOREP,
    };

    kcvalue_t* const g = vm->globals;
    // Both copies use the same indexes, so a position carries over from one loop to the other. The
    // traced loop takes the unfused code to print both statements of a pair.
    const kcinstr_t* const code = Traced ? vm->tables->code.data() : vm->tables->fused.data();
    const uint8_t* const function_bad = vm->tables->function_bad.data();
    int32_t s = state.s;
    uint32_t count = state.count;
    uint32_t mark = state.mark;
    const kcinstr_t* st;

    // What a builtin cannot change while the instance runs, except the block, which is reread after each call.
    const uint64_t magic = vm->divider.magic;
    const int shift = vm->divider.shift;
    const uint32_t edict_size = static_cast<uint32_t>(vm->edict_size);
    const uint32_t entityfields = static_cast<uint32_t>(vm->entityfields);
    uint32_t max_edicts = static_cast<uint32_t>(vm->max_edicts);
    uint8_t* edicts = vm->edicts;
    uint32_t number;

// Between calls and returns xstatement is out of date, so it must be set before the report prints
// the statement it names.
#define RAISE(...)                  \
    do {                            \
        vm->xstatement = s;         \
        PR_RaiseError(__VA_ARGS__); \
    } while (0)
#define DISPATCH()                                                 \
    do {                                                           \
        st = &code[s];                                             \
        if constexpr (Traced) {                                    \
            if (vm->trace) PR_PrintInstruction(vm->statements[s]); \
        }                                                          \
        goto* labels[st->op];                                      \
    } while (0)
// A loop of any shape passes through here, so even a GOTO to itself ends at the limit.
#define NEXT_AT(target)                                           \
    do {                                                          \
        if (++count > RUNAWAY_LIMIT) RAISE("runaway loop error"); \
        s = (target);                                             \
        DISPATCH();                                               \
    } while (0)
#define NEXT() NEXT_AT(s + 1)
// The first statement of a fused pair is done: count it and move to the second.
#define FIRST_DONE()                                              \
    do {                                                          \
        if (++count > RUNAWAY_LIMIT) RAISE("runaway loop error"); \
        st = &code[++s];                                          \
    } while (0)
// The comparison is kept in a local because after FIRST_DONE the operand macros and `s` belong to
// the branch. C is still written, as later statements may read it. IF jumps on true and IFNOT on
// false, hence the equality: a false LT at 5 with an IFNOT by 4 at 6 goes on at 10.
#define COMPARE_AND_BRANCH(comparison)                                             \
    do {                                                                           \
        const bool result = comparison;                                            \
        C.f = result;                                                              \
        FIRST_DONE();                                                              \
        if (result == (st->op == OP_IF)) NEXT_AT(s + static_cast<int16_t>(st->b)); \
        NEXT();                                                                    \
    } while (0)
#define ARITHMETIC_AND_STORE(expression)                          \
    do {                                                          \
        const float value = expression;                           \
        C.f = value;                                              \
        FIRST_DONE();                                             \
        B.f = value; /* A of the STORE_F is the C just written */ \
        NEXT();                                                   \
    } while (0)
#define A (g[st->a])
#define B (g[st->b])
#define C (g[st->c])
#define VA (&g[st->a])
#define VB (&g[st->b])
#define VC (&g[st->c])
#define ENTITY_OR_RAISE(value)                                                     \
    do {                                                                           \
        if (!EntityNumber((value), magic, shift, edict_size, max_edicts, &number)) \
            RAISE("bad entity value %i", static_cast<int32_t>(value));             \
    } while (0)
// Unsigned, so negative fields fail too. With 105 fields and a width of 3 the limit is 103: 102
// passes and 103 fails.
#define FIELD_OR_RAISE(field, width)                                                                   \
    do {                                                                                               \
        if ((field) >= entityfields - ((width)-1)) RAISE("bad field %i", static_cast<int32_t>(field)); \
    } while (0)
#define FIELD_AT(entity, field) (reinterpret_cast<kcvalue_t*>(edicts + (entity) + EDICT_HEADER_SIZE) + (field))

    DISPATCH();

op_MUL_F:
    C.f = A.f * B.f;
    NEXT();
op_MUL_V:
    C.f = VA[0].f * VB[0].f + VA[1].f * VB[1].f + VA[2].f * VB[2].f;
    NEXT();
op_MUL_FV : {
    // The operands are read before any word is written, since the target may overlap them, as in v
    // = f * v or when f is a component of the result.
    const float scale = A.f;
    const float x = VB[0].f, y = VB[1].f, z = VB[2].f;
    VC[0].f = scale * x;
    VC[1].f = scale * y;
    VC[2].f = scale * z;
    NEXT();
}
op_MUL_VF : {
    const float scale = B.f;
    const float x = VA[0].f, y = VA[1].f, z = VA[2].f;
    VC[0].f = x * scale;
    VC[1].f = y * scale;
    VC[2].f = z * scale;
    NEXT();
}
// A zero divisor raises nothing; the script gets the infinity or NaN of float division.
op_DIV:
    C.f = A.f / B.f;
    NEXT();
op_ADD_F:
    C.f = A.f + B.f;
    NEXT();
op_ADD_V : {
    const float x = VA[0].f + VB[0].f, y = VA[1].f + VB[1].f, z = VA[2].f + VB[2].f;
    VC[0].f = x;
    VC[1].f = y;
    VC[2].f = z;
    NEXT();
}
op_SUB_F:
    C.f = A.f - B.f;
    NEXT();
op_SUB_V : {
    const float x = VA[0].f - VB[0].f, y = VA[1].f - VB[1].f, z = VA[2].f - VB[2].f;
    VC[0].f = x;
    VC[1].f = y;
    VC[2].f = z;
    NEXT();
}
op_EQ_F:
    C.f = A.f == B.f;
    NEXT();
op_EQ_V:
    C.f = VA[0].f == VB[0].f && VA[1].f == VB[1].f && VA[2].f == VB[2].f;
    NEXT();
op_EQ_S:
    C.f = std::strcmp(PR_GetString(A.i), PR_GetString(B.i)) == 0;
    NEXT();
op_EQ_W:
    C.f = A.i == B.i;
    NEXT();
op_NE_F:
    C.f = A.f != B.f;
    NEXT();
op_NE_V:
    C.f = VA[0].f != VB[0].f || VA[1].f != VB[1].f || VA[2].f != VB[2].f;
    NEXT();
// Gives the order and not just a truth value: "a" against "b" is -1, which a branch still takes as
// true.
op_NE_S:
    C.f = static_cast<float>(CompareTexts(PR_GetString(A.i), PR_GetString(B.i)));
    NEXT();
op_NE_W:
    C.f = A.i != B.i;
    NEXT();
op_LE:
    C.f = A.f <= B.f;
    NEXT();
op_GE:
    C.f = A.f >= B.f;
    NEXT();
op_LT:
    C.f = A.f < B.f;
    NEXT();
op_GT:
    C.f = A.f > B.f;
    NEXT();
op_INDIRECT : {
    const uint32_t entity = A.u, field = B.u;
    ENTITY_OR_RAISE(entity);
    FIELD_OR_RAISE(field, 1);
    C = *FIELD_AT(entity, field);
    NEXT();
}
op_INDIRECT_V : {
    const uint32_t entity = A.u, field = B.u;
    ENTITY_OR_RAISE(entity);
    FIELD_OR_RAISE(field, 3);
    const kcvalue_t* from = FIELD_AT(entity, field);
    VC[0] = from[0];
    VC[1] = from[1];
    VC[2] = from[2];
    NEXT();
}
op_ADDRESS : {
    const uint32_t entity = A.u, field = B.u;
    ENTITY_OR_RAISE(entity);
    FIELD_OR_RAISE(field, 1);
    if (entity == 0 && pr_world_readonly) RAISE("assignment to world entity");
    // The pointer is a byte offset in the block and not a machine address; field 5 lies 20 bytes
    // past the edict's header.
    C.u = entity + EDICT_HEADER_SIZE + 4 * field;
    NEXT();
}
op_STORE:
    B = A;
    NEXT();
op_STORE_V:
    VB[0] = VA[0];
    VB[1] = VA[1];
    VB[2] = VA[2];
    NEXT();
op_STOREP:
op_STOREP_V : {
    // The pointer must land on a script field of one edict, whole words, all of them inside.
    const uint32_t pointer = B.u;
    const uint32_t width = st->op == OP_STOREP_V ? 3 : 1;
    const uint32_t n = static_cast<uint32_t>((uint64_t{pointer} * magic) >> shift);
    const uint32_t within = pointer - n * edict_size;
    // A script can hold any number in a pointer slot, so it is tested again here. The header test
    // has to precede the subtraction, which would wrap below it; the last test keeps a vector from
    // running past the final field.
    if (pointer >= 0x80000000u || (pointer & 3) || n >= max_edicts || within < EDICT_HEADER_SIZE ||
        (within - EDICT_HEADER_SIZE) / 4 + width > entityfields)
        RAISE("bad pointer %i", static_cast<int32_t>(pointer));
    kcvalue_t* to = reinterpret_cast<kcvalue_t*>(edicts + pointer);
    to[0] = VA[0];
    if (width == 3) {
        to[1] = VA[1];
        to[2] = VA[2];
    }
    NEXT();
}
op_NOT_F:
    C.f = A.f == 0.0f;
    NEXT();
op_NOT_V:
    C.f = VA[0].f == 0.0f && VA[1].f == 0.0f && VA[2].f == 0.0f;
    NEXT();
op_NOT_S:
    C.f = A.i == 0 || !*PR_GetString(A.i);
    NEXT();
op_NOT_W:
    C.f = A.i == 0;
    NEXT();
op_IF:
    // Compiled programs test the raw word, so -0.0 is true here although NOT_F calls it false.
    if (A.i != 0) NEXT_AT(s + static_cast<int16_t>(st->b));
    NEXT();
op_IFNOT:
    if (A.i == 0) NEXT_AT(s + static_cast<int16_t>(st->b));
    NEXT();
op_GOTO:
    NEXT_AT(s + static_cast<int16_t>(st->a));
op_AND:
    // Both operands were evaluated by earlier statements, so there is no short circuit here.
    C.f = A.f != 0.0f && B.f != 0.0f;
    NEXT();
op_OR:
    C.f = A.f != 0.0f || B.f != 0.0f;
    NEXT();
op_BITAND:
    C.f = static_cast<float>(FloatToInt<int32_t>(A.f) & FloatToInt<int32_t>(B.f));
    NEXT();
op_BITOR:
    C.f = static_cast<float>(FloatToInt<int32_t>(A.f) | FloatToInt<int32_t>(B.f));
    NEXT();
op_STATE : {
    const uint32_t self = g[GLOBAL_SELF].u;
    // `self` is an ordinary global that a script can overwrite, so it is tested like any entity
    // value.
    ENTITY_OR_RAISE(self);
    kcvalue_t* fields = FIELD_AT(self, 0);
    fields[FIELD_NEXTTHINK].f = static_cast<float>(static_cast<double>(g[GLOBAL_TIME].f) + 0.1);
    fields[FIELD_FRAME].f = A.f;
    fields[FIELD_THINK] = B;
    NEXT();
}
op_CALL : {
    // Charges the caller with the statements since the last mark, this one included; count is
    // raised only later, hence the + 1. With mark 10 and count 14 that is 5, and the new mark is
    // 15.
    vm->xfunction->profile += static_cast<int32_t>(count + 1 - mark);
    mark = count + 1;
    // Must be set before the call: a builtin's error report prints it, and PR_PushFrame saves it
    // as the place to return to.
    vm->xstatement = s;
    vm->argc = st->op - OP_CALL0;
    const uint32_t function_number = A.u;
    if (function_number == 0) RAISE("NULL function");
    if (function_number >= static_cast<uint32_t>(vm->numfunctions)) RAISE("bad function number %u", function_number);
    const progsfunction_t& f = vm->functions[function_number];
    if (f.first_statement < 0) {
        // A builtin is stored as its negated number: -7 calls entry 7, and a number past the table
        // calls entry 0. The negation is unsigned so that the lowest integer does not overflow.
        const uint32_t n = 0u - static_cast<uint32_t>(f.first_statement);
        vm->builtins[n < static_cast<uint32_t>(vm->numbuiltins) ? n : 0]();
        max_edicts = static_cast<uint32_t>(vm->max_edicts);
        edicts = vm->edicts;
        if constexpr (!Traced) {
            // The call itself is finished, so it is counted here in place of NEXT and the traced
            // loop starts at the statement after it.
            if (vm->trace) {
                if (++count > RUNAWAY_LIMIT) RAISE("runaway loop error");
                state = {s + 1, count, mark, state.exitdepth};
                return RUN_TRACE;
            }
        }
        NEXT();
    }
    const int32_t first = PR_PushFrame(vm, function_number, function_bad);
    NEXT_AT(first);
}
op_RETURN : {
    vm->xfunction->profile += static_cast<int32_t>(count + 1 - mark);
    mark = count + 1;
    vm->xstatement = s;
    // Copied before the locals are restored, as the operand may be one of them. Three words go
    // over whatever the type, which covers a vector.
    g[GLOBAL_RETURN] = VA[0];
    g[GLOBAL_RETURN + 1] = VA[1];
    g[GLOBAL_RETURN + 2] = VA[2];
    if (vm->depth <= 0) Host_Error("prog stack underflow");
    const progsfunction_t* f = vm->xfunction;
    vm->localstack_used -= f->locals;
    if (vm->localstack_used < 0) RAISE("PR_ExecuteProgram: locals stack underflow");
    {
        const int32_t* saved = vm->localstack + vm->localstack_used;
        kcvalue_t* locals = g + f->parm_start;
        for (int i = 0; i < f->locals; ++i) locals[i].i = saved[i];
    }
    --vm->depth;
    vm->xstatement = vm->stack[vm->depth].statement;
    vm->xfunction = vm->stack[vm->depth].function;
    // The frame pushed by PR_ExecuteProgram is gone, so control goes back to it. Otherwise the
    // caller resumes after its call statement, which the restored xstatement names.
    if (vm->depth == state.exitdepth) return RUN_RETURNED;
    NEXT_AT(vm->xstatement + 1);
}
op_BAD:
    vm->xstatement = s;
    RaiseBadStatement(vm, s);

// A fused pair counts as two statements, so the runaway limit and the profile match the unfused
// code.
op_EQ_BRANCH:
    COMPARE_AND_BRANCH(A.f == B.f);
op_NE_BRANCH:
    COMPARE_AND_BRANCH(A.f != B.f);
op_LE_BRANCH:
    COMPARE_AND_BRANCH(A.f <= B.f);
op_GE_BRANCH:
    COMPARE_AND_BRANCH(A.f >= B.f);
op_LT_BRANCH:
    COMPARE_AND_BRANCH(A.f < B.f);
op_GT_BRANCH:
    COMPARE_AND_BRANCH(A.f > B.f);
op_MUL_STORE:
    ARITHMETIC_AND_STORE(A.f * B.f);
op_DIV_STORE:
    ARITHMETIC_AND_STORE(A.f / B.f);
op_ADD_STORE:
    ARITHMETIC_AND_STORE(A.f + B.f);
op_SUB_STORE:
    ARITHMETIC_AND_STORE(A.f - B.f);
op_ADDRESS_STOREP : {
    // The address was checked as it was taken; only the width of the store remains to test.
    const uint32_t entity = A.u, field = B.u;
    ENTITY_OR_RAISE(entity);
    FIELD_OR_RAISE(field, 1);
    if (entity == 0 && pr_world_readonly) RAISE("assignment to world entity");
    const uint32_t pointer = entity + EDICT_HEADER_SIZE + 4 * field;
    C.u = pointer;
    FIRST_DONE();
    // `st` is now the store, so the width and VA are its own. A vector needs two fields past the
    // one already tested.
    const uint32_t width = st->op == OP_STOREP_V ? 3 : 1;
    if (field + width > entityfields) RAISE("bad pointer %i", static_cast<int32_t>(pointer));
    kcvalue_t* to = reinterpret_cast<kcvalue_t*>(edicts + pointer);
    to[0] = VA[0];
    if (width == 3) {
        to[1] = VA[1];
        to[2] = VA[2];
    }
    NEXT();
}

#undef RAISE
#undef DISPATCH
#undef NEXT_AT
#undef NEXT
#undef FIRST_DONE
#undef COMPARE_AND_BRANCH
#undef ARITHMETIC_AND_STORE
#undef A
#undef B
#undef C
#undef VA
#undef VB
#undef VC
#undef ENTITY_OR_RAISE
#undef FIELD_OR_RAISE
#undef FIELD_AT
}

void DumpSelf(kcvm_t* vm) {
    if (!vm->globals) return;
    const uint32_t self = vm->globals[GLOBAL_SELF].u;
    uint32_t number;
    // The world is not dumped, and a bad self is passed over so that the host error that follows
    // is still raised.
    if (self != 0 && PR_EntityNumber(vm, self, &number)) ED_DumpToConsole(PROG_TO_EDICT(static_cast<int32_t>(self)));
}

}  // namespace

bool PR_EntityNumber(const kcvm_t* vm, uint32_t entity, uint32_t* number) {
    return EntityNumber(entity, vm->divider.magic, vm->divider.shift, static_cast<uint32_t>(vm->edict_size),
                        static_cast<uint32_t>(vm->max_edicts), number);
}

// Runs one program function to its end; the caller must have put the parameters in the globals
// from GLOBAL_PARM0 on. Entries can nest, so each has its own count, exit depth and trace flag.
void PR_ExecuteProgram(int function_number) {
    kcvm_t* vm = pr_current_vm;
    if (!vm) Sys_Error("PR_ExecuteProgram: no active kcvm");
    if (function_number <= 0 || function_number >= vm->numfunctions) {
        DumpSelf(vm);
        Host_Error("PR_ExecuteProgram: NULL function");
    }
    const progsfunction_t& f = vm->functions[function_number];
    if (f.first_statement < 0) PR_RaiseError("PR_ExecuteProgram: %s is a builtin", PR_GetString(f.s_name));

    const int32_t saved_trace = vm->trace;
    // Each entry starts untraced and gives the old flag back, so tracing switched on inside does
    // not reach the code outside.
    vm->trace = 0;
    try {
        entrystate_t state{0, 0, 0, vm->depth};
        state.s = PR_PushFrame(vm, static_cast<uint32_t>(function_number), vm->tables->function_bad.data());
        // The traced loop finishes the entry, even when the flag is switched off again on the way.
        if (Run<false>(vm, state) == RUN_TRACE) Run<true>(vm, state);
    } catch (...) {
        // Drops the whole stack, outer entries' frames included, before passing the error on.
        vm->depth = 0;
        vm->localstack_used = 0;
        vm->xfunction = nullptr;
        vm->trace = saved_trace;
        throw;
    }
    vm->trace = saved_trace;
}
