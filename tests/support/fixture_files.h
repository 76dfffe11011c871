// The shared fixture files in tests/fixtures of the source tree, and copies of them for tests that write.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

#include "support/temp_dir.h"

namespace zytest {

// The path of fixture `name`; a missing fixture throws, so the test that needs it fails.
inline std::string fixturePath(const std::string& name) {
    const std::string path = std::string(ZY_FIXTURES_DIR) + "/" + name;
    if (!std::filesystem::exists(path)) throw std::runtime_error("missing fixture: " + path);
    return path;
}

// Copies a fixture into `dir` and returns the copy's path.
inline std::string copyFixture(const TempDir& dir, const std::string& name) {
    const std::string to = dir.file(name);
    std::filesystem::copy_file(fixturePath(name), to, std::filesystem::copy_options::overwrite_existing);
    return to;
}

}  // namespace zytest
