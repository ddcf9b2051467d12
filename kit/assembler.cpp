/*
 * Turns assembly text into a program image in two passes over the tokenized lines. The first pass
 * gives out global slots, field slots, function numbers and label indexes, but only sets initial
 * values and statements aside. The second pass resolves those, so they can name things declared
 * further down. Both passes share the image, the name tables and the slot counters, and the second
 * may still add globals for immediates, so the final slot count is taken last. An error is thrown
 * as AsmError and ends the run at the first bad line.
 */
#include "kit/assembler.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <optional>
#include <stdexcept>

#include "kit/progs_system.h"

namespace kit {

namespace {

// The quoted mark keeps a text apart from a bare word of the same spelling: "save" in quotes is a
// value, a bare save is the flag. An immediate string counts as quoted and keeps its '#' as the
// first character of the text.
struct Token {
    std::string text;
    bool quoted = false;
};

struct Line {
    int number = 0;
    std::vector<Token> tokens;
};

// Carries the source line with the message, so helpers can throw from any depth and AssembleProgs
// can still report the position.
struct AsmError : std::runtime_error {
    AsmError(int line, const std::string& message) : std::runtime_error(message), line(line) {}
    int line;
};

// Gives an empty list for a blank or comment-only line. '=' is a token of its own even without
// spaces, so x=1 makes three tokens. A ';' inside quotes belongs to the text and starts no
// comment.
std::vector<Token> SplitLine(std::string_view text, int line) {
    std::vector<Token> tokens;
    size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c == ';') break;
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '=') {
            tokens.push_back({"=", false});
            ++i;
        } else if (c == '"' || (c == '#' && i + 1 < text.size() && text[i + 1] == '"')) {
            // A quoted text, or an immediate string written #"text".
            Token token{c == '#' ? "#" : "", true};
            i += c == '#' ? 2 : 1;
            while (i < text.size() && text[i] != '"') {
                // The character after a backslash is taken as it is, which is how a quote or a
                // backslash gets into a text; only 'n' is translated, to a newline.
                if (text[i] == '\\' && i + 1 < text.size()) {
                    ++i;
                    token.text += text[i] == 'n' ? '\n' : text[i];
                } else {
                    token.text += text[i];
                }
                ++i;
            }
            if (i >= text.size()) throw AsmError(line, "unterminated text");
            ++i;
            tokens.push_back(token);
        } else {
            size_t end = i;
            while (end < text.size() && std::string_view(" \t\r;=\"").find(text[end]) == std::string_view::npos) ++end;
            tokens.push_back({std::string(text.substr(i, end - i)), false});
            i = end;
        }
    }
    return tokens;
}

std::optional<ValueType> TypeNamed(std::string_view name) {
    static const std::pair<std::string_view, ValueType> kTypes[] = {
        {"void", kTypeVoid},         {"string", kTypeString},   {"float", kTypeFloat},
        {"vector", kTypeVector},     {"entity", kTypeEntity},   {"field", kTypeField},
        {"function", kTypeFunction}, {"pointer", kTypePointer}, {"integer", kTypeInteger},
    };
    for (const auto& [n, t] : kTypes)
        if (n == name) return t;
    return std::nullopt;
}

// Callers may pass a type with the save flag set. Without the mask a saved vector would match no
// vector type and get one slot instead of three.
int SlotsOf(uint16_t type) {
    return (type & ~kDefSaveGlobal) == kTypeVector ? 3 : 1;
}

// The type here is the bare one, without the save flag, because Word compares it with the plain
// type constants.
struct PendingValue {
    int line;
    uint16_t type;
    int slot;
    std::vector<Token> tokens;
};

struct FunctionScope {
    std::map<std::string, int, std::less<>> symbols;  // parameters and locals
    std::map<std::string, int, std::less<>> labels;   // statement index of each label
};

// The scope is held by index because the scopes vector grows with each function. Scopes stay after
// 'end', since labels and locals are looked up only in the second pass.
struct PendingStatement {
    int line;
    int function;  // index into scopes
    std::vector<Token> tokens;
};

