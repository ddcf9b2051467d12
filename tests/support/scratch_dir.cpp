/*
 * Creates a uniquely named directory, reads and writes test files below it, and deletes the whole
 * tree when the object goes away.
 */
#include "support/scratch_dir.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

ScratchDir::ScratchDir() {
    // Short, because the engine keeps only the first 255 characters of its command line.
    char name[] = "/tmp/hvXXXXXX";
    // mkdtemp replaces the X characters in place, so the name has to be a writable array.
    if (!mkdtemp(name)) throw std::runtime_error("cannot create a scratch directory");
    path = name;
}

ScratchDir::~ScratchDir() {
    // Taking an error code keeps remove_all from throwing out of the destructor when it cannot
    // delete something.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

void ScratchDir::Write(const std::string& name, std::string_view text) const {
    std::filesystem::create_directories((path / name).parent_path());
    std::ofstream(path / name, std::ios::binary) << text;
}

void ScratchDir::Write(const std::string& name, const kit::Bytes& bytes) const {
    Write(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string ScratchDir::Read(const std::string& name) const {
    std::ostringstream text;
    text << std::ifstream(path / name, std::ios::binary).rdbuf();
    return text.str();
}

bool ScratchDir::Has(const std::string& name) const {
    return std::filesystem::exists(path / name);
}
