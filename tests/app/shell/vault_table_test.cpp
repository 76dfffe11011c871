// OpenVault works in the current directory, so it runs in a child process started in a fresh folder.
#include "app/shell/vault_table.h"

#include <gtest/gtest.h>

#include "support/file_bytes.h"

#include <algorithm>
#include <filesystem>

#include "app/common/dbe_sys.h"
#include "app/main/startup.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/engine_registry.h"
#include "platform/dbe/order_functions.h"
#include "platform/value/text.h"
#include "shell_test_support.h"
#include "support/child_process.h"
#include "support/gui_driver.h"
#include "support/temp_dir.h"
#include "tests/app/common/child_records.h"

using zy::shelltest::ReadLines;
using zy::shelltest::WriteLines;

// After the start-up set-up, calls OpenVault twice under FOXCDX and writes what it found to vault.txt.
ZY_CHILD_SCENARIO(vault_open) {
    // The test reads the recorded message boxes back from the folder with readBoxes() once the
    // child has ended.
    zytest::recordAtExit();
    // A run-time error box would be cancelled, which breaks out and fails the scenario.
    xpp::test::GuiDriver::answerNextMessageBox("Cancel");
    xpp::test::GuiDriver::answerNextMessageBox("No");
    zy::StartUp();
    xpp::dbeSetDefault("FOXCDX");
    const bool first = bool(zy::OpenVault());
    std::vector<std::string> lines{first ? "opened" : "not opened"};
    if (first) {
        // Leaves the record pointer somewhere known, so that the second OpenVault() can be shown
        // not to move it.
        xpp::dbGoBottom();
        const auto recno = xpp::recNo();
        lines.push_back(xpp::alias() + " current=" + std::to_string(xpp::select() == xpp::select("VAULT")));
        lines.push_back("shared=" + std::to_string(xpp::dbInfo(5).log()));
        lines.push_back("orders=" + std::to_string(xpp::ordCount()) +
                        " controlling=" + std::to_string(xpp::ordNumber()));
        const bool second = bool(zy::OpenVault());
        // An area number still at 1 means that the second call reused the open table instead of
        // opening it again.
        lines.push_back("again=" + std::to_string(second) + " areas=" + std::to_string(xpp::select("VAULT")) +
                        " same record=" + std::to_string(xpp::recNo() == recno) +
                        " orders=" + std::to_string(xpp::ordCount()));
    }
    // Written on failure too, with the single line "not opened". The exit code stays 0 then, so a
    // test must read this file to learn whether the table was opened. A later run in the same
    // folder replaces it.
    WriteLines("vault.txt", lines);
    return 0;
}

// Each Run() is a process of its own, so the tables this process holds open meet the child's as
// another program's would. The folder lasts for one test, and a second Run() finds the files the
// first one left.
class OpenVaultTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A static local, so the engines are set up once per process however many tests run. This
        // process needs them as well, since the tests open the vault directly.
        static const bool engines = (zy::dbeSys(), true);
        (void)engines;
    }
    zytest::TempDir dir;
    int Run() { return zytest::runChild("vault_open", dir.path().string()); }
    // First field of the records in the order of `tag`, without the blanks that pad it. The table
    // must be open in the current area, and the tag stays in control afterwards.
    std::vector<std::string> Names(const std::string& tag) {
        xpp::ordSetFocus(tag);
        std::vector<std::string> names;
        for (xpp::dbGoTop(); !xpp::eof(); xpp::dbSkip(1)) names.push_back(xpp::rtrim(xpp::fieldGet(1).str()));
        return names;
    }
};

TEST_F(OpenVaultTest, FirstCallCreatesOpensSharedWithBothTagsAndASecondCallChangesNothing) {
    ASSERT_EQ(Run(), 0);
    // Both orders exist but none controls, so the table is left in record order.
    EXPECT_EQ(ReadLines(dir.file("vault.txt")),
              (std::vector<std::string>{"opened", "VAULT current=1", "shared=1", "orders=2 controlling=0",
                                        "again=1 areas=1 same record=1 orders=2"}));
}

