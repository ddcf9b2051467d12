/*
 * Runs small hand-assembled programs on the script machine and checks results, error reports,
 * tracing, statement counts and limits. A test emits statements into a Program, loads it, fills in
 * globals that depend on the loaded instance and then calls PR_ExecuteProgram. Operands are slots
 * in the globals, so the results are read back from the same slots. Script errors surface as host
 * errors, with their details in the printed text.
 */
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/errors.h"
#include "vm/edict.h"
#include "vm/interpreter.h"
#include "vm_fixture.h"

namespace {

using testprog::Program;

// An operand or a result: one word or a vector, or a text.
struct Val {
    // A vector has width 3 and takes three consecutive globals.
    int width = 1;
    uint32_t words[3] = {};
    // When set, the words are ignored and the value is the index of this text in the program's
    // strings.
    const char* text = nullptr;
    int skip = 0;  // the index points this many bytes into the stored text
};

// Copies the bit pattern, so NaN and -0.0 reach the globals unchanged.
uint32_t Bits(float f) {
    uint32_t w;
    std::memcpy(&w, &f, 4);
    return w;
}
float FloatOf(uint32_t w) {
    float f;
    std::memcpy(&f, &w, 4);
    return f;
}
Val F(float f) {
    return {1, {Bits(f)}};
}
Val V(float x, float y, float z) {
    return {3, {Bits(x), Bits(y), Bits(z)}};
}
Val W(int32_t i) {
    return {1, {static_cast<uint32_t>(i)}};
}
Val S(const char* text, int skip = 0) {
    return {1, {}, text, skip};
}
const float nan_value = std::nanf("");

// Returns the first slot of the value. A vector relies on p.Word handing out consecutive slots, so
// nothing may be added between its words.
int Place(Program& p, const Val& v) {
    if (v.text) return p.Word(p.String(v.text) + v.skip);
    const int slot = p.Word(static_cast<int32_t>(v.words[0]));
    for (int i = 1; i < v.width; ++i) p.Word(static_cast<int32_t>(v.words[i]));
    return slot;
}

// Statements of the form c = a op b, with the expected c written out.
struct Case {
    const char* what;
    uint16_t op;
    Val a, b, expected;
};

// NaN is unequal even to itself yet counts as true in AND and NOT. NE_S gives the sign of the
// comparison, not just 0 or 1, and compares bytes as unsigned, so \xe9 sorts above b. EQ_S
// compares the texts: "zabc" with one byte skipped equals "abc" at another index. Bit operations
// drop the fraction first: 7.9 becomes 7, and 7 & 3 is 3. The NOT opcodes read only a, so b is a
// plain zero word.
const Case cases[] = {
    {"MUL_F", OP_MUL_F, F(3), F(4), F(12)},
    {"MUL_V", OP_MUL_V, V(1, 2, 3), V(4, 5, 6), F(32)},
    {"MUL_FV", OP_MUL_FV, F(2), V(1, 2, 3), V(2, 4, 6)},
    {"MUL_VF", OP_MUL_VF, V(1, 2, 3), F(3), V(3, 6, 9)},
    {"DIV", OP_DIV_F, F(7), F(2), F(3.5f)},
    {"DIV by zero", OP_DIV_F, F(1), F(0), F(INFINITY)},
    {"ADD_F", OP_ADD_F, F(1.5f), F(2.25f), F(3.75f)},
    {"ADD_V", OP_ADD_V, V(1, 2, 3), V(10, 20, 30), V(11, 22, 33)},
    {"SUB_F", OP_SUB_F, F(5), F(7), F(-2)},
    {"SUB_V", OP_SUB_V, V(5, 5, 5), V(1, 2, 3), V(4, 3, 2)},
    {"EQ_F", OP_EQ_F, F(2), F(2), F(1)},
    {"EQ_F NaN", OP_EQ_F, F(nan_value), F(nan_value), F(0)},
    {"EQ_V", OP_EQ_V, V(1, 2, 3), V(1, 2, 3), F(1)},
    {"EQ_S", OP_EQ_S, S("abc"), S("zabc", 1), F(1)},
    {"EQ_E", OP_EQ_E, W(8), W(8), F(1)},
    {"EQ_FNC", OP_EQ_FNC, W(3), W(4), F(0)},
    {"NE_F", OP_NE_F, F(1), F(2), F(1)},
    {"NE_F NaN", OP_NE_F, F(nan_value), F(nan_value), F(1)},
    {"NE_V", OP_NE_V, V(1, 2, 3), V(1, 2, 4), F(1)},
    {"NE_S below", OP_NE_S, S("abc"), S("abd"), F(-1)},
    {"NE_S above", OP_NE_S, S("abd"), S("abc"), F(1)},
    {"NE_S equal", OP_NE_S, S("abc"), S("abc"), F(0)},
    {"NE_S high byte", OP_NE_S, S("a\xe9"), S("ab"), F(1)},
    {"NE_E", OP_NE_E, W(8), W(16), F(1)},
    {"NE_FNC", OP_NE_FNC, W(3), W(3), F(0)},
    {"LE", OP_LE, F(2), F(2), F(1)},
    {"LE NaN", OP_LE, F(nan_value), F(2), F(0)},
    {"GE", OP_GE, F(1), F(2), F(0)},
    {"LT", OP_LT, F(1), F(2), F(1)},
    {"GT", OP_GT, F(3), F(2), F(1)},
    {"NOT_F", OP_NOT_F, F(0), W(0), F(1)},
    {"NOT_F -0", OP_NOT_F, F(-0.0f), W(0), F(1)},
    {"NOT_F NaN", OP_NOT_F, F(nan_value), W(0), F(0)},
    {"NOT_V", OP_NOT_V, V(0, 0, 0), W(0), F(1)},
    {"NOT_S empty", OP_NOT_S, S("a", 1), W(0), F(1)},
    {"NOT_S null", OP_NOT_S, W(0), W(0), F(1)},
    {"NOT_S text", OP_NOT_S, S("a"), W(0), F(0)},
    {"NOT_ENT", OP_NOT_ENT, W(0), W(0), F(1)},
    {"NOT_FNC", OP_NOT_FNC, W(5), W(0), F(0)},
    {"AND", OP_AND, F(1), F(0), F(0)},
    {"AND NaN", OP_AND, F(nan_value), F(1), F(1)},
    {"OR", OP_OR, F(0), F(0), F(0)},
    {"BITAND", OP_BITAND, F(7.9f), F(3), F(3)},
    {"BITOR", OP_BITOR, F(4), F(1.5f), F(5)},
};

int recorded_argc[9];
int calls = 0;
void RecordArgc() {
    // The modulo keeps the index within the nine slots.
    recorded_argc[calls++ % 9] = pr_current_vm->argc;
}
void StartTracing() {
    pr_current_vm->trace = 1;
}

// Runs plain, and traced from its first statement on, which takes the interpreter's other loop.
struct EveryOpcode : VmTest, testing::WithParamInterface<bool> {};

}  // namespace

