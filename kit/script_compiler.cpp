/*
 * Compiles script sources into a program image and holds the helpers that the parser leans on:
 * types, names, global slots, constants and function numbers. CompileScripts feeds a generated
 * prelude and then the sources, in the order given, through one Compiler, so declarations pile up
 * from file to file. Finish must come last, because only then is it known which functions were
 * used and which got a body. Errors travel as ScriptError and end the whole compilation at the
 * first one.
 */
#include "kit/script_compiler.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <stdexcept>

#include "kit/progs_system.h"
#include "kit/script_compiler_state.h"

namespace kit {

namespace script {

namespace {

// The negated test also catches NaN, which fails both comparisons. Converting such a value
// directly would be undefined behaviour.
int32_t TruncatedInt(float f) {
    if (!(f >= -2147483648.0f && f < 2147483648.0f)) return INT32_MIN;
    return static_cast<int32_t>(f);
}

}  // namespace

// Bit operations work on whole numbers and return a float: 6 & 3 gives 2 and 6 | 3 gives 7. The
// default case stands for '|', so callers must let no other operator through, as EvalConst does.
float FoldNumbers(char op, float a, float b) {
    switch (op) {
        case '+': return a + b;
        case '-': return a - b;
        case '*': return a * b;
        case '/': return a / b;
        case '&': return static_cast<float>(TruncatedInt(a) & TruncatedInt(b));
        default: return static_cast<float>(TruncatedInt(a) | TruncatedInt(b));
    }
}

bool IsInt32(double number) {
    return number >= -2147483648.0 && number <= 2147483647.0 &&
           number == static_cast<double>(static_cast<int64_t>(number));
}

// Equal types get the same id, so the rest of the compiler can compare types by comparing ids.
TypeId Compiler::Type(const TypeInfo& info) {
    for (size_t i = 0; i < types.size(); ++i)
        if (types[i] == info) return static_cast<TypeId>(i);
    types.push_back(info);
    return static_cast<TypeId>(types.size() - 1);
}

// Recurses through field targets, results and parameters, giving for example "func float(vector,
// ...)".
std::string Compiler::TypeName(TypeId id) const {
    const TypeInfo& t = Info(id);
    switch (t.kind) {
        case kVoid: return "void";
        case kFloat: return "float";
        case kVector: return "vector";
        case kString: return "string";
        case kEntity: return "entity";
        case kInt: return "int";
        case kField: return "field " + TypeName(t.target);
        case kFunc: {
            std::string name = "func " + TypeName(t.target) + "(";
            for (size_t i = 0; i < t.params.size(); ++i) name += (i ? ", " : "") + TypeName(t.params[i]);
            if (t.varargs) name += t.params.empty() ? "..." : ", ...";
            return name + ")";
        }
    }
    return "?";
}

uint16_t Compiler::ValueTypeOf(TypeId id) const {
    // Indexed by Kind, so the entries must stay in that enum's order, which differs from
    // ValueType's.
    static constexpr uint16_t kValueTypes[] = {kTypeVoid,   kTypeFloat,   kTypeVector, kTypeString,
                                               kTypeEntity, kTypeInteger, kTypeField,  kTypeFunction};
    return kValueTypes[Info(id).kind];
}

// Consts, functions, fields and variables share this one map, so none may reuse another's name.
// The error points to the earlier declaration.
void Compiler::Declare(const std::string& name, const Symbol& symbol, int line) {
    auto [found, added] = globals.emplace(name, symbol);
    if (!added)
        throw ScriptError(line, "'" + name + "' is already declared at " + found->second.file + ":" +
                                    std::to_string(found->second.line));
}

// Scopes are searched from the innermost outwards and the globals last, so a local name hides an
// outer one. Outside a function there is no frame and only globals are found.
const Symbol* Compiler::Find(const std::string& name) const {
    if (frame)
        for (auto scope = frame->scopes.rbegin(); scope != frame->scopes.rend(); ++scope)
            if (auto found = scope->find(name); found != scope->end()) return &found->second;
    auto found = globals.find(name);
    return found == globals.end() ? nullptr : &found->second;
}

int Compiler::AllocGlobal(int size) {
    int slot = next_global;
    next_global += size;
    // Statement operands are 16 bits wide, so 65535 is the last slot one can name.
    if (next_global > 65536) throw ScriptError(Line(), "the program has more than 65536 globals");
    image.globals.resize(next_global);
    return slot;
}

// Takes a slot fixed by the source. Moving next_global past it keeps later allocations clear:
// after a one-slot global at 91, AllocGlobal starts at 92 or higher.
int Compiler::PlaceGlobal(int slot, int size, int line) {
    if (slot + size > 65536) throw ScriptError(line, "slot out of range");
    if (image.globals.size() < static_cast<size_t>(slot + size)) image.globals.resize(slot + size);
    next_global = std::max(next_global, slot + size);
    return slot;
}

// The map replaces the search through the string block that ProgsString makes for each text. The
// empty text needs no entry, being at offset 0 already.
int32_t Compiler::String(std::string_view text) {
    if (text.empty()) return 0;
    auto [found, added] = strings.try_emplace(std::string(text), 0);
    if (added) found->second = ProgsAppendString(image, text);
    return found->second;
}

// Equal constants share a slot, so nothing may write to one. The key holds the value type and the
// raw bits: 0.0 and -0.0 get separate slots, while fields of different target types with the same
// number share one.
int Compiler::Constant(TypeId type, const std::array<uint32_t, 3>& words) {
    auto key = std::make_tuple(static_cast<int>(ValueTypeOf(type)), words[0], words[1], words[2]);
    if (auto found = constants.find(key); found != constants.end()) return found->second;
    int slot = AllocGlobal(SlotsOf(type));
    for (int i = 0; i < SlotsOf(type); ++i) image.globals[slot + i] = words[i];
    constants.emplace(key, slot);
    return slot;
}

int Compiler::FloatConstant(double number) {
    return Constant(Basic(kFloat), {std::bit_cast<uint32_t>(static_cast<float>(number)), 0, 0});
}

// A function gets its number on first use, which may come before its body. The place of that use
// is kept for the error Finish raises if no body follows.
int Compiler::UseFunction(int function, int line) {
    FunctionInfo& f = functions[function];
    if (f.number < 0) {
        f.number = static_cast<int>(image.functions.size());
        f.use_line = line;
        f.use_file = file;
        image.functions.emplace_back();
        image.functions.back().name = String(f.name);
    }
    return f.number;
}

// The frame takes its place among the globals only once the body is compiled and its size known; then the
// statements get their final slots.
void Compiler::PlaceFunction(const Frame& f, int number, const std::string& name, int line) {
    int start = AllocGlobal(std::max(f.size, 0));
    ProgsFunction& done = image.functions[number];
    // Read before the loop below appends, so it is the index of this function's first statement.
    done.first_statement = static_cast<int32_t>(image.statements.size());
    done.parm_start = start;
    done.locals = f.size;
    done.name = String(name);
    done.file = String(file);
    // Operands from kLocalBase up are relative to the frame: with the frame at slot 500,
    // kLocalBase + 2 becomes 502. Lower ones are global slots already.
    auto place = [&](int32_t operand) {
        int slot = operand >= kLocalBase ? start + operand - kLocalBase : operand;
        if (slot > 65535) throw ScriptError(line, "the program has more than 65536 globals");
        return static_cast<uint16_t>(slot);
    };
    for (const Pending& p : f.code) {
        ProgsStatement s{p.op, place(p.a), place(p.b), place(p.c)};
        // Jump offsets are not slots.
        if (p.op == kOpIf || p.op == kOpIfNot) s.b = static_cast<uint16_t>(p.b);
        // The cast keeps the low 16 bits, so a jump back by 3 is stored as 65533 and reads as -3
        // when taken as signed.
        if (p.op == kOpGoto) s.a = static_cast<uint16_t>(p.a);
        image.statements.push_back(s);
    }
}

// A negative `want` accepts any type. Otherwise the types must match, save for the two numeric
// cases below.
ConstValue Compiler::ConvertConst(const ConstValue& v, TypeId want, int line) {
    if (want < 0 || v.type == want) return v;
    Kind k = Info(want).kind;
    // A plain 0 serves as the zero value of any type but vector and void, with all words zero: the
    // empty text for a string, for instance.
    if (v.numeric && v.number == 0 && k != kVector && k != kVoid) {
        ConstValue zero;
        zero.type = want;
        zero.numeric = k == kFloat;
        return zero;
    }
    // An int keeps the integer itself in its word, not float bits. 3 is stored as 3, while 2.5
    // falls through to the error.
    if (v.numeric && k == kInt && IsInt32(v.number)) {
        ConstValue i;
        i.type = want;
        i.words[0] = static_cast<uint32_t>(static_cast<int32_t>(v.number));
        return i;
    }
    throw ScriptError(line, "the value is " + TypeName(v.type) + ", not " + TypeName(want));
}

// Evaluates an expression tree from the leaves up. Operands are evaluated with -1, meaning no
// conversion, and only the final value is fitted to `want`.
ConstValue Compiler::EvalConst(const Expr& e, TypeId want) {
    ConstValue v;
    auto number = [&](double n) {
        v.type = Basic(kFloat);
        v.numeric = true;
        // Each step is rounded to float, so 16777216 + 1 stays 16777216 as in single-precision
        // arithmetic.
        v.number = static_cast<float>(n);
        v.words[0] = std::bit_cast<uint32_t>(static_cast<float>(n));
    };
    switch (e.shape) {
        case Expr::kNumber: number(e.number); break;
        case Expr::kText:
            v.type = Basic(kString);
            v.words[0] = static_cast<uint32_t>(String(e.name));
            break;
        case Expr::kVec:
            v.type = Basic(kVector);
            for (int i = 0; i < 3; ++i) {
                ConstValue part = EvalConst(*e.kids[i], Basic(kFloat));
                v.words[i] = part.words[0];
            }
            break;
        case Expr::kUnary: {
            ConstValue x = EvalConst(*e.kids[0], -1);
            if (e.name != "-" || !x.numeric) throw ScriptError(e.line, "expected a constant value");
            number(-x.number);
            break;
        }
        case Expr::kBinary: {
            ConstValue l = EvalConst(*e.kids[0], -1), r = EvalConst(*e.kids[1], -1);
            // The length test is needed because find also matches longer pieces of the list, such
            // as "+-", and the empty text.
            if (!l.numeric || !r.numeric || std::string_view("+-*/|&").find(e.name) == std::string_view::npos ||
                e.name.size() != 1)
                throw ScriptError(e.line, "expected a constant value");
            number(FoldNumbers(e.name[0], static_cast<float>(l.number), static_cast<float>(r.number)));
            break;
        }
        case Expr::kName: {
            const Symbol* s = Find(e.name);
            if (!s) throw ScriptError(e.line, "unknown name '" + e.name + "'");
            if (s->role == Symbol::kConst) {
                v = s->value;
            } else if (s->role == Symbol::kFunction) {
                v.type = s->type;
                // Naming a function in a constant counts as a use, so it must have a body by the
                // time Finish runs.
                v.words[0] = static_cast<uint32_t>(UseFunction(s->function, e.line));
            } else if (s->role == Symbol::kField) {
                v.type = Type({kField, s->type});
                v.words[0] = static_cast<uint32_t>(s->slot);
            } else {
                throw ScriptError(e.line, "'" + e.name + "' is not a constant");
            }
            break;
        }
        default: throw ScriptError(e.line, "expected a constant value");
    }
    return ConvertConst(v, want, e.line);
}

namespace {

const char* KindName(ValueType type) {
    switch (type) {
        case kTypeString: return "string";
        case kTypeVector: return "vector";
        case kTypeEntity: return "entity";
        case kTypeFunction: return "func void()";
        default: return "float";
    }
}

// The engine's globals and fields in the script language, at their fixed slots. The functions it calls are
// prototypes: a program gives them bodies, and those it leaves out stay 0.
std::string PreludeText() {
    std::string text;
    for (const SystemSlot& s : SystemGlobals()) {
        if (s.type == kTypeFunction) {
            text += "func void " + std::string(s.name) + "() @" + std::to_string(s.slot) + ";\n";
        } else {
            text += s.type == kTypeVector ? "nosave var " : "var ";
            text += std::string(KindName(s.type)) + " " + std::string(s.name) + " @" + std::to_string(s.slot) + ";\n";
        }
    }
    for (const SystemSlot& s : SystemFields()) {
        const char* type = s.name == "touch" || s.name == "use" || s.name == "think" || s.name == "blocked"
                               ? "func void()"
                               : KindName(s.type);
        text += "field " + std::string(type) + " " + std::string(s.name) + " @" + std::to_string(s.slot) + ";\n";
    }
    return text;
}

// Only the file name, tokens and position are replaced; symbols, types and the image carry over.
// The name is set before the text is split, so an error there is reported against the right file.
void CompileFile(Compiler& c, const std::string& name, const std::string& text) {
    c.file = name;
    c.tokens = ScriptTokens(text);
    c.pos = 0;
    c.ParseFile();
}

// Resolves what had to wait for the last file. Functions never used have no number and are passed
// over, leaving their global's word as it was.
void Finish(Compiler& c) {
    for (const FunctionInfo& f : c.functions) {
        if (f.number < 0) continue;
        if (!f.defined) {
            // The error is reported with c.file, which still names the last file compiled rather
            // than the one with the use.
            c.file = f.use_file;
            throw ScriptError(f.use_line, "function '" + f.name + "' is used but never given a body");
        }
        c.image.globals[f.global_slot] = static_cast<uint32_t>(f.number);
    }
    // Added at the end, so where one shares a slot with an earlier definition, ProgsListing shows
    // the earlier name.
    c.image.globaldefs.insert(c.image.globaldefs.end(), c.late_defs.begin(), c.late_defs.end());
    // A return copies three words whatever it returns, so a value in the last slots needs two more after it.
    size_t reach = c.image.globals.size();
    // With 500 globals, a return of slot 499 reads 499 to 501, so the table grows to 502 words.
    for (const ProgsStatement& s : c.image.statements)
        if (s.op == kOpReturn) reach = std::max(reach, static_cast<size_t>(s.a) + 3);
    if (reach > 65536) throw ScriptError(0, "the program has more than 65536 globals");
    c.image.globals.resize(reach);
    c.image.entityfields = c.used_fields;
}

}  // namespace

}  // namespace script

// On failure `ok` is not set and `error` reads "file:line: message"; the partly built image is
// dropped with the compiler.
CompileResult CompileScripts(std::span<const ScriptSource> sources) {
    CompileResult result;
    script::Compiler c;
    try {
        script::CompileFile(c, "prelude", script::PreludeText());
        for (const ScriptSource& source : sources) script::CompileFile(c, source.name, source.text);
        script::Finish(c);
    } catch (const ScriptError& e) {
        result.error = c.file + ":" + std::to_string(e.line) + ": " + e.what();
        return result;
    }
    result.ok = true;
    result.image = std::move(c.image);
    return result;
}

// For callers with a single text and no use for a result record: a compile error becomes
// std::runtime_error carrying the same message.
Bytes ProgsFromScript(std::string_view text) {
    const ScriptSource sources[] = {{"test.hvs", std::string(text)}};
    CompileResult r = CompileScripts(sources);
    if (!r.ok) throw std::runtime_error(r.error);
    return WriteProgs(r.image);
}

}  // namespace kit
