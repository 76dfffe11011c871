/*
 * Checks that the ID of the last project survives a round trip through the key store, and what
 * happens when it cannot be kept. The fixture puts the store in a file of its own per test, and
 * stored() reads the raw value beside what GetLastProj() returns. Three states are told apart:
 * without the key the answer is an empty string, with the key but no value it is nil, and after a
 * save it is the ID.
 */
#include "app/project/catalogue/last_project.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/sys/key_store.h"
#include "support/file_bytes.h"
#include "support/gui_driver.h"
#include "support/key_store_scope.h"
#include "support/temp_dir.h"

using namespace xpp;
using xpp::test::GuiDriver;

namespace {

class LastProject : public ::testing::Test {
  protected:
    // Members are destroyed in reverse order, so the scope ends before the directory holding its
    // file goes.
    zytest::TempDir dir;
    std::string file = dir.file("registry.keys");
    zytest::KeyStoreScope scope{file};

    void makeKey() {
        RegKey h = 0;
        ASSERT_EQ(regCreateKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\VEKSIDE", h), ERROR_SUCCESS);
        regCloseKey(h);
    }
    // The stored value: its type and bytes; type 0 when it is not there.
    std::pair<std::uint32_t, std::string> stored() {
        RegKey h = 0;
        // Passed in as the room in the buffer and read back as the number of bytes stored, which
        // cuts off the filler blanks below.
        std::uint32_t type = 0, size = 100;
        std::string data(size, ' ');
        if (regOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\VEKSIDE", h) != ERROR_SUCCESS) return {0, ""};
        const long code = regQueryValueEx(h, "LastProj", type, data, size);
        regCloseKey(h);
        return code == ERROR_SUCCESS ? std::make_pair(type, data.substr(0, size))
                                     : std::make_pair(0u, std::string());
    }
};

}  // namespace

TEST_F(LastProject, WithoutTheKeyNothingIsKept) {
    GuiDriver::clearMessageBoxes();
    EXPECT_TRUE(zy::SaveLastProj("         1"));
    EXPECT_FALSE(std::filesystem::exists(file));  // no key, no store made
    EXPECT_TRUE(GuiDriver::messageBoxes().empty());
    const Value last = zy::GetLastProj();
    ASSERT_TRUE(last.isString());
    EXPECT_EQ(last.str(), "");
}

TEST_F(LastProject, TheLastSavedIdIsKeptWithItsBlanks) {
    makeKey();
    EXPECT_TRUE(zy::GetLastProj().isNil());  // the key without the value
    EXPECT_TRUE(zy::SaveLastProj("         1"));
    EXPECT_TRUE(zy::SaveLastProj("         2"));
    // Nine blanks, the digit and the closing zero make 11 bytes; the length is given because the
    // string would otherwise end before the zero.
    EXPECT_EQ(stored(), std::make_pair(REG_SZ, std::string("         2\0", 11)));
    const Value last = zy::GetLastProj();
    ASSERT_TRUE(last.isString());
    EXPECT_EQ(last.str(), "         2");
}

TEST_F(LastProject, AStoreThatRefusesTheWriteIsTold) {
    makeKey();
    ASSERT_TRUE(zy::SaveLastProj("         1"));
    const std::string whole = zytest::readBytes(file);
    const std::string damaged = whole.substr(0, whole.size() - 3);
    zytest::writeBytes(file, damaged);
    GuiDriver::clearMessageBoxes();
    GuiDriver::answerNextMessageBox("OK");
    // Still true when the write fails: the failure is told by the message box, not by the result.
    EXPECT_TRUE(zy::SaveLastProj("         2"));
    const auto boxes = GuiDriver::messageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              "The last project could not be recorded in " + file + ": The key store file is damaged.");
    EXPECT_EQ(zytest::readBytes(file), damaged);  // the damaged store is left for the user to look at
}
