/*
 * Exercises opening tables through NetUse, with the aliases it makes from file names and the
 * queries about the areas in use. The fixture writes a two-record table into a temporary
 * directory, and the tests open it while it is free, already open in this thread, or held
 * elsewhere. A RetryCounter stands in for the wait between attempts, so a test can tell an
 * immediate refusal (0 waits) from a retried one (2 waits). Recorded message boxes separate the
 * silent refusals from the errors shown to the user.
 */
#include "app/common/net_use.h"

#include <gtest/gtest.h>

#include "platform/dbe/order_functions.h"
#include "platform/sys/error.h"
#include "platform/sys/settings.h"
#include "platform/value/text.h"
#include "retry_counter.h"
#include "support/child_process.h"
#include "support/gui_driver.h"
#include "support/lock_holder.h"
#include "table_fixture.h"
#include "test_dirs.h"

using namespace xpp;
using namespace zy;
using xpp::test::GuiDriver;
using zytest::RetryCounter;

namespace {

class NetUseTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GuiDriver::clearMessageBoxes();
        file = dir.file("CUSTOMER.DBF");
        zytest::makeTable(file, {{"NAME", "C", 10, 0}}, {{Value("a")}, {Value("b")}});
    }
    // Settings such as SET_EXCLUSIVE outlive the call that changes them, so they are reset to keep
    // one test from affecting the next.
    void TearDown() override { resetSettings(); }
    zytest::TempDir dir;
    // Declared after `dir` and therefore destroyed before it: the tables are closed while their
    // directory object still exists.
    zytest::AreasClosed closeAreas;
    std::string file;
};

}  // namespace

TEST(TableAlias, FileNamesGiveIdentifierAliases) {
    struct Case {
        const char* file;
        const char* alias;
    } cases[] = {
        {"C:\\DATA\\CUSTOMER.DBF", "CUSTOMER"},
        {"/data/CUSTOMER.DBF", "CUSTOMER"},
        {"orders.dbf", "orders"},
        {"ORDERS", "ORDERS"},
        {"C:CUST.DBF", "CUST"},
        {"/home/u/.data/CUSTOMER", "CUSTOMER"},
        {"/home/u/v1.2/Orders_2024.dbf", "Orders_2024"},
        {"a.b.dbf", ""},  // "a.b" is no identifier
        {"/data/my-file.dbf", ""},
        {"/data/.dbf", ""},
        {"/data/", ""},
        {"/data/9LIVES.DBF", ""},
        // Letters beyond ASCII, as the file system spells them or in the program's text: "_" each.
        {"/data/\xC3\xBCn\xC3\xAF.dbf", "_n_"},        // ünï.dbf
        {"/d\xC3\xAFr/\xE2\x82\xACuro.dbf", "_uro"},   // dïr/€uro.dbf
        {"/data/\xE6\x97\xA5\xE6\x9C\xAC.dbf", "__"},  // 日本.dbf
        {"C:\\DATA\\\xDCN\xCF.DBF", "_N_"},            // ÜNÏ.DBF in Windows-1252
        {"/data/caf\xC3\xA9-2.dbf", ""},               // café-2: the "-" still makes no identifier
    };
    // The alias is the part after the last slash, backslash or drive colon, without its last
    // extension. Dots in directory names do not count: "/home/u/v1.2/Orders_2024.dbf" gives
    // "Orders_2024". What remains must be an identifier, or the result is empty, as for "9LIVES".
    for (const auto& c : cases) EXPECT_EQ(TableAlias(c.file), c.alias) << c.file;
}

