// Helpers of the CDX tests: a fresh temporary directory per test, fixture paths and copies, error capture.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/sys/error.h"

namespace cdxtest {

class TempDir {
  public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "zycdxXXXXXX").string();
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
        path_ = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string file(const std::string& name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

inline std::string fixture(const std::string& name) {
    const char* dir = std::getenv("ZY_FIXTURES");
    return std::string(dir ? dir : "tests/fixtures") + "/" + name;
}

// Copies a fixture into `dir` and returns the copy's path.
inline std::string copyFixture(const TempDir& dir, const std::string& name) {
    const std::string to = dir.file(name);
    std::filesystem::copy_file(fixture(name), to, std::filesystem::copy_options::overwrite_existing);
    return to;
}

// The run-time error that `fn` raised (as the break value), or nullptr when it raised none.
inline xpp::ErrorRef raisedError(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const xpp::BreakException& e) {
        auto err = e.value().as<xpp::Error>();
        if (!err) throw;
        return err;
    }
    return nullptr;
}

// One order of an expected-results file: its header fields and record numbers in order.
struct ExpectedOrder {
    std::string name, key, forText;
    bool unique = false, descending = false;
    std::vector<std::uint32_t> recnos;
};

inline std::vector<ExpectedOrder> readExpectedOrders(const std::string& path) {
    std::ifstream in(path);
    std::vector<ExpectedOrder> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("ORDER ", 0) == 0) {
            ExpectedOrder o;
            auto field = [&](const std::string& from, const std::string& to) {
                const auto a = line.find(from) + from.size();
                const auto b = line.find(to, a);
                return line.substr(a, b - a);
            };
            std::istringstream ss(line.substr(6));
            int n;
            ss >> n >> o.name;
            o.key = field(" KEY ", " FOR ");
            o.forText = field(" FOR ", " UNIQUE ");
            o.unique = field(" UNIQUE ", " DESC ") == "Y";
            o.descending = field(" DESC ", " KEYS ") == "Y";
            out.push_back(o);
        } else if (!out.empty() && !line.empty() && line.find('|') == std::string::npos &&
                   line.rfind("TABLE", 0) != 0) {
            std::istringstream ss(line);
            std::uint32_t r;
            while (ss >> r) out.back().recnos.push_back(r);
        }
    }
    return out;
}

}  // namespace cdxtest
