// How lookups and script execution scale: finding a command or cvar among 2000 should cost at most twice what it
// costs among 20, and a script of 200 KiB should cost per line at most twice what one of 2 KiB costs.
#include <cstdio>
#include <string>
#include <vector>

#include "bench_core.h"
#include "core/cmd.h"
#include "core/cmd_buffer.h"
#include "core/cvar.h"
#include "scaling.h"

namespace {

// Registers commands and cvars in two stages, 20 and then 2000, and times lookups and script
// execution at each stage. Nothing is ever unregistered, so the small measurements must come
// first. Noop is the body of every command, which leaves the script timing with the cost of
// buffering, parsing and dispatch.
void Noop() {}

std::vector<std::string> command_names, cvar_names;
// Full size from the start, because registration hands out the elements' addresses; RegisterUpTo
// must not go past 2000.
std::vector<cvar_t> cvars(2000);

void RegisterUpTo(int count) {
    // Continues after the names already present. 10007 is prime, so the numbers differ for every i
    // below it: 0, 7919, 5831 and so on.
    for (int i = static_cast<int>(command_names.size()); i < count; i++) {
        command_names.push_back("bench_command_" + std::to_string(i * 7919 % 10007));
        cvar_names.push_back("bench_cvar_" + std::to_string(i * 7919 % 10007));
        Cmd_AddCommand(command_names.back().c_str(), Noop);
        cvars[i] = {cvar_names.back().c_str(), "0"};
        Cvar_RegisterVariable(&cvars[i]);
    }
}

double LookupCost(bool commands) {
    constexpr int lookups = 200000;
    int found = 0;
    const double cost = NanosPerOperation(lookups, [&] {
        for (int i = 0; i < lookups; i++) {
            // The same first 20 names are sought at either stage, so only the number registered
            // changes.
            const std::string& name = (commands ? command_names : cvar_names)[i % 20];
            found += commands ? Cmd_Exists(name.c_str()) : Cvar_FindVar(name.c_str()) != nullptr;
        }
    });
    if (found == 0) std::printf("nothing found\n");
    return cost;
}

double ScriptCostPerLine(int bytes) {
    std::string script;
    while (static_cast<int>(script.size()) < bytes) script += "bench_command_0 with an argument\n";
    // Each line is 33 characters with its newline: 2048 bytes round up to 63 lines, 2079
    // characters.
    const int lines = static_cast<int>(script.size() / 33);
    return NanosPerOperation(lines, [&] {
        Cbuf_AddText(script.c_str());
        Cbuf_Execute();
    });
}

}  // namespace

int main() {
    StartBenchCore(64, 16);

    RegisterUpTo(20);
    const double commands_20 = LookupCost(true), cvars_20 = LookupCost(false);
    const double script_2k = ScriptCostPerLine(2 * 1024);
    RegisterUpTo(2000);
    const double commands_2000 = LookupCost(true), cvars_2000 = LookupCost(false);
    const double script_200k = ScriptCostPerLine(200 * 1024);

    bool met = ReportRatio("command lookup, 2000 against 20 commands", commands_20, commands_2000, 2.0);
    // &= rather than &&, so that a missed target doesn't suppress the later reports.
    met &= ReportRatio("cvar lookup, 2000 against 20 cvars", cvars_20, cvars_2000, 2.0);
    met &= ReportRatio("script line, 200 KiB against 2 KiB scripts", script_2k, script_200k, 2.0);
    return met ? 0 : 1;
}
