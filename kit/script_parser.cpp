// Declarations and statements of the script language, read by recursive descent. Statements are emitted as
// they are read; expressions are read whole into trees first.
#include <algorithm>
#include <bit>

#include "kit/script_compiler_state.h"

namespace kit::script {

namespace {

// A word the parser matches as syntax needs an entry here, since ExpectName refuses only listed
// words and would otherwise accept it as a name.
constexpr std::string_view kKeywords[] = {
    "var",      "nosave", "const",   "field", "func",  "builtin", "if",     "else",   "while", "break",
    "continue", "return", "animate", "vec",   "float", "vector",  "string", "entity", "int",   "void",
};

bool IsKeyword(std::string_view word) {
    return std::find(std::begin(kKeywords), std::end(kKeywords), word) != std::end(kKeywords);
}

}  // namespace

// Looking past the end yields the last token, the kTokEnd that closes the list, so callers need no
// bounds check. The list must not be empty, or size() - 1 would wrap around.
const ScriptToken& Compiler::Peek(size_t ahead) const {
    return tokens[std::min(pos + ahead, tokens.size() - 1)];
}

// Returns the current token and steps on, except at the last one, where pos stays put and the end
// token is returned again.
const ScriptToken& Compiler::Next() {
    const ScriptToken& t = tokens[pos];
    if (pos + 1 < tokens.size()) ++pos;
    return t;
}

// Consumes the token only on a match. The kind is compared as well as the text, so a quoted "if"
// in a script is not taken for the keyword.
bool Compiler::Accept(std::string_view word) {
    const ScriptToken& t = Peek();
    if ((t.kind == kTokPunct || t.kind == kTokName) && t.text == word) {
        Next();
        return true;
    }
    return false;
}

const ScriptToken& Compiler::Expect(std::string_view word) {
    if (!Accept(word)) {
        const ScriptToken& t = Peek();
        throw ScriptError(t.line, "expected '" + std::string(word) + "' but found " +
                                      (t.kind == kTokEnd ? std::string("the end of the file") : "'" + t.text + "'"));
    }
    // Accept matches only names and punctuation, so it was not the end token that matched: pos has
    // moved, and the word just read lies directly behind it.
    return tokens[pos - 1];
}

std::string Compiler::ExpectName(std::string_view what) {
    const ScriptToken& t = Peek();
    if (t.kind != kTokName || IsKeyword(t.text))
        throw ScriptError(t.line, "expected " + std::string(what) + " but found " +
                                      (t.kind == kTokEnd ? std::string("the end of the file") : "'" + t.text + "'"));
    return Next().text;
}

// No '@' means no placement, which is different from slot 0. The upper bound is 65535 because
// slots are stored as uint16_t in the definitions.
std::optional<int> Compiler::ParsePlacement() {
    if (!Accept("@")) return std::nullopt;
    const ScriptToken& t = Next();
    if (t.kind != kTokNumber || !t.integer || t.number < 0 || t.number > 65535)
        throw ScriptError(t.line, "expected a slot number after '@'");
    return static_cast<int>(t.number);
}

// Types nest by recursion: "field vector" reads "field", then calls itself for the target. The
// first token is kept in t so that an error gives the line where the type began.
TypeId Compiler::ParseType() {
    const ScriptToken& t = Peek();
    static const std::pair<std::string_view, Kind> kBasic[] = {
        {"float", kFloat},   {"vector", kVector}, {"string", kString},
        {"entity", kEntity}, {"int", kInt},       {"void", kVoid},
    };
    for (const auto& [name, kind] : kBasic)
        if (Accept(name)) return Basic(kind);
    if (Accept("field")) {
        TypeId target = ParseType();
        if (Info(target).kind == kVoid) throw ScriptError(t.line, "a field cannot hold void");
        return Type({kField, target});
    }
    // The inner ParseType runs before the call and consumes the return type, so ParseFunctionType
    // starts at the opening bracket.
    if (Accept("func")) return ParseFunctionType(ParseType(), nullptr);
    throw ScriptError(t.line, "expected a type but found '" + t.text + "'");
}

// "(type name, type name, ...)" after the return type; names are optional and collected when asked for.
TypeId Compiler::ParseFunctionType(TypeId returns, std::vector<std::string>* names) {
    TypeInfo info{kFunc, returns};
    Expect("(");
    if (!Accept(")")) {
        do {
            // Leaving the loop here makes "..." the last entry, because only the closing bracket
            // may follow it.
            if (Accept("...")) {
                info.varargs = true;
                break;
            }
            TypeId param = ParseType();
            if (Info(param).kind == kVoid) throw ScriptError(Line(), "a parameter cannot be void");
            info.params.push_back(param);
            // An unnamed parameter adds an empty string, which keeps names in step with
            // info.params. ParseFunction relies on that when it pairs them by index.
            std::string name;
            if (Peek().kind == kTokName && !IsKeyword(Peek().text)) name = Next().text;
            if (names) names->push_back(name);
        } while (Accept(","));
        Expect(")");
    }
    if (info.params.size() > kMaxParms) throw ScriptError(Line(), "more than 8 parameters");
    // The names are not part of info, so two declarations that differ only in parameter names
    // describe the same type.
    return Type(info);
}

void Compiler::ParseFile() {
    while (Peek().kind != kTokEnd) ParseDeclaration();
}

void Compiler::ParseDeclaration() {
    const ScriptToken& t = Peek();
    if (Accept("var")) {
        ParseVar(true);
    } else if (Accept("nosave")) {
        Expect("var");
        ParseVar(false);
    } else if (Accept("const")) {
        ParseConst();
    } else if (Accept("field")) {
        ParseField();
    } else if (Accept("func")) {
        ParseFunction();
    } else if (Accept("builtin")) {
        ParseBuiltin();
    } else {
        throw ScriptError(t.line, "expected a declaration but found '" + t.text + "'");
    }
}

// One type serves the whole comma list, while each name gets its own slot, placement and initial
// value. Without '@' the slot comes from AllocGlobal.
void Compiler::ParseVar(bool saved) {
    TypeId type = ParseType();
    if (Info(type).kind == kVoid) throw ScriptError(Line(), "a variable cannot be void");
    do {
        int line = Line();
        std::string name = ExpectName("a variable name");
        std::optional<int> at = ParsePlacement();
        int slot = at ? PlaceGlobal(*at, SlotsOf(type), line) : AllocGlobal(SlotsOf(type));
        Declare(name, {Symbol::kGlobal, type, slot, line, file}, line);
        uint16_t def_type = ValueTypeOf(type);
        // A vector's own definition goes without the save flag, and its parts carry it instead.
        // For a saved vector "spot" in slot 40, late_defs receives spot_x at 40, spot_y at 41 and
        // spot_z at 42.
        if (saved && Info(type).kind != kVector) def_type |= kDefSaveGlobal;
        image.globaldefs.push_back({def_type, static_cast<uint16_t>(slot), String(name)});
        // Saved games hold floats, not vectors, so a saved vector is saved as its three parts.
        if (saved && Info(type).kind == kVector)
            for (int i = 0; i < 3; ++i)
                late_defs.push_back({static_cast<uint16_t>(kTypeFloat | kDefSaveGlobal),
                                     static_cast<uint16_t>(slot + i), String(name + "_" + "xyz"[i])});
        // The value is worked out now and written straight into the image, so no statement is
        // emitted and the expression must be constant. A vector in slot 100 fills words 100 to
        // 102.
        if (Accept("=")) {
            ConstValue value = EvalConst(*ParseExpr(), type);
            for (int i = 0; i < SlotsOf(type); ++i) image.globals[slot + i] = value.words[i];
        }
    } while (Accept(","));
    Expect(";");
}

void Compiler::ParseConst() {
    std::optional<TypeId> type;
    // The type is optional, and the second token decides. In "const A = 1" it is '=', so A is the
    // name; in "const float A = 1" it is A, so a type comes first.
    if (Peek(1).kind != kTokPunct || Peek(1).text != "=") type = ParseType();
    int line = Line();
    std::string name = ExpectName("a constant name");
    Expect("=");
    // Without a written type, -1 is passed and the constant takes whatever type EvalConst reports.
    // The slot count below therefore uses value.type, not type.
    ConstValue value = EvalConst(*ParseExpr(), type.value_or(-1));
    Expect(";");
    int slot = AllocGlobal(SlotsOf(value.type));
    for (int i = 0; i < SlotsOf(value.type); ++i) image.globals[slot + i] = value.words[i];
    Symbol symbol{Symbol::kConst, value.type, slot, line, file};
    symbol.value = value;
    // Declared only after its expression has been evaluated, so a constant cannot be defined in
    // terms of itself.
    Declare(name, symbol, line);
    image.globaldefs.push_back({ValueTypeOf(value.type), static_cast<uint16_t>(slot), String(name)});
}

void Compiler::ParseField() {
    TypeId type = ParseType();
    if (Info(type).kind == kVoid) throw ScriptError(Line(), "a field cannot be void");
    do {
        int line = Line();
        std::string name = ExpectName("a field name");
        std::optional<int> at = ParsePlacement();
        // A placed field leaves next_field alone, so later unplaced fields carry on from where
        // they were. used_fields records the highest end reached: a vector at 100 raises it to at
        // least 103.
        int slot = at ? *at : next_field;
        if (!at) next_field += SlotsOf(type);
        used_fields = std::max(used_fields, slot + SlotsOf(type));
        // Field offsets are stored as uint16_t below, so the total must stay within that range.
        if (used_fields > 65535) throw ScriptError(line, "too many fields");
        Declare(name, {Symbol::kField, type, slot, line, file}, line);
        image.fielddefs.push_back({ValueTypeOf(type), static_cast<uint16_t>(slot), String(name)});
    } while (Accept(","));
    Expect(";");
}

// A builtin has a function record but no statements. Its number is optional and stays 0 when left
// out.
void Compiler::ParseBuiltin() {
    int line = Line();
    TypeId returns = ParseType();
    std::string name = ExpectName("a builtin name");
    TypeId type = ParseFunctionType(returns, nullptr);
    int number = 0;
    if (Accept("=")) {
        const ScriptToken& t = Next();
        // The upper limit keeps the number within a 32-bit int, so that it can be negated below.
        if (t.kind != kTokNumber || !t.integer || t.number < 1 || t.number > 0x7fffffff)
            throw ScriptError(t.line, "expected a builtin number after '='");
        number = static_cast<int>(t.number);
    }
    Expect(";");
    FunctionInfo info{name, type, AllocGlobal(1)};
    info.builtin = info.defined = true;
    // Two lists are indexed here: info.number points into image.functions, while the symbol holds
    // the position in functions. Both are read before the matching push_back, when size() is still
    // the new entry's index.
    info.number = static_cast<int>(image.functions.size());
    ProgsFunction record;
    // The sign tells a builtin from a statement position: "= 7" is stored as -7.
    record.first_statement = -number;
    record.name = String(name);
    record.file = String(file);
    const TypeInfo& ti = Info(type);
    record.numparms = static_cast<int32_t>(ti.params.size());
    // Sizes are counted in slots, so the parameters (vector, float) give 3 and 1.
    for (size_t i = 0; i < ti.params.size(); ++i) record.parm_size[i] = static_cast<uint8_t>(SlotsOf(ti.params[i]));
    image.functions.push_back(record);
    Symbol symbol{Symbol::kFunction, type, info.global_slot, line, file, static_cast<int>(functions.size())};
    Declare(name, symbol, line);
    image.globaldefs.push_back({kTypeFunction, static_cast<uint16_t>(info.global_slot), String(name)});
    functions.push_back(info);
}

// Handles both a declaration ending in ';' and a full definition. A function may be declared
// repeatedly, but it gets one entry, one slot and at most one body.
void Compiler::ParseFunction() {
    int line = Line();
    TypeId returns = ParseType();
    std::string name = ExpectName("a function name");
    std::vector<std::string> names;
    TypeId type = ParseFunctionType(returns, &names);
    std::optional<int> at = ParsePlacement();

    int index;
    // A repeated declaration reuses the earlier entry. Its type must match, and a placement, if
    // given, must name the slot already held.
    if (const Symbol* existing = Find(name); existing && existing->role == Symbol::kFunction) {
        index = existing->function;
        if (existing->type != type)
            throw ScriptError(line, "'" + name + "' was declared as " + TypeName(existing->type) + " at " +
                                        existing->file + ":" + std::to_string(existing->line));
        if (at && *at != functions[index].global_slot)
            throw ScriptError(line, "'" + name + "' was declared in another slot");
    } else {
        index = static_cast<int>(functions.size());
        functions.push_back({name, type, at ? PlaceGlobal(*at, 1, line) : AllocGlobal(1)});
        Declare(name, {Symbol::kFunction, type, functions[index].global_slot, line, file, index}, line);
        image.globaldefs.push_back({kTypeFunction, static_cast<uint16_t>(functions[index].global_slot), String(name)});
    }
    // A declaration without a body stops here, before UseFunction is asked for a record number.
    if (Accept(";")) return;
    if (functions[index].builtin || functions[index].defined)
        throw ScriptError(line, "function '" + name + "' already has a body");
    if (Peek().text != "{") throw ScriptError(Line(), "expected '{' or ';' after the function's parameters");
    // Checked only now because a bare declaration may leave its parameters unnamed.
    for (const std::string& n : names)
        if (n.empty()) throw ScriptError(line, "every parameter of a function with a body needs a name");
    if (Info(type).varargs) throw ScriptError(line, "only builtins take '...'");

    int number = UseFunction(index, line);
    functions[index].defined = true;
    Frame f;
    f.function = index;
    f.returns = returns;
    f.scopes.emplace_back();
    const TypeInfo& ti = Info(type);
    // This reference is last used before ParseBlock. Keep it that way, since a push_back on
    // image.functions can move the records.
    ProgsFunction& record = image.functions[number];
    record.numparms = static_cast<int32_t>(ti.params.size());
    for (size_t i = 0; i < ti.params.size(); ++i) {
        int size = SlotsOf(ti.params[i]);
        record.parm_size[i] = static_cast<uint8_t>(size);
        // Parameters take the first local operands in order. For (vector a, float b), a starts at
        // kLocalBase and b at kLocalBase + 3.
        if (!f.scopes.back()
                 .emplace(names[i], Symbol{Symbol::kLocal, ti.params[i], kLocalBase + f.size, line, file})
                 .second)
            throw ScriptError(line, "two parameters are named '" + names[i] + "'");
        f.size += size;
    }
    frame = &f;
    // The block opens a scope of its own inside the parameters' scope, so a local with a
    // parameter's name is not reported as a duplicate.
    ParseBlock();
    // Emitted even after a final return, so that a body whose control reaches the closing brace
    // still ends.
    Emit(kOpDone);
    // frame points at the local f, so it is cleared before f goes away. PlaceFunction gets f
    // directly, now that its size is final.
    frame = nullptr;

    PlaceFunction(f, number, name, line);
}

// Closing a block drops its names but does not lower frame->size. Variables of two blocks that
// follow each other therefore occupy different operands.
void Compiler::ParseBlock() {
    Expect("{");
    frame->scopes.emplace_back();
    while (!Accept("}")) {
        // Tested here so that the message names the unclosed block. ParseStatement would only
        // report that a value was expected.
        if (Peek().kind == kTokEnd) throw ScriptError(Line(), "block without a closing '}'");
        ParseStatement();
    }
    frame->scopes.pop_back();
}

void Compiler::ParseStatement() {
    int line = Line();
    if (Peek().text == "{" && Peek().kind == kTokPunct) {
        ParseBlock();
    } else if (Accept("var")) {
        ParseLocalVar();
    } else if (Accept("if")) {
        ParseIf();
    } else if (Accept("while")) {
        ParseWhile();
    } else if (Accept("return")) {
        ParseReturn();
    } else if (Accept("break") || Accept("continue")) {
        // Accept has consumed the word, so it is read back from the previous token. This must
        // happen before Expect moves pos again.
        bool is_break = tokens[pos - 1].text == "break";
        if (frame->loops.empty())
            throw ScriptError(line, std::string(is_break ? "break" : "continue") + " outside a loop");
        Expect(";");
        if (is_break) {
            // The end of the loop is not known yet, so the jump is noted and ParseWhile fills in
            // its target. A continue can be patched at once, because the start of the loop is
            // known.
            frame->loops.back().breaks.push_back(Emit(kOpGoto));
        } else {
            PatchJump(Emit(kOpGoto), frame->loops.back().start);
        }
    } else if (Accept("animate")) {
        Expect("(");
        auto frame_number = ParseExpr();
        Expect(",");
        auto next = ParseExpr();
        Expect(")");
        Expect(";");
        // Both operands may sit in temporaries, which is why ReleaseTemps waits until kOpState has
        // been emitted.
        Value f = Convert(Rvalue(Gen(*frame_number)), Basic(kFloat), line, "a frame number");
        Value n = Rvalue(Gen(*next));
        if (Info(n.type).kind != kFunc) throw ScriptError(line, "animate needs a function to think next");
        Emit(kOpState, f.slot, n.slot);
        ReleaseTemps();
    } else if (Accept(";")) {
    } else {
        auto e = ParseExpr();
        Expect(";");
        // The value is dropped; the statement counts only for what it does, such as an assignment
        // or a call.
        Gen(*e);
        ReleaseTemps();
    }
}

// Locals get consecutive operands, and frame->size grows with each one. Only the innermost scope
// is checked for duplicates, so an inner block may reuse an outer name.
void Compiler::ParseLocalVar() {
    TypeId type = ParseType();
    if (Info(type).kind == kVoid) throw ScriptError(Line(), "a variable cannot be void");
    do {
        int line = Line();
        std::string name = ExpectName("a variable name");
        int operand = kLocalBase + frame->size;
        frame->size += SlotsOf(type);
        if (!frame->scopes.back().emplace(name, Symbol{Symbol::kLocal, type, operand, line, file}).second)
            throw ScriptError(line, "'" + name + "' is already declared in this block");
        // Unlike a global's initial value, this one may be any expression and is assigned by the
        // function's own code. Without '=' nothing is stored here.
        if (Accept("=")) {
            auto init = ParseExpr();
            Value target{type, operand};
            target.assignable = true;
            Assign(target, Gen(*init), line);
            ReleaseTemps();
        }
    } while (Accept(","));
    Expect(";");
}

// Reads the whole condition first, then emits a branch that skips the first statement when the
// condition is false. Its target is patched once known.
void Compiler::ParseIf() {
    Expect("(");
    auto condition = ParseExpr();
    Expect(")");
    int skip = BranchIf(*condition, false);
    ReleaseTemps();
    ParseStatement();
    if (Accept("else")) {
        // The goto must be emitted before skip is patched, so that the false branch lands behind
        // it. With the branch at 10, the first part at 11-12 and the goto at 13, skip goes to 14;
        // if the else part fills 14-15, over goes to 16.
        int over = Emit(kOpGoto);
        PatchJump(skip, Here());
        ParseStatement();
        PatchJump(over, Here());
    } else {
        PatchJump(skip, Here());
    }
}

void Compiler::ParseWhile() {
    Expect("(");
    auto condition = ParseExpr();
    Expect(")");
    // Taken before the condition's code is emitted, so each round evaluates the condition again.
    int start = Here();
    int exit = BranchIf(*condition, false);
    ReleaseTemps();
    // Loops form a stack, so break and continue in the body act on the innermost one.
    frame->loops.push_back({start});
    ParseStatement();
    PatchJump(Emit(kOpGoto), start);
    // Every break lands just behind the closing goto, as does the failed condition. If start is 20
    // and the goto is at 25, they all go to 26.
    for (int b : frame->loops.back().breaks) PatchJump(b, Here());
    frame->loops.pop_back();
    PatchJump(exit, Here());
}

// Whether a value is needed depends on frame->returns: a void function must not give one, and the
// others must. The value is converted to the declared type before it is returned.
void Compiler::ParseReturn() {
    int line = Line();
    if (Accept(";")) {
        if (Info(frame->returns).kind != kVoid) throw ScriptError(line, "return without a value");
        Emit(kOpReturn);
        return;
    }
    auto e = ParseExpr();
    Expect(";");
    if (Info(frame->returns).kind == kVoid) throw ScriptError(line, "return with a value from a void function");
    Value v = Convert(Rvalue(Gen(*e)), frame->returns, line, "the returned value");
    Emit(kOpReturn, v.slot);
    ReleaseTemps();
}

// Assignment binds loosest and groups to the right, because the right side calls ParseExpr again:
// "a = b = c" is a = (b = c). The left side may have any shape here, as this step only builds the
// tree.
std::unique_ptr<Expr> Compiler::ParseExpr() {
    auto left = ParseBinary(0);
    static constexpr std::string_view kAssignments[] = {"=", "+=", "-=", "*=", "/="};
    for (std::string_view op : kAssignments) {
        if (Peek().kind == kTokPunct && Peek().text == op) {
            int line = Next().line;
            auto e = std::make_unique<Expr>();
            e->shape = Expr::kAssign;
            e->line = line;
            e->name = op;
            e->kids.push_back(std::move(left));
            e->kids.push_back(ParseExpr());
            return e;
        }
    }
    return left;
}

// Climbs the precedence table from the loosest level to the tightest. Comparisons bind looser than
// '&' and '|', unlike in C, so "a & b == c" is read as (a & b) == c.
std::unique_ptr<Expr> Compiler::ParseBinary(int level) {
    static const std::vector<std::vector<std::string_view>> kLevels = {
        {"||"}, {"&&"}, {"==", "!=", "<", "<=", ">", ">="}, {"|", "&"}, {"+", "-"}, {"*", "/"},
    };
    if (level == static_cast<int>(kLevels.size())) return ParseUnary();
    auto left = ParseBinary(level + 1);
    for (;;) {
        const ScriptToken& t = Peek();
        const auto& ops = kLevels[level];
        if (t.kind != kTokPunct || std::find(ops.begin(), ops.end(), t.text) == ops.end()) return left;
        Next();
        auto e = std::make_unique<Expr>();
        e->shape = Expr::kBinary;
        e->line = t.line;
        e->name = t.text;
        e->kids.push_back(std::move(left));
        // Reading the right side one level tighter makes equal operators group to the left: 8 - 3
        // - 2 becomes (8 - 3) - 2, which is 3.
        e->kids.push_back(ParseBinary(level + 1));
        left = std::move(e);
    }
}

// Signs may be stacked, as in "!!a". They bind looser than '.' and calls but tighter than the
// binary operators, so "-a.b * c" is (-(a.b)) * c.
std::unique_ptr<Expr> Compiler::ParseUnary() {
    const ScriptToken& t = Peek();
    if (t.kind == kTokPunct && (t.text == "-" || t.text == "!")) {
        Next();
        auto e = std::make_unique<Expr>();
        e->shape = Expr::kUnary;
        e->line = t.line;
        e->name = t.text;
        e->kids.push_back(ParseUnary());
        return e;
    }
    return ParsePostfix();
}

// Each suffix wraps what was read so far, so "a.b(c)" becomes a call whose first kid is the member
// node for a.b. A call's arguments follow from kids[1] on, and their number is not checked here.
std::unique_ptr<Expr> Compiler::ParsePostfix() {
    auto e = ParsePrimary();
    for (;;) {
        int line = Line();
        if (Accept(".")) {
            auto member = std::make_unique<Expr>();
            member->shape = Expr::kMember;
            member->line = line;
            member->name = ExpectName("a field name");
            member->kids.push_back(std::move(e));
            e = std::move(member);
        } else if (Accept("(")) {
            auto call = std::make_unique<Expr>();
            call->shape = Expr::kCall;
            call->line = line;
            call->kids.push_back(std::move(e));
            if (!Accept(")")) {
                do call->kids.push_back(ParseExpr());
                while (Accept(","));
                Expect(")");
            }
            e = std::move(call);
        } else {
            return e;
        }
    }
}

std::unique_ptr<Expr> Compiler::ParsePrimary() {
    const ScriptToken& t = Peek();
    auto e = std::make_unique<Expr>();
    e->line = t.line;
    if (t.kind == kTokNumber) {
        e->shape = Expr::kNumber;
        e->number = t.number;
        e->integer = t.integer;
        Next();
    } else if (t.kind == kTokText) {
        e->shape = Expr::kText;
        e->name = t.text;
        Next();
    } else if (Accept("vec")) {
        e->shape = Expr::kVec;
        Expect("(");
        for (int i = 0; i < 3; ++i) {
            if (i > 0) Expect(",");
            e->kids.push_back(ParseExpr());
        }
        Expect(")");
    } else if (Accept("(")) {
        // The inner tree replaces the prepared node. Brackets leave no node behind; the grouping
        // survives only in the tree's shape.
        e = ParseExpr();
        Expect(")");
    } else {
        // Whatever is left must be a name. ExpectName throws for keywords, stray punctuation and
        // the end of the file.
        e->shape = Expr::kName;
        e->name = ExpectName("a value");
    }
    return e;
}

}  // namespace kit::script