INSTANTIATE_TEST_SUITE_P(PlainAndTraced, EveryOpcode, testing::Values(false, true));

// One program runs every opcode; each statement's result is compared with the value written here.
TEST_P(EveryOpcode, EveryOpcodeGivesItsResult) {
    const bool traced = GetParam();
    Program p;
    const int record = p.Builtin("record", 1);
    const int trace_on = p.Builtin("traceon", 2);
    // Slots of the engine's own globals, which STATE reads.
    const int self = 28, time = 31;
    const int think_target = p.Begin("thinker");
    p.Emit(OP_DONE);
    // A function of 8 parameters returning their sum as the x of a vector.
    const int sum8 = p.Begin("sum8", {1, 1, 1, 1, 1, 1, 1, 1}, 3);
    // The eight parameters fill locals 0 to 7, one word each, so the total takes the next one.
    const int total = p.Local(8);
    p.Emit(OP_ADD_F, p.Local(0), p.Local(1), total);
    for (int i = 2; i < 8; ++i) p.Emit(OP_ADD_F, total, p.Local(i), total);
    // A return copies three words, so the total becomes the x of the returned vector.
    p.Emit(OP_RETURN, total);

    const int main = p.Begin("main");
    // As the first statement of main, this call puts all the statements under test in the traced
    // loop.
    if (traced) p.Emit(OP_CALL0, p.Word(trace_on));
    std::vector<int> results;
    for (const Case& c : cases) {
        const int a = Place(p, c.a), b = Place(p, c.b);
        // The result slots start at -7, a value no case expects, so an opcode that writes nothing
        // is noticed.
        const int out = Place(p, V(-7, -7, -7));
        results.push_back(out);
        p.Emit(c.op, a, b, out);
    }
    // Entity 1 is set up by the test below; these hold the value of entity 1 and field slots.
    const int ent = p.Word(0);
    const int f_health = p.Word(48), f_origin = p.Word(10), f_enemy = p.Word(75);
    const int load_f = p.Word(0), load_v = Place(p, V(0, 0, 0)), load_e = p.Word(0);
    // The loads come before the stores through pointers, as they must still find 25 and (1, 2, 3)
    // in the entity.
    p.Emit(OP_INDIRECT_F, ent, f_health, load_f);
    p.Emit(OP_INDIRECT_V, ent, f_origin, load_v);
    for (uint16_t op : {OP_INDIRECT_S, OP_INDIRECT_ENT, OP_INDIRECT_FLD, OP_INDIRECT_FNC})
        p.Emit(op, ent, f_enemy, load_e);
    const int pointer = p.Word(0), pointer_v = p.Word(0);
    // ADDRESS turns an entity and a field into a pointer, which the STOREP statements below need
    // ready.
    p.Emit(OP_ADDRESS, ent, f_health, pointer);
    p.Emit(OP_ADDRESS, ent, f_origin, pointer_v);
    const int fifty = Place(p, F(50)), vec = Place(p, V(4, 5, 6));
    // One-word stores copy the bits whatever the type, so the float 50 can pass through each of
    // them.
    for (uint16_t op : {OP_STOREP_S, OP_STOREP_ENT, OP_STOREP_FLD, OP_STOREP_FNC, OP_STOREP_F})
        p.Emit(op, fifty, pointer);
    p.Emit(OP_STOREP_V, vec, pointer_v);
    const int stored = p.Word(0), stored_v = Place(p, V(0, 0, 0));
    for (uint16_t op : {OP_STORE_S, OP_STORE_ENT, OP_STORE_FLD, OP_STORE_FNC, OP_STORE_F}) p.Emit(op, fifty, stored);
    p.Emit(OP_STORE_V, vec, stored_v);
    // IF on -0.0 jumps over the marker store; IFNOT on 0 and GOTO do the same.
    const int minus_zero = Place(p, F(-0.0f)), zero = Place(p, F(0)), marker = Place(p, F(0)), one = Place(p, F(1));
    // Jumps count from the branch statement itself, so 2 skips exactly one statement. IF looks at
    // the bits of the word: -0.0 has its sign bit set and counts as true here, although NOT_F
    // treats it as zero.
    p.Emit(OP_IF, minus_zero, 2);
    p.Emit(OP_STORE_F, one, marker);
    p.Emit(OP_IFNOT, zero, 2);
    p.Emit(OP_STORE_F, one, marker);
    p.Emit(OP_GOTO, 2);
    p.Emit(OP_STORE_F, one, marker);
    // STATE on self at time 5.
    const int frame = Place(p, F(7)), think = p.Word(think_target);
    // STATE takes the entity from self and the time from the time global, so both must be set
    // first.
    p.Emit(OP_STORE_ENT, ent, self);
    p.Emit(OP_STORE_F, Place(p, F(5)), time);
    p.Emit(OP_STATE, frame, think);
    // CALL0..CALL7 to a builtin that records argc, CALL8 to a script function.
    const int record_fn = p.Word(record);
    // The CALL opcodes are numbered in sequence, so the builtin should see argc run from 0 to 7.
    for (uint16_t op = OP_CALL0; op <= OP_CALL7; ++op) p.Emit(op, record_fn);
    // Parameters start at slot 4 and take three slots each, even for a float: the second is at 7,
    // the third at 10.
    for (int i = 0; i < 8; ++i) p.Emit(OP_STORE_F, Place(p, F(static_cast<float>(i + 1))), 4 + 3 * i);
    p.Emit(OP_CALL8, p.Word(sum8));
    const int sum = Place(p, V(0, 0, 0));
    // Slot 1 is where a call leaves its result, in slots 1 to 3 just before the parameters.
    p.Emit(OP_STORE_V, 1, sum);
    p.Emit(OP_DONE);

    const builtin_t builtins[] = {nullptr, RecordArgc, StartTracing};
    Load(p, builtins);
    edict_t* e1 = ED_Alloc();
    ASSERT_EQ(NUM_FOR_EDICT(e1), 1);
    kcvalue_t* g = test_vm.globals;
    // An entity value is a byte offset into the edict block, so entity 1 is one edict_size.
    g[ent].i = test_vm.edict_size;
    ED_Float(e1, 48) = 25;
    ED_Vector(e1, 10)[0] = 1, ED_Vector(e1, 10)[1] = 2, ED_Vector(e1, 10)[2] = 3;
    ED_Int(e1, 75) = 3 * test_vm.edict_size;

    PR_ExecuteProgram(main);

    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        // Only the words the opcode defines are compared. They are compared as floats, so -0.0
        // would match 0.
        for (int w = 0; w < c.expected.width; ++w)
            EXPECT_EQ(FloatOf(g[results[i] + w].u), FloatOf(c.expected.words[w])) << c.what << " word " << w;
    }
    EXPECT_EQ(g[load_f].f, 25);
    EXPECT_EQ(g[load_v + 2].f, 3);
    EXPECT_EQ(g[load_e].i, 3 * test_vm.edict_size);
    EXPECT_EQ(ED_Float(e1, 48), 50);
    EXPECT_EQ(ED_Vector(e1, 10)[1], 5);
    EXPECT_EQ(g[stored].f, 50);
    EXPECT_EQ(g[stored_v + 2].f, 6);
    EXPECT_EQ(g[marker].f, 0) << "a branch was not taken";
    // STATE sets the next think 0.1 after the time of 5, along with the frame and the think
    // function checked below.
    EXPECT_EQ(ED_Float(e1, 46), 5.1f);
    EXPECT_EQ(ED_Float(e1, 30), 7);
    EXPECT_EQ(ED_Int(e1, 44), think_target);
    EXPECT_EQ(calls, 8);
    for (int n = 0; n < 8; ++n) EXPECT_EQ(recorded_argc[n], n);
    EXPECT_EQ(g[sum].f, 36);
    // Tracing prints the name of each statement, so this shows which of the two loops really ran.
    EXPECT_EQ(PrintedText().find("STATE") != std::string::npos, traced);
}

