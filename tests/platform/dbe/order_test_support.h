// Test helpers of the order tests: a fresh temporary directory per test, fixture files, and the reading of
// the fixtures' expected-results files.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/sys/error.h"
#include "support/fixture_files.h"
#include "support/temp_dir.h"

namespace xpp::ordertest {

using zytest::copyFixture;
using zytest::fixturePath;
using zytest::TempDir;

// Loads a text of expected results into memory for tests to compare against, and turns raised
// errors into plain numbers. readExpected makes one pass over the lines: splitBar cuts the record
// lines, an ORDER line starts an order, and the number lines after it fill that order's recnos.
// Once an ORDER line has been read, lines with bars are no longer taken as records, so the records
// must stand before the first order. genCodeOf stands apart and needs no file.
struct ExpectedRecord {
    std::uint32_t recno = 0;
    bool deleted = false;
    std::string name;    // as stored (padded)
    std::string amount;  // STR(AMOUNT, 12, 2)
    std::string dat;     // DTOS
    bool flag = false;
    std::string code;  // STR(CODE, 5)
};

// keys is the count stated on the ORDER line, while recnos is gathered from the lines below it;
// the parser does not compare the two.
struct ExpectedOrder {
    std::string name, key, forText;
    bool unique = false, descending = false;
    std::uint64_t keys = 0;
    std::vector<std::uint32_t> recnos;
};

struct Expected {
    std::vector<ExpectedRecord> records;  // index recno - 1
    std::map<std::string, ExpectedOrder> orders;
};

// Empty parts are kept so that positions stay fixed: "7||x" gives "7", "" and "x", and a line
// without a bar gives one part.
inline std::vector<std::string> splitBar(const std::string& line) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t bar = line.find('|', start);
        parts.push_back(line.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) return parts;
        start = bar + 1;
    }
}

// Reads "<table>.expected.txt" (layout in tests/fixtures/README.md).
inline Expected readExpected(const std::string& name) {
    Expected e;
    std::ifstream in(fixturePath(name));
    std::string line;
    std::getline(in, line);
    ExpectedOrder* order = nullptr;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("ORDER ", 0) == 0) {
            auto field = [&](const std::string& tag, const std::string& next) {
                std::size_t a = line.find(" " + tag + " ");
                std::size_t from = a + tag.size() + 2;
                std::size_t b = next.empty() ? std::string::npos : line.find(" " + next + " ", from - 1);
                return line.substr(from, b == std::string::npos ? std::string::npos : b - from);
            };
            std::istringstream words(line);
            std::string w, number, oname;
            words >> w >> number >> oname;
            ExpectedOrder o;
            o.name = oname;
            o.key = field("KEY", "FOR");
            std::size_t forAt = line.find(" FOR ");
            std::size_t uniqueAt = line.find(" UNIQUE ");
            o.forText = line.substr(forAt + 5, uniqueAt - forAt - 5);
            while (!o.forText.empty() && o.forText.back() == ' ') o.forText.pop_back();
            o.unique = line.substr(uniqueAt + 8, 1) == "Y";
            o.descending = line.substr(line.find(" DESC ") + 6, 1) == "Y";
            o.keys = std::stoull(line.substr(line.find(" KEYS ") + 6));
            // The map keeps its nodes in place as more orders are added, so the pointer stays good
            // for the number lines; a repeated name replaces the earlier order.
            order = &(e.orders[oname] = o);
        } else if (order) {
            std::istringstream nums(line);
            std::uint32_t r;
            while (nums >> r) order->recnos.push_back(r);
        } else if (line.find('|') != std::string::npos) {
            auto p = splitBar(line);
            ExpectedRecord r;
            r.recno = std::uint32_t(std::stoul(p[0]));
            r.deleted = p[1] == "*";
            r.name = p[2];
            r.amount = p[3];
            r.dat = p[4];
            r.flag = p[5] == "T";
            r.code = p[6];
            // Records are appended as they come, so the file has to list them from 1 upwards
            // without gaps for recno - 1 to be the index.
            e.records.push_back(r);
        }
    }
    return e;
}

// Runs `fn` and returns the genCode of the run-time error it raised (0 when it raised none).
template <class Fn>
int genCodeOf(Fn&& fn) {
    try {
        fn();
    } catch (const BreakException& b) {
        // -1 means the raised value was not an Error; exceptions other than BreakException pass
        // through to the caller.
        if (auto err = b.value().as<Error>()) return err->genCode;
        return -1;
    }
    return 0;
}

}  // namespace xpp::ordertest