TEST_F(NetUseTest, OpensUnderAUniqueAliasMadeFromTheFileName) {
    std::vector<std::string> files = {file};
    for (const char* sub : {"two", "three"}) {
        std::filesystem::create_directory(dir.path() / sub);
        files.push_back(dir.file(std::string(sub) + "/CUSTOMER.DBF"));
        std::filesystem::copy_file(file, files.back());
    }
    for (const auto& f : files) ASSERT_TRUE(NetUse(f, Value(), Value("IGNORED"), Value(), "DBFNTX"));
    // Each clash appends the next number to the name already tried, not to the base name. CUSTOMER
    // is taken, so 1 makes CUSTOMER1; when that is taken too, 2 makes CUSTOMER12. The third
    // argument, "IGNORED", has no part in it.
    EXPECT_EQ(AliasNames(), (std::vector<std::string>{"CUSTOMER", "CUSTOMER1", "CUSTOMER12"}));
    EXPECT_EQ(alias(), "CUSTOMER12");
    EXPECT_EQ(select(), 3);
    EXPECT_EQ(AreasInUse(), 3);
    EXPECT_EQ(UniqueAlias("OTHER"), "OTHER");
    EXPECT_EQ(UniqueAlias("CUSTOMER"), "CUSTOMER123");
    EXPECT_EQ(select(), 3);  // the current area stays
    EXPECT_TRUE(GuiDriver::messageBoxes().empty());
}

TEST_F(NetUseTest, FileOpenInTheThreadIsRefusedAtOnce) {
    ASSERT_TRUE(NetUse(file, Value(), Value(), Value(), "DBFNTX"));
    RetryCounter counter;
    EXPECT_TRUE(FileInUse(file));
    EXPECT_TRUE(FileInUse(lower(file)));
    // The comparison ignores case but takes the whole path, so the bare file name does not match
    // the table opened by its full path.
    EXPECT_FALSE(FileInUse("CUSTOMER.DBF"));
    EXPECT_FALSE(NetUse(file, Value(), Value(), Value(), "DBFNTX"));
    EXPECT_FALSE(NetUse(lower(file), Value(), Value(), Value(), "DBFNTX"));
    EXPECT_EQ(counter.waits(), 0);
    EXPECT_EQ(AreasInUse(), 1);
    EXPECT_TRUE(GuiDriver::messageBoxes().empty());
}

TEST_F(NetUseTest, RunOfUsedAreasEndsAtTheFirstFreeArea) {
    EXPECT_EQ(AreasInUse(), 0);
    EXPECT_TRUE(AliasNames().empty());
    const std::string third = dir.file("THIRD.DBF");
    zytest::makeTable(third, {{"X", "C", 1, 0}});
    ASSERT_TRUE(NetUse(file, Value(), Value(), Value(), "DBFNTX"));
    // Selects area 3 and then opens without asking for a new area, which leaves area 2 empty
    // between two used ones.
    dbSelectArea(3);
    ASSERT_TRUE(dbUseArea(false, "DBFNTX", third, "THIRD", true, false));
    dbSelectArea(1);
    // Counting starts at area 1 and stops at the empty area 2, so the table in area 3 is missing
    // from the count, from the alias list and from FileInUse, although it is open.
    EXPECT_EQ(AreasInUse(), 1);
    EXPECT_EQ(AliasNames(), std::vector<std::string>{"CUSTOMER"});
    EXPECT_FALSE(FileInUse(third));
    EXPECT_EQ(select(), 1);
}

TEST_F(NetUseTest, FileHeldExclusivelyElsewhereIsRefusedAfterTwoAttempts) {
    zytest::LockHolder holder(file, zytest::LockHolder::Exclusive);
    ASSERT_TRUE(holder.locked());
    RetryCounter counter;
    EXPECT_FALSE(NetUse(file, Value(), Value(), Value(), "DBFNTX"));
    EXPECT_EQ(counter.waits(), 2);
    EXPECT_EQ(AreasInUse(), 0);
    EXPECT_TRUE(GuiDriver::messageBoxes().empty());
}

ZY_CHILD_SCENARIO(HoldTableExclusively) {
    // The file name is relative, so the child has to run in the table's directory, which the
    // parent passes along. Exit code 2 means that the open failed, 3 that the permission to let go
    // did not come.
    if (!dbUseArea(true, "DBFNTX", "CUSTOMER.DBF", "HELD", false, false)) return 2;
    zytest::childHolds();
    return zytest::childMayLetGo() ? 0 : 3;
}