// The rows mix letter case on purpose. By plain byte values "Print" would come before "alpha"; the
// expected lists hold only if both tags ignore case.
TEST_F(OpenVaultTest, AMissingBagIsRebuiltOverTheRecordsWhichStayAsTheyWere) {
    ASSERT_EQ(Run(), 0);
    // Opened for exclusive use and closed again before the next Run(), which would otherwise find
    // the table held.
    ASSERT_TRUE(xpp::dbUseArea(true, "FOXCDX", dir.file("VAULT.dbf"), "V", false, false));
    const std::vector<std::vector<std::string>> rows = {
        {"printf", "C"}, {"zeta", "ASM"}, {"Print", "C"}, {"alpha", "c"}};
    for (const auto& r : rows) {
        ASSERT_TRUE(xpp::dbAppend());
        xpp::fieldPut(1, xpp::Value(r[0]));
        xpp::fieldPut(3, xpp::Value(r[1]));
        xpp::fieldPut(4, xpp::Value("code of " + r[0]));
    }
    xpp::dbCloseAll();
    ASSERT_TRUE(std::filesystem::remove(dir.file("VAULT.CDX")));

    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(ReadLines(dir.file("vault.txt"))[0], "opened");
    ASSERT_TRUE(std::filesystem::exists(dir.file("VAULT.CDX")));
    ASSERT_TRUE(xpp::dbUseArea(true, "FOXCDX", dir.file("VAULT.dbf"), "V", false, true));
    ASSERT_EQ(xpp::ordCount(), 2);
    EXPECT_EQ(Names("NAME"), (std::vector<std::string>{"alpha", "Print", "printf", "zeta"}));
    // "ASM" puts zeta first. The other three share type C, whatever its case, and follow by name,
    // not by record number: alpha is record 4 and printf record 1.
    EXPECT_EQ(Names("TYPE"), (std::vector<std::string>{"zeta", "alpha", "Print", "printf"}));
    ASSERT_EQ(xpp::lastRec(), 4u);
    // Goes by record number, which the order in control does not affect: a rebuild that sorted or
    // rewrote the records would show here.
    for (std::uint32_t n = 1; n <= 4; ++n) {
        xpp::dbGoto(n);
        EXPECT_EQ(xpp::rtrim(xpp::fieldGet(1).str()), rows[n - 1][0]);
        EXPECT_EQ(xpp::fieldGet(4).str(), "code of " + rows[n - 1][0]);
    }
    xpp::dbCloseAll();
}

// The first run creates the table, the second meets it held. "not opened" must come from the
// second, whose vault.txt replaces the first one's.
TEST_F(OpenVaultTest, ATableHeldExclusivelyElsewhereIsNotOpened) {
    ASSERT_EQ(Run(), 0);
    ASSERT_TRUE(xpp::dbUseArea(true, "FOXCDX", dir.file("VAULT.dbf"), "HELD", false, false));
    ASSERT_EQ(Run(), 0);
    xpp::dbCloseAll();
    EXPECT_EQ(ReadLines(dir.file("vault.txt")), std::vector<std::string>{"not opened"});
}

TEST_F(OpenVaultTest, FilesStoredInOtherLetterCaseAreFoundAndNoneIsAdded) {
    ASSERT_EQ(Run(), 0);
    // All three names change, so where the file system tells case apart, a lookup by the exact
    // name would miss and leave a second set of files.
    std::filesystem::rename(dir.file("VAULT.dbf"), dir.file("vault.DBF"));
    std::filesystem::rename(dir.file("VAULT.fpt"), dir.file("Vault.FPT"));
    std::filesystem::rename(dir.file("VAULT.CDX"), dir.file("vault.cdx"));
    const auto cdxBefore = zytest::readBytes(dir.file("vault.cdx"));
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(ReadLines(dir.file("vault.txt"))[0], "opened");
    auto names = zy::shelltest::VaultFiles(dir.path());
    std::sort(names.begin(), names.end());
    // Sorted by byte value, capitals first. The child's own vault.txt is listed because its name
    // also begins with "vault".
    EXPECT_EQ(names, (std::vector<std::string>{"Vault.FPT", "vault.DBF", "vault.cdx", "vault.txt"}));
    EXPECT_EQ(zytest::readBytes(dir.file("vault.cdx")), cdxBefore);  // used as it was, not rebuilt
}

// Here the other program shares the table, unlike the exclusive hold above. The table alone could
// be opened, yet without its bag OpenVault() must refuse, leave the table's bytes as they were and
// show no message box.
TEST_F(OpenVaultTest, AMissingBagIsNotBuiltWhileAnotherProgramHasTheTableOpen) {
    ASSERT_EQ(Run(), 0);
    ASSERT_TRUE(std::filesystem::remove(dir.file("VAULT.CDX")));
    const auto tableBefore = zytest::readBytes(dir.file("VAULT.dbf"));
    ASSERT_TRUE(xpp::dbUseArea(true, "FOXCDX", dir.file("VAULT.dbf"), "OTHER", true, false));
    ASSERT_EQ(Run(), 0);
    xpp::dbCloseAll();
    EXPECT_EQ(ReadLines(dir.file("vault.txt")), std::vector<std::string>{"not opened"});
    EXPECT_FALSE(std::filesystem::exists(dir.file("VAULT.CDX")));
    EXPECT_EQ(zytest::readBytes(dir.file("VAULT.dbf")), tableBefore);
    EXPECT_EQ(zytest::readBoxes(dir.path().string()).size(), 0u);
}