struct Assembler {
    ProgsImage image = ProgsEmptyImage();
    // The next_ counters say where an unplaced item goes; the used_ ones hold the highest end of
    // any item, placed or not. They differ after "@N": a float at 120 makes used_globals at least
    // 121 and leaves next_global alone. All four start behind the engine's own slots, even when
    // the text has no 'system' line.
    int next_global = kSystemGlobalCount;
    int next_field = kSystemFieldCount;
    int used_globals = kSystemGlobalCount;
    int used_fields = kSystemFieldCount;
    std::optional<int> exact_globals, exact_fields;
    std::map<std::string, int, std::less<>> globals;    // global slot by name
    std::map<std::string, int, std::less<>> fields;     // field slot by name
    std::map<std::string, int, std::less<>> functions;  // function number by name
    // Slot of each immediate, keyed by its type and its 32-bit word, so equal immediates share one
    // global.
    std::map<std::pair<uint16_t, uint32_t>, int> immediates;
    std::vector<PendingValue> values;
    std::vector<FunctionScope> scopes;
    std::vector<PendingStatement> pending;
    int open_function = -1;  // function number being declared, -1 outside
    int open_scope = -1;
    bool explicit_parms = false, explicit_locals = false;
    int frame_next = 0;  // where the open function's next parameter or local goes

    // Reserves the slots of one global and returns the first. An empty name reserves them without
    // an entry in the table, which locals and immediates rely on. Placement does not check for
    // overlap, so two names can stand for the same slot.
    int Global(int line, std::string_view name, uint16_t type, std::optional<int> at) {
        int size = SlotsOf(type);
        int slot = at ? *at : next_global;
        // The whole item must fit below 65536, as operands are 16 bits wide: a vector at 65533 is
        // accepted, one at 65534 is not.
        if (slot < 0 || slot + size > 65536) throw AsmError(line, "global slot out of range");
        if (!at) next_global += size;
        used_globals = std::max(used_globals, slot + size);
        if (!name.empty()) {
            if (globals.contains(name)) throw AsmError(line, "global '" + std::string(name) + "' already defined");
            globals.emplace(std::string(name), slot);
        }
        return slot;
    }

    void Declare(const Line& line);
    void DeclareGlobal(const Line& line);
    void DeclareField(const Line& line);
    void DeclareFunction(const Line& line);
    void DeclareLocal(const Line& line);
    void DeclareSystem();
    void FinishFunction(int line);
    uint32_t Value(const PendingValue& value);
    uint32_t Word(int line, uint16_t type, const std::vector<Token>& tokens, size_t& at);
    int Immediate(int line, const std::string& text);
    int Operand(const PendingStatement& s, const std::string& text, int index);
    void Emit(const PendingStatement& s);
};

// Base 0 lets strtol read 0x10 as 16 and 010 as octal 8. The end pointer must reach the
// terminator, so trailing characters are an error, and errno catches values that do not fit a
// long.
int ParseInt(int line, std::string_view text, long lo, long hi) {
    std::string copy(text);
    char* end = nullptr;
    errno = 0;
    long value = std::strtol(copy.c_str(), &end, 0);
    if (copy.empty() || *end != '\0' || errno != 0 || value < lo || value > hi)
        throw AsmError(line, "bad number '" + copy + "'");
    return static_cast<int>(value);
}

float ParseFloat(int line, std::string_view text) {
    std::string copy(text);
    char* end = nullptr;
    float value = std::strtof(copy.c_str(), &end);
    if (copy.empty() || *end != '\0') throw AsmError(line, "bad number '" + copy + "'");
    return value;
}

// Looks only at the start, after one optional sign, to choose between number and name. "-5" and
// ".5" count, a lone "-" does not, and "3abc" counts too, so it is later refused as a bad number
// and never looked up as a name.
bool IsNumber(std::string_view text) {
    if (text.empty()) return false;
    char c = text[0] == '-' || text[0] == '+' ? (text.size() > 1 ? text[1] : 'x') : text[0];
    return (c >= '0' && c <= '9') || c == '.';
}

const Token& At(const Line& line, size_t i, std::string_view what) {
    if (i >= line.tokens.size()) throw AsmError(line.number, "expected " + std::string(what));
    return line.tokens[i];
}

