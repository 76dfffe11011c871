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

#include "platform/dbe/dbe.h"
#include "platform/dbe/table_path.h"
#include "platform/sys/error.h"
#include "platform/sys/settings.h"
#include "platform/value/convert.h"

namespace dbetest {

class TempDir {
  public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "zydbeXXXXXX").string();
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
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

inline std::string fixture(const std::string& name) {
    const char* dir = std::getenv("ZY_FIXTURES");
    return std::string(dir ? dir : "tests/fixtures") + "/" + name;
}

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

inline std::vector<unsigned char> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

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

}  // namespace dbetest
