// Inside the script compiler: its types, expression trees, values and the one record of its state. The parser
// (script_parser.cpp) reads declarations and statements and emits statement code; the expression generator
// (script_expressions.cpp) turns expression trees into statements; script_compiler.cpp lays out the image.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "kit/progs.h"
#include "kit/script_lexer.h"

namespace kit::script {

enum Kind { kVoid, kFloat, kVector, kString, kEntity, kInt, kField, kFunc };

using TypeId = int;

struct TypeInfo {
    Kind kind = kVoid;
    TypeId target = -1;  // what a field holds, or what a function returns
    std::vector<TypeId> params;
    bool varargs = false;
    bool operator==(const TypeInfo&) const = default;
};

struct Expr {
    enum Shape { kNumber, kText, kVec, kName, kMember, kCall, kUnary, kBinary, kAssign };
    Shape shape = kNumber;
    int line = 0;
    std::string name;  // the name, member, operator or text
    double number = 0;
    bool integer = false;
    std::vector<std::unique_ptr<Expr>> kids;
};

// A compile-time value: a number, a text, a vector or a function or field named in an initializer.
struct ConstValue {
    TypeId type = -1;
    std::array<uint32_t, 3> words{};
    bool numeric = false;  // a float known here, so that expressions of constants fold
    double number = 0;
};

// Where an expression's value is. Operands are global slots, or kLocalBase + the offset in the frame of the
// function being compiled until its frame gets its place among the globals.
struct Value {
    TypeId type = -1;
    int slot = 0;
    bool field = false;  // an entity's field: slot holds the entity, field_operand the field reference
    int field_operand = 0;
    int field_slot = -1;  // the field's slot when it is known here, for the x, y, z of vector fields
    bool assignable = false;
    bool numeric = false;  // a float constant whose value is `number`
    double number = 0;
};

constexpr int kLocalBase = 0x100000;

// The arithmetic of constants, as the machine would do it: +, -, *, / in single precision, & and | on the
// values truncated to 32-bit integers.
float FoldNumbers(char op, float a, float b);
// Whether a number is a whole 32-bit integer, so that it may stand for an int.
bool IsInt32(double number);

struct Symbol {
    enum Role { kGlobal, kConst, kField, kFunction, kLocal };
    Role role = kGlobal;
    TypeId type = -1;
    int slot = 0;  // global slot, field slot, or local operand
    int line = 0;
    std::string file;
    int function = -1;  // index into functions, for kFunction
    ConstValue value;   // for kConst
};

struct FunctionInfo {
    std::string name;
    TypeId type = -1;
    int global_slot = 0;  // the global that holds the function's number
    int number = -1;      // its function record, given at its first use or definition
    bool builtin = false;
    bool defined = false;
    int use_line = 0;
    std::string use_file;
};

struct Pending {
    uint16_t op = 0;
    int32_t a = 0, b = 0, c = 0;
};

struct Loop {
    int start = 0;
    std::vector<int> breaks;
};

struct Frame {
    int function = -1;
    TypeId returns = -1;
    std::vector<Pending> code;
    int size = 0;
    std::vector<int> free1, free3, live;  // temporaries by size, and those in use by the current statement
    std::vector<std::unordered_map<std::string, Symbol>> scopes;
    std::vector<Loop> loops;
};

struct Compiler {
    ProgsImage image = ProgsEmptyImage();
    std::vector<TypeInfo> types;
    std::unordered_map<std::string, Symbol> globals;
    std::vector<FunctionInfo> functions;
    std::map<std::tuple<int, uint32_t, uint32_t, uint32_t>, int> constants;
    std::unordered_map<std::string, int32_t> strings;
    int next_global = kSystemGlobalCount;
    int next_field = kSystemFieldCount;
    int used_fields = kSystemFieldCount;
    std::vector<ProgsDef> late_defs;  // vector components of saved globals, after every other definition

    std::string file;
    std::vector<ScriptToken> tokens;
    size_t pos = 0;
    Frame* frame = nullptr;

    // Types.
    TypeId Type(const TypeInfo& info);
    TypeId Basic(Kind kind) { return Type({kind}); }
    const TypeInfo& Info(TypeId id) const { return types[id]; }
    std::string TypeName(TypeId id) const;
    int SlotsOf(TypeId id) const { return Info(id).kind == kVector ? 3 : 1; }
    uint16_t ValueTypeOf(TypeId id) const;

    // Tokens.
    const ScriptToken& Peek(size_t ahead = 0) const;
    const ScriptToken& Next();
    bool Accept(std::string_view punct_or_word);
    const ScriptToken& Expect(std::string_view punct_or_word);
    std::string ExpectName(std::string_view what);
    int Line() const { return Peek().line; }

    // Parsing (script_parser.cpp).
    void ParseFile();
    void ParseDeclaration();
    TypeId ParseType();
    TypeId ParseFunctionType(TypeId returns, std::vector<std::string>* names);
    void ParseVar(bool saved);
    void ParseConst();
    void ParseField();
    void ParseFunction();
    void ParseBuiltin();
    void ParseBlock();
    void ParseStatement();
    void ParseLocalVar();
    void ParseIf();
    void ParseWhile();
    void ParseReturn();
    std::unique_ptr<Expr> ParseExpr();
    std::unique_ptr<Expr> ParseBinary(int level);
    std::unique_ptr<Expr> ParseUnary();
    std::unique_ptr<Expr> ParsePostfix();
    std::unique_ptr<Expr> ParsePrimary();
    std::optional<int> ParsePlacement();

    // Declarations.
    void Declare(const std::string& name, const Symbol& symbol, int line);
    const Symbol* Find(const std::string& name) const;
    int AllocGlobal(int size);
    int PlaceGlobal(int slot, int size, int line);
    int32_t String(std::string_view text);
    int Constant(TypeId type, const std::array<uint32_t, 3>& words);
    int FloatConstant(double number);
    ConstValue EvalConst(const Expr& e, TypeId want);
    ConstValue ConvertConst(const ConstValue& v, TypeId want, int line);
    int UseFunction(int function, int line);
    void PlaceFunction(const Frame& f, int number, const std::string& name, int line);

    // Code (script_expressions.cpp).
    int Here() const { return static_cast<int>(frame->code.size()); }
    int Emit(uint16_t op, int a = 0, int b = 0, int c = 0);
    void PatchJump(int at, int target);
    int Temp(TypeId type);
    void ReleaseTemps();
    Value Gen(const Expr& e);
    Value Rvalue(const Value& v);
    Value Convert(const Value& v, TypeId want, int line, std::string_view what);
    Value Assign(const Value& target, const Value& source, int line);
    Value Binary(const std::string& op, const Value& left, const Value& right, int line);
    Value Logical(const Expr& e);
    Value Call(const Expr& e);
    Value Member(const Expr& e);
    Value NameValue(const Expr& e);
    Value VectorValue(const Expr& e);
    Value Unary(const Expr& e);
    int BranchIf(const Expr& e, bool when);
    int BranchOn(const Value& v, bool when);
    void Store(const Value& source, int dest, TypeId type);
};

}  // namespace kit::script
