/*
 * Checks what the program reports about itself and its surroundings: name, folder, version,
 * operating system and environment variables. Variables are changed through EnvScope, which puts
 * the former state back at the end of its scope, so the cases do not affect one another.
 */
#include "platform/sys/app_info.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <regex>

using namespace xpp;

namespace {
// Sets an environment variable for one scope and restores it.
struct EnvScope {
    std::string name, old;
    // Tells a variable that was unset from one that was set to an empty text, so each is restored
    // as it was.
    bool had;
    EnvScope(const char* n, const char* value) : name(n) {
        const char* o = ::getenv(n);
        had = o != nullptr;
        // Copied before the change below, since setenv may invalidate the pointer from getenv.
        if (had) old = o;
        if (value)
            ::setenv(n, value, 1);
        else
            ::unsetenv(n);
    }
    ~EnvScope() {
        if (had)
            ::setenv(name.c_str(), old.c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
};
}  // namespace

// An unset and an empty ZYUTILITY_HOME both fall back to the executable's folder. Otherwise the
// result uses "/" and ends with exactly one, whether or not the variable did. The expected name
// ties this test to its executable's file name.
TEST(AppInfo, ApplicationNameAndProgramFolder) {
    std::string full = appName(true);
    EXPECT_EQ(full.front(), '/');
    EXPECT_EQ(appName(), "test_platform_sys");
    EXPECT_EQ(full.substr(full.size() - appName().size()), appName());
    struct Case {
        const char* home;
        std::string folder;
    } cases[] = {
        {nullptr, full.substr(0, full.size() - appName().size())},
        {"", full.substr(0, full.size() - appName().size())},
        {"/tmp/zyhome", "/tmp/zyhome/"},
        {"/tmp/zyhome/", "/tmp/zyhome/"},
        {"C:\\zy\\home", "C:/zy/home/"},
    };
    for (const auto& c : cases) {
        EnvScope env("ZYUTILITY_HOME", c.home);
        EXPECT_EQ(programFolder(), c.folder) << (c.home ? c.home : "(unset)");
    }
}

TEST(AppInfo, VersionOsAndEnvironment) {
    EXPECT_TRUE(std::regex_match(version(), std::regex(R"(\d+\.\d\d)")));
    EXPECT_EQ(version(), version(1) + "." + version(2));
    EXPECT_TRUE(std::regex_match(version(3), std::regex(R"(\d+)")));
    EXPECT_TRUE(std::regex_match(os(), std::regex(R"(Linux \S+ \S+)"))) << os();
    // Backslashes and the empty entry between the semicolons must come back untouched.
    EnvScope set("ZY_TEST_VALUE", "C:\\INCLUDE;;X");
    EXPECT_EQ(getEnv("ZY_TEST_VALUE"), "C:\\INCLUDE;;X");
    EnvScope unset("ZY_TEST_UNSET", nullptr);
    EXPECT_EQ(getEnv("ZY_TEST_UNSET"), "");
}