// "@N" at position i, moving i past it when present.
std::optional<int> Placement(const Line& line, size_t& i) {
    if (i < line.tokens.size() && !line.tokens[i].quoted && line.tokens[i].text.starts_with('@'))
        return ParseInt(line.number, line.tokens[i++].text.substr(1), 0, 65535);
    return std::nullopt;
}

// Engine names go into the same tables as the program's own, so declaring one of them again after
// this line is refused as a duplicate.
void Assembler::DeclareSystem() {
    for (const SystemSlot& s : SystemGlobals()) {
        image.globaldefs.push_back({s.type, s.slot, ProgsString(image, s.name)});
        globals.emplace(std::string(s.name), s.slot);
    }
    for (const SystemSlot& s : SystemFields()) {
        image.fielddefs.push_back({s.type, s.slot, ProgsString(image, s.name)});
        fields.emplace(std::string(s.name), s.slot);
    }
}

void Assembler::DeclareGlobal(const Line& line) {
    size_t i = 1;
    auto type = TypeNamed(At(line, i++, "a type").text);
    if (!type) throw AsmError(line.number, "unknown type '" + line.tokens[1].text + "'");
    std::string name = At(line, i++, "a name").text;
    std::optional<int> at = Placement(line, i);
    uint16_t def_type = *type;
    std::vector<Token> value;
    if (i < line.tokens.size() && line.tokens[i].text == "=" && !line.tokens[i].quoted) {
        for (++i; i < line.tokens.size(); ++i) {
            // Only a bare save ends the value, so a string may have the quoted text "save" as its
            // value.
            if (!line.tokens[i].quoted && line.tokens[i].text == "save") break;
            value.push_back(line.tokens[i]);
        }
        if (value.empty()) throw AsmError(line.number, "expected a value after '='");
    }
    if (i < line.tokens.size() && !line.tokens[i].quoted && line.tokens[i].text == "save") {
        def_type |= kDefSaveGlobal;
        ++i;
    }
    if (i != line.tokens.size()) throw AsmError(line.number, "unexpected '" + line.tokens[i].text + "'");
    // Reserve the slot before adding the definition: a duplicate name or a bad slot throws here,
    // and the result of a valid line gives the definition its slot.
    int slot = Global(line.number, name, def_type, at);
    image.globaldefs.push_back({def_type, static_cast<uint16_t>(slot), ProgsString(image, name)});
    // The value waits for the second pass because a function or field it names may be declared on
    // a later line.
    if (!value.empty()) values.push_back({line.number, *type, slot, value});
}

void Assembler::DeclareField(const Line& line) {
    size_t i = 1;
    auto type = TypeNamed(At(line, i++, "a type").text);
    if (!type) throw AsmError(line.number, "unknown type '" + line.tokens[1].text + "'");
    std::string name = At(line, i++, "a name").text;
    std::optional<int> at = Placement(line, i);
    if (i != line.tokens.size()) throw AsmError(line.number, "unexpected '" + line.tokens[i].text + "'");
    int size = SlotsOf(*type);
    int slot = at ? *at : next_field;
    if (!at) next_field += size;
    // Counts placed fields as well, since this end becomes the image's entityfields unless a
    // 'fields' line sets it.
    used_fields = std::max(used_fields, slot + size);
    if (fields.contains(name)) throw AsmError(line.number, "field '" + name + "' already defined");
    fields.emplace(name, slot);
    image.fielddefs.push_back({*type, static_cast<uint16_t>(slot), ProgsString(image, name)});
}

