// Expression trees to statements. Every intermediate result goes to a temporary of the function's frame, so
// that a function that calls itself keeps its own; temporaries are reused from one statement to the next.
#include <bit>

#include "kit/script_compiler_state.h"

namespace kit::script {

namespace {

// The opcode of one operation for each kind of value, in the order of Kind; 0 where the kind has none.
struct PerKind {
    // Indexed by the value of Kind, so the entries must keep its order; a kind added in the middle
    // would shift the opcodes after it.
    uint16_t op[8];
    uint16_t For(Kind k) const { return op[k]; }
};

//                              void  float        vector       string       entity        int          field func
constexpr PerKind kStore = {{0, kOpStoreF, kOpStoreV, kOpStoreS, kOpStoreEnt, kOpStoreF, kOpStoreFld, kOpStoreFnc}};
// An int is one word with no opcodes of its own here, so the float store and load move it.
constexpr PerKind kStoreP = {
    {0, kOpStorePF, kOpStorePV, kOpStorePS, kOpStorePEnt, kOpStorePF, kOpStorePFld, kOpStorePFnc}};
constexpr PerKind kLoad = {
    {0, kOpIndirectF, kOpIndirectV, kOpIndirectS, kOpIndirectEnt, kOpIndirectF, kOpIndirectFld, kOpIndirectFnc}};
// Ints and field references borrow the entity opcodes for tests and comparisons.
constexpr PerKind kNot = {{0, kOpNotF, kOpNotV, kOpNotS, kOpNotEnt, kOpNotEnt, kOpNotEnt, kOpNotFnc}};
constexpr PerKind kEq = {{0, kOpEqF, kOpEqV, kOpEqS, kOpEqE, kOpEqE, kOpEqE, kOpEqFnc}};
constexpr PerKind kNe = {{0, kOpNeF, kOpNeV, kOpNeS, kOpNeE, kOpNeE, kOpNeE, kOpNeFnc}};

// A call or an assignment at any depth makes an expression impure: e.armor is pure, f(e).armor is
// not. Logical relies on this before it computes a right side that the left might have skipped.
bool Pure(const Expr& e) {
    if (e.shape == Expr::kCall || e.shape == Expr::kAssign) return false;
    for (const auto& kid : e.kids)
        if (!Pure(*kid)) return false;
    return true;
}

// Gives the bits a float is stored as: 1 becomes 0x3F800000.
uint32_t FloatWord(double number) {
    return std::bit_cast<uint32_t>(static_cast<float>(number));
}

}  // namespace

// The returned index is what PatchJump takes once a jump's target is known.
int Compiler::Emit(uint16_t op, int a, int b, int c) {
    frame->code.push_back({op, a, b, c});
    return Here() - 1;
}

// Offsets count from the jump itself: one at index 10 that must reach 14 gets 4. A goto keeps its
// offset in the first operand; a conditional jump has the tested value there and keeps it in the
// second.
void Compiler::PatchJump(int at, int target) {
    Pending& p = frame->code[at];
    int offset = target - at;
    if (offset < -32768 || offset > 32767) throw ScriptError(Line(), "the function is too long for its jumps");
    if (p.op == kOpGoto) {
        p.a = offset;
    } else {
        p.b = offset;
    }
}

// Reuses a released temporary of the same size or grows the frame: at size 5, a new vector gets
// kLocalBase + 5 and the size becomes 8. The slot stays reserved until ReleaseTemps, so results
// within one statement cannot overwrite each other.
int Compiler::Temp(TypeId type) {
    int size = SlotsOf(type);
    std::vector<int>& free = size == 3 ? frame->free3 : frame->free1;
    int operand;
    if (!free.empty()) {
        operand = free.back();
        free.pop_back();
    } else {
        operand = kLocalBase + frame->size;
        frame->size += size;
    }
    // The sign tells ReleaseTemps the size: vectors go in negated. This works because operands
    // start at kLocalBase and so are above zero.
    frame->live.push_back(size == 3 ? -operand : operand);
    return operand;
}

// Call this when no Value of the finished statement is needed any more, since the next Temp may
// hand out the same slots.
void Compiler::ReleaseTemps() {
    if (!frame) return;
    for (int t : frame->live) {
        if (t < 0) {
            frame->free3.push_back(-t);
        } else {
            frame->free1.push_back(t);
        }
    }
    frame->live.clear();
}

void Compiler::Store(const Value& source, int dest, TypeId type) {
    Emit(kStore.For(Info(type).kind), source.slot, dest);
}

// Loads an entity's field into a temporary; other values come back unchanged, so a second call
// emits nothing. The loaded copy is not assignable, so an assignment must keep the Value it had
// before.
Value Compiler::Rvalue(const Value& v) {
    if (!v.field) return v;
    Value loaded{v.type, Temp(v.type)};
    Emit(kLoad.For(Info(v.type).kind), v.slot, v.field_operand, loaded.slot);
    return loaded;
}

// A Value of the wanted type passes through as it is, even an unloaded field, so callers apply
// Rvalue first.
Value Compiler::Convert(const Value& v, TypeId want, int line, std::string_view what) {
    if (v.type == want) return v;
    Kind k = Info(want).kind;
    // Folded zeros count too: 1 - 1 may stand for no entity.
    if (v.numeric && v.number == 0 && k != kFloat && k != kVector && k != kVoid)
        return {want, Constant(want, {0, 0, 0})};
    // An int's word is the integer itself: 3 is stored as 3, not as the bits of 3.0, and 2.5 is
    // refused.
    if (v.numeric && k == kInt && IsInt32(v.number))
        return {want, Constant(want, {static_cast<uint32_t>(static_cast<int32_t>(v.number)), 0, 0})};
    throw ScriptError(line, std::string(what) + " is " + TypeName(v.type) + ", not " + TypeName(want));
}

// Returns the converted source, so a = b = c passes the value on without reading b back.
Value Compiler::Assign(const Value& target, const Value& source, int line) {
    if (!target.assignable) throw ScriptError(line, "this cannot be assigned to");
    Value value = Convert(Rvalue(source), target.type, line, "the assigned value");
    if (target.field) {
        // A field is written through a pointer made from the entity and the field reference. The
        // value is already computed, so no call comes between making the pointer and using it.
        int pointer = Temp(Basic(kInt));
        Emit(kOpAddress, target.slot, target.field_operand, pointer);
        Emit(kStoreP.For(Info(target.type).kind), value.slot, pointer);
    } else {
        Store(value, target.slot, target.type);
    }
    return value;
}

Value Compiler::NameValue(const Expr& e) {
    const Symbol* s = Find(e.name);
    if (!s) throw ScriptError(e.line, "unknown name '" + e.name + "'");
    switch (s->role) {
        case Symbol::kGlobal:
        case Symbol::kLocal: {
            Value v{s->type, s->slot};
            v.assignable = true;
            return v;
        }
        case Symbol::kConst: {
            Value v{s->type, s->slot};
            v.numeric = s->value.numeric;
            v.number = s->value.number;
            return v;
        }
        case Symbol::kField: {
            // The symbol's type is what the field holds, so the bare name of a float field becomes
            // a constant of type field-of-float, whose word is the field's slot.
            TypeId type = Type({kField, s->type});
            Value v{type, Constant(type, {static_cast<uint32_t>(s->slot), 0, 0})};
            return v;
        }
        case Symbol::kFunction: UseFunction(s->function, e.line); return {s->type, s->slot};
    }
    return {};
}

Value Compiler::Member(const Expr& e) {
    Value base = Gen(*e.kids[0]);
    Kind kind = Info(base.type).kind;
    if (kind == kVector && e.name.size() == 1 && e.name[0] >= 'x' && e.name[0] <= 'z') {
        int k = e.name[0] - 'x';
        Value part{Basic(kFloat)};
        if (base.field) {
            // A field held in a variable is known by number only at run time, so the slot of its y
            // or z cannot be worked out here.
            if (base.field_slot < 0)
                throw ScriptError(e.line, "a part of a vector cannot be named through a field reference");
            part.field = true;
            part.slot = base.slot;
            // The parts of a vector field are float fields in consecutive slots: z of the field at
            // slot 40 is field 42, on the same entity.
            part.field_slot = base.field_slot + k;
            part.field_operand = Constant(Type({kField, part.type}), {static_cast<uint32_t>(part.field_slot), 0, 0});
            part.assignable = true;
        } else {
            // The part shares the vector's storage, so assigning to v.y writes the middle slot of
            // v.
            part.slot = base.slot + k;
            part.assignable = base.assignable;
        }
        return part;
    }
    if (kind != kEntity)
        throw ScriptError(e.line, "'." + e.name + "' needs an entity or a vector, not " + TypeName(base.type));
    Value entity = Rvalue(base);
    // A variable that holds a field reference is used as one; any other variable leaves the name to the fields.
    const Symbol* s = Find(e.name);
    // The role is tested first because a field symbol's type is that of its contents. A local
    // float named armor thus does not hide the field in e.armor.
    if (s && !(s->role == Symbol::kField || Info(s->type).kind == kField)) {
        auto global = globals.find(e.name);
        s = global == globals.end() ? nullptr : &global->second;
    }
    Value v;
    if (s && s->role == Symbol::kField) {
        v.type = s->type;
        v.field_slot = s->slot;
        v.field_operand = Constant(Type({kField, s->type}), {static_cast<uint32_t>(s->slot), 0, 0});
    } else if (s && (s->role == Symbol::kGlobal || s->role == Symbol::kLocal) && Info(s->type).kind == kField) {
        v.type = Info(s->type).target;
        // The variable's own slot is the operand, so the field number is read when the statement
        // runs; field_slot stays -1.
        v.field_operand = s->slot;
    } else {
        throw ScriptError(e.line, "'" + e.name + "' is not a field");
    }
    v.field = true;
    v.slot = entity.slot;
    v.assignable = true;
    return v;
}

Value Compiler::Call(const Expr& e) {
    Value callee = Rvalue(Gen(*e.kids[0]));
    const TypeInfo& f = Info(callee.type);
    std::string name = e.kids[0]->shape == Expr::kName ? "'" + e.kids[0]->name + "'" : "the function";
    if (f.kind != kFunc) throw ScriptError(e.line, name + " is not a function");
    const size_t count = e.kids.size() - 1;
    if (count > kMaxParms) throw ScriptError(e.line, "a call passes at most 8 arguments");
    if (count < f.params.size() || (count > f.params.size() && !f.varargs))
        throw ScriptError(e.line, name + " takes " + std::to_string(f.params.size()) + (f.varargs ? " or more" : "") +
                                      " arguments, not " + std::to_string(count));
    // All arguments are computed before any is stored, since computing one may call another function.
    std::vector<Value> args;
    // Copied because generating the arguments may add types, and a growing `types` vector would
    // leave the reference f dangling.
    const TypeId returns = f.target;
    const std::vector<TypeId> params = f.params;
    for (size_t i = 0; i < count; ++i) {
        Value v = Rvalue(Gen(*e.kids[i + 1]));
        // Extra arguments of a varargs function keep their own types, which also choose the store
        // opcode below.
        if (i < params.size()) v = Convert(v, params[i], e.kids[i + 1]->line, "argument " + std::to_string(i + 1));
        args.push_back(v);
    }
    // Parameters lie at a fixed stride, so a vector in the first does not move the second.
    for (size_t i = 0; i < count; ++i)
        Store(args[i], kGlobalParm0 + kGlobalParmStride * static_cast<int>(i), args[i].type);
    Emit(static_cast<uint16_t>(kOpCall0 + count), callee.slot);
    if (Info(returns).kind == kVoid) return {returns};
    // The result leaves the shared return slot at once, since the next call would overwrite it:
    // f(1) + f(2) needs both.
    Value result{returns, Temp(returns)};
    Store({returns, kGlobalReturn}, result.slot, returns);
    return result;
}

// A jump taken when the value's truth is `when`. Texts and vectors are tested by their NOT, since the jumps
// only look at the first word.
int Compiler::BranchOn(const Value& v, bool when) {
    Kind k = Info(v.type).kind;
    if (k == kVoid) throw ScriptError(Line(), "a void value has no truth");
    if (k == kString || k == kVector) {
        // A vector such as (0, 0, 5) is true though its first word is zero. The temporary holds
        // the opposite of the truth, so the jump is swapped as well.
        int negated = Temp(Basic(kFloat));
        Emit(kNot.For(k), v.slot, 0, negated);
        return Emit(when ? kOpIfNot : kOpIf, negated);
    }
    return Emit(when ? kOpIf : kOpIfNot, v.slot);
}

// The jump comes back with no target; the caller must pass its index to PatchJump.
int Compiler::BranchIf(const Expr& e, bool when) {
    return BranchOn(Rvalue(Gen(e)), when);
}

Value Compiler::Logical(const Expr& e) {
    const bool is_and = e.name == "&&";
    Value left = Rvalue(Gen(*e.kids[0]));
    Value right;
    bool right_done = false;
    // A right side without effects may be computed either way, and then one opcode does the work.
    if (Pure(*e.kids[1])) {
        right = Rvalue(Gen(*e.kids[1]));
        right_done = true;
        // Other types go on to the jumps below, and right_done keeps the right side from being
        // generated twice.
        if (Info(left.type).kind == kFloat && Info(right.type).kind == kFloat) {
            Value r{Basic(kFloat), Temp(Basic(kFloat))};
            Emit(is_and ? kOpAnd : kOpOr, left.slot, right.slot, r.slot);
            return r;
        }
    }
    Value r{Basic(kFloat), Temp(Basic(kFloat))};
    // The result is preset to what an early jump should leave. For &&: r = 0, jump out if left is
    // false, jump out if right is false, then r = 1. For || the values and the jump sense are
    // reversed.
    Store({Basic(kFloat), FloatConstant(is_and ? 0 : 1)}, r.slot, r.type);
    int first = BranchOn(left, !is_and);
    // Generated after the first jump, so that the jump passes over its calls and assignments.
    if (!right_done) right = Rvalue(Gen(*e.kids[1]));
    int second = BranchOn(right, !is_and);
    Store({Basic(kFloat), FloatConstant(is_and ? 1 : 0)}, r.slot, r.type);
    PatchJump(first, Here());
    PatchJump(second, Here());
    return r;
}

Value Compiler::Binary(const std::string& op, const Value& l_in, const Value& r_in, int line) {
    Value l = l_in, r = r_in;
    // A literal 0 stands for the empty value of the other side's type.
    auto zero_for = [&](const Value& number, const Value& other) {
        // This picks any number, not just 0; Convert then refuses the ones that do not fit, such
        // as 5 against an entity.
        Kind k = Info(other.type).kind;
        return number.numeric && number.type != other.type && k != kFloat && k != kVector;
    };
    if (zero_for(r, l)) r = Convert(r, l.type, line, "the right side");
    if (zero_for(l, r)) l = Convert(l, r.type, line, "the left side");
    Kind lk = Info(l.type).kind, rk = Info(r.type).kind;
    TypeId f = Basic(kFloat), v = Basic(kVector);
    // The tests leave + - * / & |, which fold without a statement. The result is numeric again, so
    // 2 * 3 + 1 becomes the single constant 7. Comparisons of constants are emitted like any
    // others.
    if (l.numeric && r.numeric && op != "==" && op != "!=" && op.size() == 1 && op != "<" && op != ">") {
        float n = FoldNumbers(op[0], static_cast<float>(l.number), static_cast<float>(r.number));
        Value folded{f, FloatConstant(n)};
        folded.numeric = true;
        folded.number = n;
        return folded;
    }
    uint16_t opcode = 0;
    TypeId result = f;
    if (op == "==" || op == "!=") {
        if (l.type != r.type || lk == kVoid)
            throw ScriptError(line, "cannot compare " + TypeName(l.type) + " with " + TypeName(r.type));
        opcode = (op == "==" ? kEq : kNe).For(lk);
    } else if (lk == kFloat && rk == kFloat) {
        static const std::pair<std::string_view, uint16_t> kFloatOps[] = {
            {"+", kOpAddF}, {"-", kOpSubF}, {"*", kOpMulF}, {"/", kOpDiv},    {"<", kOpLt},
            {"<=", kOpLe},  {">", kOpGt},   {">=", kOpGe},  {"&", kOpBitAnd}, {"|", kOpBitOr},
        };
        for (const auto& [name, code] : kFloatOps)
            if (name == op) opcode = code;
    } else if (lk == kVector && rk == kVector) {
        if (op == "+") opcode = kOpAddV, result = v;
        if (op == "-") opcode = kOpSubV, result = v;
        // `result` stays float here: a vector times a vector gives one number.
        if (op == "*") opcode = kOpMulV;
    } else if (lk == kFloat && rk == kVector && op == "*") {
        opcode = kOpMulFV, result = v;
    } else if (lk == kVector && rk == kFloat && (op == "*" || op == "/")) {
        result = v;
        opcode = kOpMulVF;
        // Division multiplies by the inverse: v / 4 becomes v * 0.25. With a divisor such as 3 the
        // inverse is rounded first, so the last digits may differ from dividing each part.
        if (op == "/") {
            int inverse = Temp(f);
            Emit(kOpDiv, FloatConstant(1), r.slot, inverse);
            r.slot = inverse;
        }
    }
    if (opcode == 0)
        throw ScriptError(line, "'" + op + "' does not take " + TypeName(l.type) + " and " + TypeName(r.type));
    Value out{result, Temp(result)};
    Emit(opcode, l.slot, r.slot, out.slot);
    return out;
}

// vec(x, y, z): a constant when all three parts are, else built part by part in a temporary.
Value Compiler::VectorValue(const Expr& e) {
    Value parts[3];
    bool constant = true;
    for (int i = 0; i < 3; ++i) {
        parts[i] = Convert(Rvalue(Gen(*e.kids[i])), Basic(kFloat), e.kids[i]->line, "a part of a vector");
        constant = constant && parts[i].numeric;
    }
    if (constant)
        return {Basic(kVector), Constant(Basic(kVector), {FloatWord(parts[0].number), FloatWord(parts[1].number),
                                                          FloatWord(parts[2].number)})};
    Value v{Basic(kVector), Temp(Basic(kVector))};
    for (int i = 0; i < 3; ++i) Store(parts[i], v.slot + i, Basic(kFloat));
    return v;
}

Value Compiler::Unary(const Expr& e) {
    Value x = Rvalue(Gen(*e.kids[0]));
    Kind k = Info(x.type).kind;
    if (e.name == "!") {
        if (k == kVoid) throw ScriptError(e.line, "'!' does not take void");
        Value r{Basic(kFloat), Temp(Basic(kFloat))};
        Emit(kNot.For(k), x.slot, 0, r.slot);
        return r;
    }
    if (x.numeric) {
        // The negated constant stays numeric, so -5 can fold further and -0 still passes for an
        // empty value.
        Value r{x.type, FloatConstant(-x.number)};
        r.numeric = true;
        r.number = -x.number;
        return r;
    }
    if (k == kFloat) {
        Value r{x.type, Temp(x.type)};
        Emit(kOpSubF, FloatConstant(0), x.slot, r.slot);
        return r;
    }
    if (k == kVector) {
        Value r{x.type, Temp(x.type)};
        Emit(kOpSubV, Constant(x.type, {0, 0, 0}), x.slot, r.slot);
        return r;
    }
    throw ScriptError(e.line, "'-' does not take " + TypeName(x.type));
}

Value Compiler::Gen(const Expr& e) {
    if (!frame) throw ScriptError(e.line, "code outside a function");
    switch (e.shape) {
        case Expr::kNumber: {
            Value v{Basic(kFloat), FloatConstant(e.number)};
            v.numeric = true;
            // Rounded to single precision so that folding starts from a value a float can hold:
            // 16777217 becomes 16777216.
            v.number = static_cast<float>(e.number);
            return v;
        }
        case Expr::kText: return {Basic(kString), Constant(Basic(kString), {static_cast<uint32_t>(String(e.name))})};
        case Expr::kVec: return VectorValue(e);
        case Expr::kName: return NameValue(e);
        case Expr::kMember: return Member(e);
        case Expr::kCall: return Call(e);
        case Expr::kUnary: return Unary(e);
        case Expr::kBinary:
            if (e.name == "&&" || e.name == "||") return Logical(e);
            {
                // The left side is loaded before the right is generated, so in e.armor + hit(e)
                // the sum uses the armor from before the call.
                Value l = Rvalue(Gen(*e.kids[0]));
                Value r = Rvalue(Gen(*e.kids[1]));
                return Binary(e.name, l, r, e.line);
            }
        case Expr::kAssign: {
            // The target is generated once and used for both the read and the write, so f().armor
            // += 2 calls f once. The operator is the first character of "+=".
            Value target = Gen(*e.kids[0]);
            if (e.name == "=") return Assign(target, Gen(*e.kids[1]), e.line);
            Value current = Rvalue(target);
            Value change = Rvalue(Gen(*e.kids[1]));
            return Assign(target, Binary(e.name.substr(0, 1), current, change, e.line), e.line);
        }
    }
    return {};
}

}  // namespace kit::script