namespace {

// Runs the function and gives the host error's text, or "" when it returned.
std::string ErrorOf(int function) {
    try {
        PR_ExecuteProgram(function);
    } catch (const HostError& error) {
        return error.what();
    }
    return "";
}

// rec: left = left - 1; if (left) rec(); each call is one more frame.
int Recursive(Program& p, int* left) {
    *left = p.Float(0);
    const int one = p.Float(1);
    const int rec = p.Begin("rec");
    const int self_fn = p.Word(rec);
    p.Emit(OP_SUB_F, *left, one, *left);
    p.Emit(OP_IFNOT, *left, 2);
    p.Emit(OP_CALL0, self_fn);
    p.Emit(OP_DONE);
    return rec;
}

}  // namespace

TEST_F(VmTest, CallDepthStopsAt1024FramesAndTheErrorLeavesAClearStack) {
    Program p;
    int left;
    const int rec = Recursive(p, &left);
    Load(p);

    // 1023 nested calls fit; one more overflows the stack.
    test_vm.globals[left].f = 1023;
    EXPECT_EQ(ErrorOf(rec), "");

    test_vm.globals[left].f = 1024;
    EXPECT_EQ(ErrorOf(rec), "Program error");
    EXPECT_NE(PrintedText().find("stack overflow\n"), std::string::npos);
    // The error has to unwind everything: if the depth or the saved locals stayed behind, the next
    // run would start on a partly filled stack.
    EXPECT_EQ(test_vm.depth, 0);
    EXPECT_EQ(test_vm.localstack_used, 0);
    EXPECT_EQ(test_vm.xfunction, nullptr);

    // The failed run left the counter changed, so it is set again.
    test_vm.globals[left].f = 5;
    EXPECT_EQ(ErrorOf(rec), "") << "the instance runs again after the error";
}