void Assembler::DeclareFunction(const Line& line) {
    const bool builtin = line.tokens[0].text == "builtin";
    std::string name = At(line, 1, "a name").text;
    if (functions.contains(name)) throw AsmError(line.number, "function '" + name + "' already defined");
    // The number is the index the record is about to get, so the table must be filled before the
    // push_back on either path below. Function 0 is the empty record, so the first one declared is
    // number 1.
    functions.emplace(name, static_cast<int>(image.functions.size()));
    ProgsFunction f;
    f.name = ProgsString(image, name);
    if (builtin) {
        // A builtin is stored as a negative first statement: "builtin random 7" gives -7, and 0
        // stays 0. It has no body, so no function is opened and no 'end' follows.
        f.first_statement = -ParseInt(line.number, At(line, 2, "a builtin number").text, 0, 0x7fffffff);
        if (line.tokens.size() > 3) throw AsmError(line.number, "unexpected '" + line.tokens[3].text + "'");
        image.functions.push_back(f);
        return;
    }
    // No statement is emitted during the first pass, so the ones already in the image plus the
    // pending ones give the index the next statement will have.
    f.first_statement = static_cast<int32_t>(image.statements.size() + pending.size());
    f.parm_start = next_global;
    explicit_parms = explicit_locals = false;
    for (size_t i = 2; i < line.tokens.size(); ++i) {
        const std::string& option = line.tokens[i].text;
        if (option == "file") {
            f.file = ProgsString(image, At(line, ++i, "a file name").text);
        } else if (option == "start") {
            f.parm_start = ParseInt(line.number, At(line, ++i, "a slot").text, 0, 65535);
        } else if (option == "locals") {
            f.locals = ParseInt(line.number, At(line, ++i, "a count").text, -0x7fffffff, 0x7fffffff);
            explicit_locals = true;
        } else if (option == "first") {
            f.first_statement = ParseInt(line.number, At(line, ++i, "a statement").text, -0x7fffffff, 0x7fffffff);
        } else if (option == "parms") {
            explicit_parms = true;
            // Takes sizes for as long as the next token looks like a number: "parms 1 3" records
            // two parameters of 1 and 3 slots. A bare "parms" records none, yet still stops
            // 'param' lines from adding to the count.
            while (i + 1 < line.tokens.size() && IsNumber(line.tokens[i + 1].text)) {
                if (f.numparms == kMaxParms) throw AsmError(line.number, "more than 8 parameters");
                f.parm_size[f.numparms++] = static_cast<uint8_t>(ParseInt(line.number, line.tokens[++i].text, 0, 255));
            }
        } else {
            throw AsmError(line.number, "unknown function option '" + option + "'");
        }
    }
    // Must come after the option loop, because "start" may have moved the frame.
    frame_next = f.parm_start;
    image.functions.push_back(f);
    open_function = static_cast<int>(image.functions.size() - 1);
    scopes.emplace_back();
    open_scope = static_cast<int>(scopes.size() - 1);
}

// Places a parameter or local at the end of the open function's frame. Unless set by options, the
// record's counts are updated line by line: a vector parameter and then a float local give one
// parameter of size 3 and locals 4.
void Assembler::DeclareLocal(const Line& line) {
    if (open_function < 0) throw AsmError(line.number, line.tokens[0].text + " outside a function");
    auto type = TypeNamed(At(line, 1, "a type").text);
    if (!type) throw AsmError(line.number, "unknown type '" + line.tokens[1].text + "'");
    std::string name = At(line, 2, "a name").text;
    if (line.tokens.size() > 3) throw AsmError(line.number, "unexpected '" + line.tokens[3].text + "'");
    ProgsFunction& f = image.functions[open_function];
    // The name is left out here because it belongs to the function's scope alone; other functions
    // may use it again.
    int slot = Global(line.number, "", *type, frame_next);
    frame_next += SlotsOf(*type);
    // Moves later globals and frames behind this one. A frame that "start" put lower, among slots
    // already given out, leaves next_global where it is.
    next_global = std::max(next_global, frame_next);
    if (!scopes[open_scope].symbols.emplace(name, slot).second)
        throw AsmError(line.number, "'" + name + "' already defined in this function");
    if (line.tokens[0].text == "param" && !explicit_parms) {
        if (f.numparms == kMaxParms) throw AsmError(line.number, "more than 8 parameters");
        f.parm_size[f.numparms++] = static_cast<uint8_t>(SlotsOf(*type));
    }
    if (!explicit_locals) f.locals = frame_next - f.parm_start;
}

void Assembler::FinishFunction(int line) {
    if (open_function < 0) throw AsmError(line, "'end' outside a function");
    open_function = open_scope = -1;
}

