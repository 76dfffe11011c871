#include "app/common/filter_guard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/dbe/filter_functions.h"
#include "platform/dbe/order_functions.h"
#include "platform/macro/compile.h"
#include "platform/sys/error.h"
#include "support/counted_breaks.h"
#include "support/file_bytes.h"
#include "support/gui_driver.h"
#include "table_fixture.h"
#include "test_dirs.h"

using namespace xpp;
using xpp::test::GuiDriver;

namespace {

// S.DBF: NAME C 10 ("N1" ... "N10"), NOTES M 10 ("note 1" ...), and NAME.NTX on NAME over the ten records.
class FilterGuardTest : public ::testing::Test {
  protected:
    void SetUp() override {
        file = dir.file("S.DBF");
        makeTables();
    }
    void makeTables() {
        GuiDriver::clearMessageBoxes();
        std::vector<std::vector<Value>> records;
        for (int i = 1; i <= 10; ++i)
            records.push_back({Value("N" + std::to_string(i)), Value("note " + std::to_string(i))});
        zytest::makeTable(file, {{"NAME", "C", 10, 0}, {"NOTES", "M", 10, 0}}, records);
        ASSERT_TRUE(dbUseArea(true, "DBFNTX", file, "S", false, false));
        ordCreate(dir.file("NAME.NTX"), "NAME", "NAME");
        dbCloseArea();
    }
    // Bytes of the table: its header length and record length.
    std::size_t word(const std::string& bytes, std::size_t at) {
        return std::size_t(std::uint8_t(bytes[at])) | std::size_t(std::uint8_t(bytes[at + 1])) << 8;
    }
    void writeFile(const std::string& bytes) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    // The table cut to its first five records: the order still names records 6 to 10.
    void cutToFive() {
        std::string bytes = zytest::readBytes(file);
        bytes[4] = 5;
        bytes.resize(word(bytes, 8) + 5 * word(bytes, 10));
        writeFile(bytes + "\x1A");
    }
    // Record 7's memo reference made into text that names no block.
    void spoilMemoOfSeven() {
        std::string bytes = zytest::readBytes(file);
        const std::size_t at = word(bytes, 8) + 6 * word(bytes, 10) + 1 + 10;
        bytes.replace(at, 10, "not-a-blok");
        writeFile(bytes);
    }

    // Opens the table shared with the filter `text` and goes to the bottom under the filter's guard, a user
    // answering its box: the move must stop, without asking the error handler, and show one box, whose
    // text is the answer ("" when it showed none or more).
    std::string boxOfAStoppedMove(const std::string& text) {
        if (!dbUseArea(true, "DBFNTX", file, "S", true, false)) {
            ADD_FAILURE() << "the table opens";
            return {};
        }
        dbSetFilter(evalMacro("{||" + text + "}"), text);
        zytest::CountedBreaks handler;
        GuiDriver::answerNextMessageBox("OK");
        EXPECT_FALSE(zy::MoveUnderFilter([] { dbGoBottom(); }));
        EXPECT_EQ(handler.errors, 0);
        const auto boxes = GuiDriver::messageBoxes();
        EXPECT_EQ(boxes.size(), 1u);
        return boxes.size() == 1 ? boxes[0].text : std::string();
    }

    zytest::TempDir dir;
    zytest::AreasClosed closeAreas;
    std::string file;
};

// A filter that fails by itself on a record a move comes to ends the move there: it is removed and the user
// is told which text failed and where; the error handler is not asked.
TEST_F(FilterGuardTest, AFilterThatFailsByItselfIsRemovedWithAMessage) {
    const std::string said = boxOfAStoppedMove("IIF(RECNO()>5,'X',.T.)");
    EXPECT_EQ(said.rfind("Can't evaluate expression (Filter) on record ", 0), 0u) << said;
    EXPECT_NE(said.find(". The filter is removed."), std::string::npos) << said;
    EXPECT_EQ(dbFilter(), "");
}

// Any other error met while a filter is set (a damaged order) goes to the error handler as itself, as it does
// without a filter, and the filter stays: nothing about a filter is said.
TEST_F(FilterGuardTest, AnyOtherErrorOfTheMoveReachesTheHandlerAsItselfAndTheFilterStays) {
    const struct {
        const char* what;
        std::function<void()> spoil;
        bool order;
        const char* filter;
        int genCode;
        const char* says;
    } cases[] = {
        {"an order naming records past the table's end", [this] { cutToFive(); }, true, "NAME = 'N'",
         XPP_ERR_CORRUPT, "Index entry names record"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        makeTables();
        c.spoil();
        ASSERT_TRUE(dbUseArea(true, "DBFNTX", file, "S", true, false));
        if (c.order) {
            ordListAdd(dir.file("NAME.NTX"));
            ordSetFocus(1);
        }
        dbSetFilter(evalMacro(std::string("{||") + c.filter + "}"), c.filter);
        std::atomic<int> errors{0};
        ErrorRef seen;
        const Value previous =
            errorBlock(zytest::countingBreak(errors, [&](const ErrorRef& e) { seen = e; }));
        // A box that would tell of a filter is answered, so that it is seen rather than waited on.
        GuiDriver::answerNextMessageBox("OK");
        bool ranThrough = true;
        try {
            ranThrough = zy::MoveUnderFilter([] { dbGoBottom(); });
        } catch (const BreakException&) {
            ranThrough = false;
        }
        errorBlock(previous);
        EXPECT_FALSE(ranThrough);
        EXPECT_EQ(errors.load(), 1);
        ASSERT_TRUE(seen);
        EXPECT_EQ(seen->genCode, c.genCode);
        EXPECT_NE(seen->description.find(c.says), std::string::npos) << seen->description;
        EXPECT_TRUE(GuiDriver::messageBoxes().empty()) << GuiDriver::messageBoxes().front().text;
        EXPECT_EQ(dbFilter(), c.filter);
        dbCloseAll();
    }
}

// A memo the filter reads that its memo file does not hold whole: the filter cannot be evaluated on that
// record, so the move ends there, the filter is removed and the user is told where the memo is (table,
// record, field) and its fault; the error handler is not asked.
TEST_F(FilterGuardTest, ADamagedMemoTheFilterReadsIsToldWhereItIsAndTheFilterIsRemoved) {
    spoilMemoOfSeven();
    const std::string said = boxOfAStoppedMove("LEN(NOTES) >= 0 .AND. RECNO() < 8");
    EXPECT_EQ(said.rfind("The memo in field NOTES of record 7 of " + file + " is damaged: ", 0), 0u) << said;
    EXPECT_NE(said.find("memo reference is not a block number"), std::string::npos) << said;
    EXPECT_NE(said.find(". The filter is removed."), std::string::npos) << said;
    EXPECT_EQ(dbFilter(), "");
}

}  // namespace
