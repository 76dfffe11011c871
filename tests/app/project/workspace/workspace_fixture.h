// What the workspace tests share: a fresh catalogue folder with SETTINGS open in the main thread's
// settings, stand-in programs that record how they were started, and a scope for "INCLUDE".
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "../catalogue/catalogue_fixture.h"
#include "app/forms/veks_dialog.h"
#include "app/project/catalogue/catalogue_open.h"
#include "platform/dbe/dbe.h"
#include "support/gui_driver.h"

namespace zy::wstest {

using xpp::test::GuiDriver;

// Sets or removes an environment variable for the scope, putting the old value back at its end.
class EnvScope {
  public:
    EnvScope(std::string name, const std::optional<std::string>& value) : name_(std::move(name)) {
        if (const char* old = ::getenv(name_.c_str())) old_ = old;
        if (value)
            ::setenv(name_.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }
    ~EnvScope() {
        if (old_)
            ::setenv(name_.c_str(), old_->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }
    EnvScope(const EnvScope&) = delete;
    EnvScope& operator=(const EnvScope&) = delete;

  private:
    std::string name_;
    std::optional<std::string> old_;
};

// A stand-in program at `path`: when started it writes its working folder and then each argument, one a
// line, into `record` (whole, through a rename, so a reader never sees half of it).
inline void WriteStandIn(const std::string& path, const std::string& record) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << "#!/bin/sh\n{ pwd; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > '"
                        << record << ".part' && mv '" << record << ".part' '" << record << "'\n";
    std::filesystem::permissions(path, std::filesystem::perms::owner_all |
                                           std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
}

// The lines a stand-in recorded (working folder first), once it has run; empty when it did not run.
inline std::vector<std::string> Recorded(const std::string& record, int boundMs = GuiDriver::kBoundMs) {
    if (!GuiDriver::pumpUntil([&] { return std::filesystem::exists(record); }, boundMs)) return {};
    std::ifstream in(record);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class WorkspaceTest : public cattest::CatalogueTest {
  protected:
    void SetUp() override {
        CatalogueTest::SetUp();
        ASSERT_TRUE(OpenSETTINGS());
        if (xpp::lastRec() == 0) {
            ASSERT_TRUE(xpp::dbAppend());
        }
        xpp::dbGoto(1);
        xpp::dbCommit();
        xpp::dbUnlock();
    }
    // Writes `value` into field `field` of the SETTINGS record.
    static void Setting(const std::string& field, const std::string& value) {
        xpp::dbSelectArea("SETTINGS");
        xpp::dbGoto(1);
        ASSERT_TRUE(xpp::dbRLock(1));
        xpp::fieldPut(xpp::fieldPos(field), xpp::Value(value));
        xpp::dbCommit();
        xpp::dbUnlock();
    }
};

}  // namespace zy::wstest