// Handles one line of the first pass. Inside a function everything but param, local and end is a
// label or a statement, so a 'global' line there is queued as a statement and fails later as an
// unknown opcode.
void Assembler::Declare(const Line& line) {
    const std::string& word = line.tokens[0].text;
    if (open_function >= 0 && word != "param" && word != "local" && word != "end") {
        if (word.ends_with(':') && line.tokens.size() == 1) {
            std::string label = word.substr(0, word.size() - 1);
            // A label takes the index of the statement after it and uses up none itself, so
            // several labels may name the same statement.
            int index = static_cast<int>(image.statements.size() + pending.size());
            if (!scopes[open_scope].labels.emplace(label, index).second)
                throw AsmError(line.number, "label '" + label + "' already defined");
            return;
        }
        pending.push_back({line.number, open_scope, line.tokens});
        return;
    }
    auto number = [&](long lo) { return ParseInt(line.number, At(line, 1, "a number").text, lo, 0x7fffffff); };
    if (word == "system") {
        DeclareSystem();
    } else if (word == "globals") {
        exact_globals = number(0);
    } else if (word == "fields") {
        exact_fields = number(0);
    } else if (word == "version") {
        image.version = number(-0x7fffffff);
    } else if (word == "crc") {
        image.crc = number(-0x7fffffff);
    } else if (word == "global") {
        DeclareGlobal(line);
    } else if (word == "field") {
        DeclareField(line);
    } else if (word == "function" || word == "builtin") {
        DeclareFunction(line);
    } else if (word == "param" || word == "local") {
        DeclareLocal(line);
    } else if (word == "end") {
        FinishFunction(line.number);
    } else {
        throw AsmError(line.number, "unknown directive '" + word + "'");
    }
}

// Reads one 32-bit word of the given type and moves at past the tokens used: two for "raw N",
// otherwise one. Fields and functions may be given by name or by number.
uint32_t Assembler::Word(int line, uint16_t type, const std::vector<Token>& tokens, size_t& at) {
    if (at >= tokens.size()) throw AsmError(line, "expected a value");
    const Token& t = tokens[at++];
    if (!t.quoted && t.text == "raw") {
        if (at >= tokens.size()) throw AsmError(line, "expected a word after 'raw'");
        const std::string& text = tokens[at++].text;
        char* end = nullptr;
        errno = 0;
        // Read as 64 bits so that both the signed and the unsigned way of writing a word fit: -1
        // and 0xFFFFFFFF store the same bits.
        long long word = std::strtoll(text.c_str(), &end, 0);
        if (text.empty() || *end != '\0' || errno != 0 || word < -0x80000000LL || word > 0xFFFFFFFFLL)
            throw AsmError(line, "bad word '" + text + "'");
        return static_cast<uint32_t>(word);
    }
    if (type == kTypeString) {
        if (!t.quoted) throw AsmError(line, "expected a quoted text");
        return static_cast<uint32_t>(ProgsString(image, t.text));
    }
    if (t.quoted) throw AsmError(line, "a text is not a value of this type");
    if (type == kTypeFloat || type == kTypeVector) return std::bit_cast<uint32_t>(ParseFloat(line, t.text));
    if (type == kTypeField && !IsNumber(t.text)) {
        auto found = fields.find(t.text);
        if (found == fields.end()) throw AsmError(line, "unknown field '" + t.text + "'");
        return static_cast<uint32_t>(found->second);
    }
    if (type == kTypeFunction && !IsNumber(t.text)) {
        auto found = functions.find(t.text);
        if (found == functions.end()) throw AsmError(line, "unknown function '" + t.text + "'");
        return static_cast<uint32_t>(found->second);
    }
    return static_cast<uint32_t>(ParseInt(line, t.text, -0x7fffffff - 1, 0x7fffffff));
}

uint32_t Assembler::Value(const PendingValue& value) {
    size_t at = 0;
    // A vector needs exactly three words. "1 2" fails in Word for want of a value, and a fourth
    // one is caught after the loop.
    for (int i = 0; i < SlotsOf(value.type); ++i) {
        uint32_t word = Word(value.line, value.type, value.tokens, at);
        if (image.globals.size() <= static_cast<size_t>(value.slot + i)) image.globals.resize(value.slot + i + 1);
        image.globals[value.slot + i] = word;
    }
    if (at != value.tokens.size()) throw AsmError(value.line, "too many values");
    return 0;
}

