// A temporary directory for one test, removed with everything in it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "kit/bytes.h"

struct ScratchDir {
    ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ~ScratchDir();

    // Names are relative to `path`; writing creates the directories on the way.
    void Write(const std::string& name, std::string_view text) const;
    void Write(const std::string& name, const kit::Bytes& bytes) const;
    // Empty when there is no such file.
    std::string Read(const std::string& name) const;
    bool Has(const std::string& name) const;

    std::filesystem::path path;
};
