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
#include "support/fixture_files.h"
#include "support/raised_error.h"
#include "support/temp_dir.h"

namespace cdxtest {

using zytest::copyFixture;
using zytest::raisedError;
using zytest::TempDir;

// A test names only the fixture; the folder is resolved by zytest::fixturePath.
inline std::string fixture(const std::string& name) {
    return zytest::fixturePath(name);
}

// One order of an expected-results file: its header fields and record numbers in order.
struct ExpectedOrder {
    std::string name, key, forText;
    bool unique = false, descending = false;
    std::vector<std::uint32_t> recnos;
};

// Each ORDER line opens a new order, and the number lines below it are appended to that order's
// recnos, so one order may span several lines. Other lines are passed over when they are empty,
// hold a '|', start with TABLE or come before the first ORDER line. A file that cannot be opened
// gives an empty vector, not an error.
inline std::vector<ExpectedOrder> readExpectedOrders(const std::string& path) {
    std::ifstream in(path);
    std::vector<ExpectedOrder> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("ORDER ", 0) == 0) {
            ExpectedOrder o;
            // Cuts out the text between two markers, looking for the second from where the first
            // ends. An empty condition needs both blanks in " FOR  UNIQUE ", since each marker
            // brings its own.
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
