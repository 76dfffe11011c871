// What a test finds on disk after an operation: the names in a folder and the bytes of its files.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace zytest {

// The names of the entries in `dir`, sorted.
inline std::vector<std::string> Entries(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The whole content of file `path` (empty when it cannot be read).
inline std::string Bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Every file of `dir` with its bytes: what a test compares before and after an operation that must leave the
// folder untouched.
inline std::map<std::string, std::string> FolderBytes(const std::filesystem::path& dir) {
    std::map<std::string, std::string> out;
    for (const std::string& name : Entries(dir)) out[name] = Bytes(dir / name);
    return out;
}

}  // namespace zytest
