// What the shell's tests share: reading a folder's files, the report a child writes, the vault's fields.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

#include "child_process.h"
#include "platform/value/value.h"

namespace zy::shelltest {

inline std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// Runs child scenario `name` in `dir` and returns its exit code; a child still running after `limitSeconds`
// is killed (-1), so a start that hangs fails the test instead of stopping the run.
inline int RunChild(const std::string& name, const std::string& dir, const std::vector<std::string>& env = {},
                    int limitSeconds = 60) {
    zytest::Child child = zytest::startChild(name, dir, env);
    if (child.pid <= 0) return -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
    int status = 0;
    while (::waitpid(child.pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child.pid, SIGKILL);
            ::waitpid(child.pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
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

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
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