// An immediate: "#2.5", "#"text"" (the tokenizer keeps the text after the '#'), "#.field" or "#function".
int Assembler::Immediate(int line, const std::string& text) {
    uint16_t type;
    uint32_t word;
    // Tested before IsNumber, which would accept a leading point: "#.5" means field slot 5, and
    // one half has to be written "#0.5".
    if (text.starts_with('.')) {
        std::vector<Token> tokens{{text.substr(1), false}};
        size_t at = 0;
        type = kTypeField;
        word = Word(line, type, tokens, at);
    } else if (IsNumber(text)) {
        type = kTypeFloat;
        word = std::bit_cast<uint32_t>(ParseFloat(line, text));
    } else {
        std::vector<Token> tokens{{text, false}};
        size_t at = 0;
        type = kTypeFunction;
        word = Word(line, type, tokens, at);
    }
    // Only the first use takes a new slot. The key holds bits, not values, so #0 and #-0 get
    // separate slots. All users of an immediate share its global, so a statement that stores into
    // it changes it for the others.
    auto [found, added] = immediates.try_emplace({type, word}, 0);
    if (added) {
        found->second = Global(line, "", type, std::nullopt);
        if (image.globals.size() <= static_cast<size_t>(found->second)) image.globals.resize(found->second + 1);
        image.globals[found->second] = word;
    }
    return found->second;
}

// The conditional jumps test their first operand and hold the offset in the second; GOTO holds it
// in the first.
bool IsJumpOperand(uint16_t op, int index) {
    return ((op == kOpIf || op == kOpIfNot) && index == 1) || (op == kOpGoto && index == 0);
}

// Returns the 16-bit value of an operand that is not an immediate: a jump offset or a global slot.
// Emit must already have pushed the statement, because its opcode and index are read from the end
// of the list.
int Assembler::Operand(const PendingStatement& s, const std::string& text, int index) {
    const FunctionScope& scope = scopes[s.function];
    int here = static_cast<int>(image.statements.size());
    uint16_t op = image.statements.back().op;
    if (IsJumpOperand(op, index)) {
        if (IsNumber(text)) return ParseInt(s.line, text, -32768, 32767);
        auto label = scope.labels.find(text);
        if (label == scope.labels.end()) throw AsmError(s.line, "unknown label '" + text + "'");
        // Offsets count from the jump itself, whose index is here - 1. A GOTO at statement 5 to a
        // label at 3 gives -2, which the cast in Emit stores as 65534.
        int offset = label->second - (here - 1);
        if (offset < -32768 || offset > 32767) throw AsmError(s.line, "jump too far");
        return offset;
    }
    if (IsNumber(text)) return ParseInt(s.line, text, 0, 65535);
    std::string name = text;
    int add = 0;
    // Reaches into a vector or any following slots: with spot at 120, "spot+2" is 122. The offset
    // is not checked against the size of the named item.
    if (size_t plus = text.find('+'); plus != std::string::npos && plus > 0) {
        name = text.substr(0, plus);
        add = ParseInt(s.line, text.substr(plus + 1), 0, 65535);
    }
    int slot;
    // Parameters and locals are searched first, so they hide a global of the same name.
    if (auto local = scope.symbols.find(name); local != scope.symbols.end()) {
        slot = local->second;
    } else if (auto global = globals.find(name); global != globals.end()) {
        slot = global->second;
    } else {
        throw AsmError(s.line, "unknown name '" + name + "'");
    }
    if (slot + add > 65535) throw AsmError(s.line, "slot out of range");
    return slot + add;
}

