/*
 * Prints a program image as text in two passes: first the functions without statements of their
 * own, then the statements in order, with a function's record put before the statement it starts
 * at. Two maps built beforehand, slot to name and first statement to function, serve the lookups.
 * Entry 0 of both tables is the dummy and is left out.
 */
#include "kit/progs_listing.h"

#include <cstdio>
#include <map>

namespace kit {

namespace {

bool IsJump(uint16_t op, int operand) {
    return ((op == kOpIf || op == kOpIfNot) && operand == 1) || (op == kOpGoto && operand == 0);
}

// Jumps show a signed distance, so a stored 65533 prints as -3 and 5 as +5. Other values print as
// name@slot, or as the bare number where no definition has that slot.
std::string Operand(const std::map<int, std::string_view>& names, uint16_t op, int index, uint16_t value) {
    if (IsJump(op, index)) {
        int offset = static_cast<int16_t>(value);
        return (offset >= 0 ? "+" : "") + std::to_string(offset);
    }
    auto found = names.find(value);
    if (found == names.end()) return std::to_string(value);
    return std::string(found->second) + "@" + std::to_string(value);
}

}  // namespace

std::string ProgsListing(const ProgsImage& image) {
    std::map<int, std::string_view> names;
    // When several definitions share a slot the first one names it, as emplace does not replace.
    for (const ProgsDef& def : image.globaldefs) names.emplace(def.ofs, ProgsText(image, def.name));

    // Each statement is listed under the function that starts at or before it.
    std::map<int, size_t> starts;
    for (size_t i = 1; i < image.functions.size(); ++i)
        if (image.functions[i].first_statement > 0) starts.emplace(image.functions[i].first_statement, i);

    std::string out;
    char line[160];
    for (size_t i = 1; i < image.functions.size(); ++i) {
        const ProgsFunction& f = image.functions[i];
        if (f.first_statement > 0) continue;
        // A first statement of -7 prints as #7. The copy gives %s the terminated text that a view
        // alone does not promise.
        std::snprintf(line, sizeof line, "builtin %s #%d\n", std::string(ProgsText(image, f.name)).c_str(),
                      -f.first_statement);
        out += line;
    }
    for (size_t s = 1; s < image.statements.size(); ++s) {
        if (auto f = starts.find(static_cast<int>(s)); f != starts.end()) {
            const ProgsFunction& fn = image.functions[f->second];
            std::snprintf(line, sizeof line, "function %s (number %zu, start %d, locals %d, parms %d)\n",
                          std::string(ProgsText(image, fn.name)).c_str(), f->second, fn.parm_start, fn.locals,
                          fn.numparms);
            out += line;
        }
        const ProgsStatement& st = image.statements[s];
        // Opcodes beyond the name table are shown by number, so a bent image can still be listed.
        std::string name = st.op < kOpcodeCount ? std::string(kOpcodeNames[st.op]) : "op " + std::to_string(st.op);
        std::snprintf(line, sizeof line, "%6zu  %-13s %s %s %s\n", s, name.c_str(),
                      Operand(names, st.op, 0, st.a).c_str(), Operand(names, st.op, 1, st.b).c_str(),
                      Operand(names, st.op, 2, st.c).c_str());
        out += line;
    }
    return out;
}

}  // namespace kit
