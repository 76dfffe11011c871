// The shared fixture files (folder from ZY_FIXTURES, which ctest sets) and copies of them for tests that
// write.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace zytest {

inline std::string fixturePath(const std::string& name) {
    const char* dir = std::getenv("ZY_FIXTURES");
    return std::string(dir ? dir : "tests/fixtures") + "/" + name;
}

inline bool haveFixture(const std::string& name) {
    return std::filesystem::exists(fixturePath(name));
}

// Copies a fixture into `dir` and returns the copy's path.
inline std::string copyFixture(const TempDir& dir, const std::string& name) {
    const std::string to = dir.file(name);
    std::filesystem::copy_file(fixturePath(name), to, std::filesystem::copy_options::overwrite_existing);
    return to;
}

}  // namespace zytest