TEST_F(VmTest, BadStatementsLoadAndFailOnlyWhenRun) {
    struct BadCase {
        const char* what;
        progsstatement_t statement;  // the entity global is slot `ent`; see below
        const char* printed;
    };
    Program p;
    const int ent = p.Word(0), field = p.Word(0), out = p.Float(0);
    // Statement operands are 16 bits wide.
    const uint16_t e = static_cast<uint16_t>(ent), f = static_cast<uint16_t>(field), o = static_cast<uint16_t>(out);
    const BadCase bad[] = {
        {"opcode above 65", {70, 0, 0, 0}, "Bad opcode 70"},
        {"operand past the globals", {OP_ADD_F, 60000, 0, o}, "operand past the globals"},
        {"jump outside the code", {OP_GOTO, 1000, 0, 0}, "outside the code"},
        {"entity not a multiple of edict_size", {OP_INDIRECT_F, e, f, o}, "bad entity value"},
        {"field past the fields", {OP_INDIRECT_F, e, f, o}, "bad field"},
        {"vector field past the fields", {OP_INDIRECT_V, e, f, o}, "bad field"},
        {"pointer into the engine header", {OP_STOREP_F, o, e, 0}, "bad pointer"},
        {"pointer not a whole word", {OP_STOREP_F, o, e, 0}, "bad pointer"},
        {"vector pointer past the last field", {OP_STOREP_V, o, e, 0}, "bad pointer"},
        {"world field address while the level runs", {OP_ADDRESS, e, f, o}, "assignment to world entity"},
        {"call of function 0", {OP_CALL0, e, 0, 0}, "NULL function"},
        {"call past the functions", {OP_CALL0, e, 0, 0}, "bad function number"},
        {"STATE on a bad self", {OP_STATE, o, o, 0}, "bad entity value"},
    };
    std::vector<int> functions;
    for (const BadCase& c : bad) {
        // Each bad statement sits in a function of its own, so loading must accept them all and
        // each can be run separately.
        functions.push_back(p.Begin(c.what));
        p.Emit(c.statement.op, c.statement.a, c.statement.b, c.statement.c);
        p.Emit(OP_DONE);
    }
    Load(p);
    kcvalue_t* g = test_vm.globals;
    const int size = test_vm.edict_size, fields = test_vm.entityfields;
    // Row i holds the entity and field globals for bad[i], so both tables must keep the same
    // order. The values depend on the loaded sizes and cannot be in the program: a vector at
    // fields - 2 would need the words fields - 2, fields - 1 and fields, the last of them one too
    // far.
    const int32_t values[][2] = {
        {0, 0},
        {0, 0},
        {0, 0},
        {size + 4, 0},
        {size, fields},
        {size, fields - 2},
        {size + 4, 0},
        {size + EDICT_HEADER_SIZE + 2, 0},
        {size + EDICT_HEADER_SIZE + 4 * (fields - 2), 0},
        {0, 48},
        {0, 0},
        {1000, 0},
        {0, 0},
    };
    // Needed for the ADDRESS case, where writing to entity 0 is refused only while this flag is
    // set. It is global, so it is put back after the loop.
    pr_world_readonly = true;
    for (size_t i = 0; i < std::size(bad); ++i) {
        PrintedText().clear();
        g[ent].i = values[i][0];
        g[field].i = values[i][1];
        // 3 is no multiple of edict_size, which is what the STATE case needs; the other cases do
        // not use self.
        g[GLOBAL_SELF].i = 3;
        EXPECT_EQ(ErrorOf(functions[i]), "Program error") << bad[i].what;
        EXPECT_NE(PrintedText().find(bad[i].printed), std::string::npos) << bad[i].what << ": " << PrintedText();
    }
    pr_world_readonly = false;
}