// Appends one statement and fills its operands from left to right; operands left out keep the
// value they have in a new ProgsStatement.
void Assembler::Emit(const PendingStatement& s) {
    const std::string& mnemonic = s.tokens[0].text;
    auto found = std::find(kOpcodeNames.begin(), kOpcodeNames.end(), mnemonic);
    ProgsStatement statement;
    if (found != kOpcodeNames.end()) {
        statement.op = static_cast<uint16_t>(found - kOpcodeNames.begin());
    } else if (mnemonic == "op") {
        // "op N a b c": an opcode by number, for opcodes the engine refuses.
        if (s.tokens.size() < 2) throw AsmError(s.line, "expected an opcode number");
        statement.op = static_cast<uint16_t>(ParseInt(s.line, s.tokens[1].text, 0, 65535));
    } else {
        throw AsmError(s.line, "unknown opcode '" + mnemonic + "'");
    }
    image.statements.push_back(statement);
    size_t first = mnemonic == "op" ? 2 : 1;
    // The subtraction is unsigned, but cannot wrap: a statement has at least its mnemonic, and the
    // "op" form was checked for two tokens above.
    if (s.tokens.size() - first > 3) throw AsmError(s.line, "more than three operands");
    // These pointers stay valid through the loop because resolving an operand may grow the globals
    // but adds no statement.
    uint16_t* operands[3] = {&image.statements.back().a, &image.statements.back().b, &image.statements.back().c};
    for (size_t i = first; i < s.tokens.size(); ++i) {
        const Token& t = s.tokens[i];
        int index = static_cast<int>(i - first);
        int value;
        if (t.quoted && t.text.starts_with('#')) {
            // The key's word is the string's offset in the image, and the same word becomes the
            // content of the new global.
            auto [slot, added] = immediates.try_emplace({kTypeString, ProgsString(image, t.text.substr(1))}, 0);
            if (added) {
                slot->second = Global(s.line, "", kTypeString, std::nullopt);
                if (image.globals.size() <= static_cast<size_t>(slot->second)) image.globals.resize(slot->second + 1);
                image.globals[slot->second] = slot->first.second;
            }
            value = slot->second;
        } else if (t.quoted) {
            throw AsmError(s.line, "a text operand is written #\"text\"");
        } else if (t.text.starts_with('#')) {
            value = Immediate(s.line, t.text.substr(1));
        } else {
            value = Operand(s, t.text, index);
        }
        *operands[index] = static_cast<uint16_t>(value);
    }
}

}  // namespace

AssembleResult AssembleProgs(std::string_view file_name, std::string_view text) {
    AssembleResult result;
    Assembler as;
    int last_line = 0;
    try {
        std::vector<Line> lines;
        size_t start = 0;
        // The <= gives empty text one line and counts an empty last line after a final newline, so
        // last_line is the number reported for errors found at the end of the text.
        while (start <= text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string_view::npos) end = text.size();
            ++last_line;
            Line line{last_line, SplitLine(text.substr(start, end - start), last_line)};
            if (!line.tokens.empty()) lines.push_back(std::move(line));
            start = end + 1;
        }
        // The order matters. All declarations come first so that slots, labels and function
        // numbers are known, and the statements come before the count because their immediates
        // raise used_globals.
        for (const Line& line : lines) as.Declare(line);
        if (as.open_function >= 0) throw AsmError(last_line, "function without 'end'");
        for (const PendingValue& value : as.values) as.Value(value);
        for (const PendingStatement& s : as.pending) as.Emit(s);
        int numglobals = as.exact_globals.value_or(as.used_globals);
        if (numglobals < as.used_globals) throw AsmError(last_line, "'globals' is below the slots in use");
        // Grows the array to the full count, so slots that were given no value are present as
        // zeros.
        as.image.globals.resize(numglobals);
        as.image.entityfields = as.exact_fields.value_or(as.used_fields);
    } catch (const AsmError& e) {
        result.error = std::string(file_name) + ":" + std::to_string(e.line) + ": " + e.what();
        return result;
    }
    result.ok = true;
    result.image = std::move(as.image);
    return result;
}

// Errors from here name the fixed file "test.asm", as in "test.asm:3: ...", whatever the text came
// from.
Bytes ProgsFromAssembly(std::string_view text) {
    AssembleResult r = AssembleProgs("test.asm", text);
    if (!r.ok) throw std::runtime_error(r.error);
    return WriteProgs(r.image);
}

}  // namespace kit
