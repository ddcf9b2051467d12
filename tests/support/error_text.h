// Reading what an error says, for the tests of the checks that end a frame, a game or the program.
#pragma once

#include <string>

#include "core/errors.h"

// The message of the error of type E that `action` raises; `otherwise` when it returns.
template <typename E>
std::string ErrorText(auto&& action, std::string otherwise = "") {
    try {
        action();
    } catch (const E& error) {
        return error.what();
    }
    return otherwise;
}

// The message of the fatal error that `action` raises; "(no error)" when it returns.
std::string FatalText(auto&& action) {
    return ErrorText<SysError>(action, "(no error)");
}

// The message of the host error that `action` raises; empty when it returns.
std::string HostErrorOf(auto&& action) {
    return ErrorText<HostError>(action);
}