// Three headers that load but cannot be entered: nine parameters where eight is the limit, a
// parameter of 4 words where a vector's 3 is the largest, and locals that lie past the globals.
TEST_F(VmTest, EnteringAFunctionWithBadParametersFails) {
    Program p;
    const int f = p.Begin("nine", {1, 1, 1, 1, 1, 1, 1, 1});
    p.Emit(OP_DONE);
    // Changed directly in the function table, after Begin has built a valid header.
    p.functions[f].numparms = 9;
    const int g = p.Begin("wide", {4});
    p.Emit(OP_DONE);
    const int h = p.Begin("outside");
    p.Emit(OP_DONE);
    p.functions[h].locals = 70000;
    Load(p);
    for (int fn : {f, g, h}) {
        PrintedText().clear();
        EXPECT_EQ(ErrorOf(fn), "Program error");
        EXPECT_NE(PrintedText().find("bad parameters or locals"), std::string::npos);
    }
}

namespace {

// Builtins take no arguments, so the function to run is handed over in a global.
int inner_function = 0;
void CallInner() {
    PR_ExecuteProgram(inner_function);
}
void TraceOn() {
    pr_current_vm->trace = 1;
}

}  // namespace

// The nested run must return to the outer function at the statement after the call, with the outer
// frame intact.
TEST_F(VmTest, ABuiltinMayRunScriptCodeAndTracingLastsUntilTheEntryReturns) {
    Program p;
    const int call_inner = p.Builtin("callinner", 1), traceon = p.Builtin("traceon", 2);
    const int counter = p.Float(0), one = p.Float(1), ten = p.Float(10);
    inner_function = p.Begin("inner");
    p.Emit(OP_MUL_F, counter, ten, counter);
    p.Emit(OP_DONE);
    const int outer = p.Begin("outer");
    p.Emit(OP_ADD_F, counter, one, counter);
    p.Emit(OP_CALL0, p.Word(call_inner));
    p.Emit(OP_ADD_F, counter, one, counter);
    // Tracing starts with the statement after this call, so SUB_F is printed and the two ADD_F
    // before it are not.
    p.Emit(OP_CALL0, p.Word(traceon));
    p.Emit(OP_SUB_F, counter, one, counter);
    p.Emit(OP_DONE);
    const builtin_t builtins[] = {nullptr, CallInner, TraceOn};
    Load(p, builtins);

    PR_ExecuteProgram(outer);
    EXPECT_EQ(test_vm.globals[counter].f, 10);  // ((0 + 1) * 10 + 1) - 1
    EXPECT_EQ(test_vm.depth, 0);
    // The flag is cleared when the outermost function returns, not by the script.
    EXPECT_EQ(test_vm.trace, 0);
    EXPECT_NE(PrintedText().find("SUB_F"), std::string::npos) << PrintedText();
    EXPECT_EQ(PrintedText().find("ADD_F"), std::string::npos) << "nothing before the builtin is traced";
}

