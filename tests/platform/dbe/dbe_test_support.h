// Helpers of the table-engine tests: a fresh temporary directory per test, fixtures, error capture, a
// clean thread state (areas closed, settings reset).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/dbe/build_workers.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/field_desc.h"
#include "platform/dbe/table_path.h"
#include "platform/sys/error.h"
#include "platform/sys/settings.h"
#include "platform/value/convert.h"
#include "support/file_bytes.h"
#include "support/fixture_files.h"
#include "support/raised_error.h"
#include "support/temp_dir.h"

namespace dbetest {

using zytest::copyFixture;
using zytest::raisedError;
using zytest::TempDir;

// A field description for codec and text-table tests.
inline xpp::FieldDesc fd(const char* name, char type, std::uint32_t len, std::uint32_t dec = 0) {
    xpp::FieldDesc f;
    f.name = name;
    f.type = type;
    f.len = len;
    f.dec = dec;
    return f;
}

inline std::string fixture(const std::string& name) {
    return zytest::fixturePath(name);
}

using zytest::readByteVector;

inline void writeBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline xpp::Value row(const char* name, const char* type, int len, int dec = 0) {
    return xpp::Value::array({xpp::Value(name), xpp::Value(type), xpp::Value(len), xpp::Value(dec)});
}

inline xpp::Value structure(std::initializer_list<xpp::Value> rows) {
    return xpp::Value::array(rows);
}

// Base fixture: every test starts and ends with no open area and default settings.
class DbeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        xpp::dbCloseAll();
        xpp::resetSettings();
        xpp::dbSelectArea(1);
    }
    void TearDown() override {
        xpp::dbCloseAll();
        xpp::resetSettings();
    }
    TempDir dir;
};

// Sets the number of order-build threads for a test and gives the machine's number back when it ends.
struct Workers {
    explicit Workers(int n) { xpp::setBuildWorkers(n); }
    ~Workers() { xpp::setBuildWorkers(0); }
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;
    void set(int n) { xpp::setBuildWorkers(n); }
};

}  // namespace dbetest