TEST_F(NetUseTest, FileHeldExclusivelyByAnotherProcessIsRefusedAfterTwoAttempts) {
    zytest::ChildHolding child("HoldTableExclusively", dir.path().string());
    ASSERT_TRUE(child.held());
    {
        // The inner block ends this counter before the next one is made, so the original waiter is
        // back in place when the second counter replaces it.
        RetryCounter counter;
        EXPECT_FALSE(NetUse(file, Value(), Value(), Value(), "DBFNTX"));
        EXPECT_EQ(counter.waits(), 2);
    }
    EXPECT_EQ(child.release(), 0);
    RetryCounter counter;
    EXPECT_TRUE(NetUse(file, Value(true), Value(), Value(), "DBFNTX"));
    EXPECT_EQ(counter.waits(), 0);
}

TEST_F(NetUseTest, ExclusiveOpenSwitchesTheExclusiveSettingOffAfterwards) {
    set(SET_EXCLUSIVE, Value(false));
    ASSERT_TRUE(NetUse(file, Value(true), Value(), Value(), "DBFNTX"));
    EXPECT_FALSE(set(SET_EXCLUSIVE).log());
    EXPECT_FALSE(dbInfo(5).log());  // opened exclusive: not shared
    // Needed before the next opens: a file still open in this thread would be refused at once.
    dbCloseAll();

    // A failing exclusive open leaves it off too, so the next shared open is shared.
    GuiDriver::answerNextMessageBox("OK");
    EXPECT_FALSE(NetUse(dir.file("MISSING.DBF"), Value(true), Value(), Value(), "DBFNTX"));
    EXPECT_FALSE(set(SET_EXCLUSIVE).log());
    ASSERT_TRUE(NetUse(file, Value(), Value(), Value(), "DBFNTX"));
    EXPECT_TRUE(dbInfo(5).log());
}

TEST_F(NetUseTest, RunTimeErrorsOfTheOpenAreShownWithTheirCodeText) {
    // None of these failures is retried, and each shows one box. In the last case no alias can be
    // made from "my-table", and the alias error appears although that file was not created either.
    struct Case {
        std::string file;
        std::string engine;
        std::string message;
    } cases[] = {
        {dir.file("MISSING.DBF"), "DBFNTX", "Error opening file: (71, File cannot be opened)"},
        {file, "NOSUCHDBE",
         "Error opening file: (61, Invalid DBE name (DBE is not loaded or compound DBE is not built))"},
        {dir.file("my-table.dbf"), "DBFNTX", "Error opening file: (66, Unknown symbol for alias)"},
    };
    const Value callerHandler = errorBlock();
    for (const auto& c : cases) {
        GuiDriver::clearMessageBoxes();
        GuiDriver::answerNextMessageBox("OK");
        RetryCounter counter;
        EXPECT_FALSE(NetUse(c.file, Value(), Value(), Value(), c.engine)) << c.file;
        EXPECT_EQ(counter.waits(), 0);
        const auto boxes = GuiDriver::messageBoxes();
        ASSERT_EQ(boxes.size(), 1u) << c.file;
        EXPECT_EQ(boxes[0].text, c.message);
        EXPECT_EQ(boxes[0].title, "Error!");
        EXPECT_EQ(AreasInUse(), 0);
        // NetUse has to put back the caller's error handler after a failure too, or later errors
        // of the caller would go to the wrong handler.
        EXPECT_TRUE(errorBlock().identical(callerHandler));
    }
}

TEST_F(NetUseTest, IndexFileOfTheSameNameIsAddedForOrderEngines) {
    ASSERT_TRUE(dbUseArea(true, "DBFNTX", file, "MAKE", false, false));
    ordCreate(dir.file("CUSTOMER.NTX"), "NAME", "NAME");
    dbCloseAll();
    struct Case {
        Value noIndex;
        std::string engine;
        int orders;
    } cases[] = {{Value(), "DBFNTX", 1}, {Value(true), "DBFNTX", 0}, {Value(false), "DBFNTX", 1}};
    for (const auto& c : cases) {
        // The tables were closed after the index was made, so an order found here was added by
        // this open. Nil and false both add it and put it in control (count 1, number 1); true
        // leaves the table without one.
        ASSERT_TRUE(NetUse(file, Value(), Value(), c.noIndex, c.engine));
        EXPECT_EQ(ordCount(), c.orders);
        EXPECT_EQ(ordNumber(), c.orders);
        dbCloseAll();
    }
}