namespace {
int slot0_calls = 0;
void CountSlot0() {
    ++slot0_calls;
}
}  // namespace

TEST_F(VmTest, ABuiltinNumberPastTheTableCallsSlotZero) {
    Program p;
    const int far = p.Builtin("far", 2000);
    const int main = p.Begin("main");
    p.Emit(OP_CALL0, p.Word(far));
    p.Emit(OP_DONE);
    // The table has one entry, so number 2000 falls outside it and is directed to slot 0.
    const builtin_t builtins[] = {CountSlot0};
    Load(p, builtins);
    PR_ExecuteProgram(main);
    EXPECT_EQ(slot0_calls, 1);
}

TEST_F(VmTest, EnteringABuiltinOrNoFunctionIsAnError) {
    Program p;
    const int builtin = p.Builtin("remove", 15);
    Load(p);
    // A builtin has no statements to enter, which is reported as a program error. Function 0 and
    // numbers past the table are turned away by PR_ExecuteProgram itself.
    EXPECT_EQ(ErrorOf(builtin), "Program error");
    EXPECT_EQ(ErrorOf(0), "PR_ExecuteProgram: NULL function");
    EXPECT_EQ(ErrorOf(5000), "PR_ExecuteProgram: NULL function");
}

TEST_F(VmTest, ProfileCountsEveryStatementOfTheRunningFunction) {
    Program p;
    const int x = p.Float(0);
    const int callee = p.Begin("callee");
    p.Emit(OP_ADD_F, x, x, x);
    p.Emit(OP_ADD_F, x, x, x);
    p.Emit(OP_RETURN, x);
    const int main = p.Begin("main");
    const int fn = p.Word(callee);
    p.Emit(OP_CALL0, fn);
    p.Emit(OP_CALL0, fn);
    p.Emit(OP_ADD_F, x, x, x);
    p.Emit(OP_DONE);
    Load(p);
    PR_ExecuteProgram(main);
    PR_ExecuteProgram(main);
    // The callee has three statements and is called twice in each of two runs: 3 * 2 * 2 = 12.
    // main has four statements and runs twice, giving 8.
    EXPECT_EQ(test_vm.functions[callee].profile, 12);
    EXPECT_EQ(test_vm.functions[main].profile, 8);
    PrintedText().clear();
    PR_PrintProfile();
    EXPECT_EQ(PrintedText(), "     12 callee\n      8 main\n");
    // Printing the profile also resets the counts, so a second report starts from zero.
    EXPECT_EQ(test_vm.functions[callee].profile, 0);
}

