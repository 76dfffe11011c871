// What the shell's tests share: reading a folder's files, the report a child writes, the vault's fields.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/value/value.h"
#include "support/child_process.h"

namespace zy::shelltest {

inline std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

inline void WriteLines(const std::string& path, const std::vector<std::string>& lines) {
    std::ofstream out(path, std::ios::binary);
    for (const auto& l : lines) out << l << "\n";
}

inline std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path, std::ios::binary);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// Names of the files in `dir` whose names begin with "vault", letter case ignored.
inline std::vector<std::string> VaultFiles(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        std::string n = e.path().filename().string();
        if (xpp::upperAscii(n).rfind("VAULT", 0) == 0) names.push_back(n);
    }
    return names;
}

}  // namespace zy::shelltest