TEST_F(VmTest, ALoopWithoutEndIsStoppedAfter2To28Statements) {
    Program p;
    const int counter = p.Float(0), one = p.Float(1);
    const int main = p.Begin("main");
    p.Emit(OP_ADD_F, counter, one, counter);
    // The offset is stored unsigned but read as signed, so 65535 jumps back by one.
    p.Emit(OP_GOTO, static_cast<uint16_t>(-1));
    Load(p);
    EXPECT_EQ(ErrorOf(main), "Program error");
    EXPECT_NE(PrintedText().find("runaway loop error"), std::string::npos);
    // 2^28 statements run and the one after them is reported: half of them add 1, which a float counts to 2^24.
    EXPECT_EQ(test_vm.globals[counter].f, 16777216.0f);
}

// Pairs such as a comparison and its IFNOT run as one step; the counts must not notice.
TEST_F(VmTest, FusedPairsKeepTheCountsAndTheirSecondStatementsReachable) {
    Program p;
    const int i = p.Float(0), one = p.Float(1), ten = p.Float(10), tmp = p.Float(0), test = p.Float(0);
    const int loop = p.Begin("loop");
    p.Emit(OP_ADD_F, i, one, tmp);
    p.Emit(OP_STORE_F, tmp, i);
    p.Emit(OP_LT, i, ten, test);
    p.Emit(OP_IFNOT, test, 2);
    p.Emit(OP_GOTO, static_cast<uint16_t>(-4));
    p.Emit(OP_DONE);
    // A jump onto the second statement of a pair.
    const int into = p.Begin("into");
    p.Emit(OP_GOTO, 2);
    p.Emit(OP_ADD_F, one, one, tmp);
    p.Emit(OP_STORE_F, tmp, i);
    p.Emit(OP_DONE);
    Load(p);

    PR_ExecuteProgram(loop);
    EXPECT_EQ(test_vm.globals[i].f, 10);
    // The first nine passes run five statements each. The tenth runs four and jumps to DONE, which
    // makes five again, so 10 * 5 = 50 however the pairs are combined.
    EXPECT_EQ(test_vm.functions[loop].profile, 50);

    // If the ADD_F ran after all, it would put 2 in tmp and then in i.
    test_vm.globals[tmp].f = 7;
    PR_ExecuteProgram(into);
    EXPECT_EQ(test_vm.globals[i].f, 7) << "the ADD_F before the jump target did not run";
}

// The loop has three statements and 2^28 of them may run. 2^28 leaves 1 when divided by 3, so the
// one over the limit is the second of the loop, STORE_F. One statement ahead of the loop shifts
// this back by one, to ADD_F, the first half of the pair.
TEST_F(VmTest, TheRunawayErrorNamesTheStatementThatCrossedTheLimitInsideAPair) {
    const struct {
        int lead;  // statements before the loop
        const char* reported;
    } cases[] = {{0, "STORE_F"}, {1, "ADD_F"}};
    for (const auto& c : cases) {
        Program p;
        const int x = p.Float(0), one = p.Float(1), tmp = p.Float(0);
        const int main = p.Begin("main");
        for (int k = 0; k < c.lead; ++k) p.Emit(OP_STORE_F, one, x);
        p.Emit(OP_ADD_F, x, one, tmp);
        p.Emit(OP_STORE_F, tmp, x);
        p.Emit(OP_GOTO, static_cast<uint16_t>(-2));
        Load(p);
        PrintedText().clear();
        EXPECT_EQ(ErrorOf(main), "Program error");
        // The error report opens with the statement that was reached, so its name is the first
        // thing printed.
        EXPECT_EQ(PrintedText().compare(0, std::strlen(c.reported), c.reported), 0) << PrintedText();
    }
}

namespace {
void FailHere() {
    PR_RaiseError("custom failure %d", 7);
}
}  // namespace

// The report has a fixed order: the failing statement, the call stack from the innermost function
// outwards, then the message. The host error carries only the general text.
TEST_F(VmTest, AnErrorReportShowsTheStatementTheStackAndTheMessage) {
    Program p;
    p.Builtin("fail", 1);
    // Builtin has just added this global at the end, so the slot must be taken before anything
    // else is added.
    const int fail_global = static_cast<int>(p.globals.size()) - 1;  // the named global holding it
    const int x = p.Global("x", testprog::FLOAT);
    const int inner = p.Begin("inner");
    p.Emit(OP_CALL0, fail_global);
    p.Emit(OP_DONE);
    const int outer = p.Begin("outer");
    p.Emit(OP_CALL0, p.Word(inner));
    p.Emit(OP_DONE);
    const builtin_t builtins[] = {nullptr, FailHere};
    Load(p, builtins);
    test_vm.globals[x].f = 1.5f;

    PrintedText().clear();
    EXPECT_EQ(ErrorOf(outer), "Program error");
    std::string operand = std::to_string(fail_global) + "(fail)fail()";
    // The operand column is 20 characters wide, so the expected text is padded to match.
    operand.resize(20, ' ');
    EXPECT_EQ(PrintedText(), "CALL0      " + operand + " \n" +
                                 "     test.kc : inner\n"
                                 "     test.kc : outer\n"
                                 "<NO FUNCTION>\n"
                                 "custom failure 7\n");

    PrintedText().clear();
    // An operand of 0 prints nothing, so the line ends after the two x columns.
    PR_PrintInstruction({OP_ADD_F, static_cast<uint16_t>(x), static_cast<uint16_t>(x), 0});
    std::string x_text = std::to_string(x) + "(x)  1.5";
    x_text.resize(20, ' ');
    EXPECT_EQ(PrintedText(), "ADD_F      " + x_text + " " + x_text + " \n");
    PrintedText().clear();
    // The error above cleared the stack, so there is no frame left to list.
    PR_PrintCallStack();
    EXPECT_EQ(PrintedText(), "<NO STACK>\n");
}
