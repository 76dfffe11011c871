// A relation's link that fails by itself on a parent record leaves the child on no record there and is told
// once; an error of the files met while the link is evaluated (a memo the memo file does not hold) is no
// failure of the link: it reaches the error handler as itself.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>

#include "app/common/dbe_sys.h"
#include "app/tableeditor/tools/relation_list.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/order_functions.h"
#include "support/counted_breaks.h"
#include "support/file_bytes.h"
#include "support/gui_driver.h"
#include "support/raised_error.h"
#include "support/temp_dir.h"

using xpp::Value;
using xpp::test::GuiDriver;

namespace {

Value Row(const char* name, const char* type, int len) {
    return Value::array({Value(name), Value(type), Value(len), Value(0)});
}

TEST(RelationLink, AMemoTheLinkReadsThatTheMemoFileDoesNotHoldReachesTheHandlerAsItself) {
    static const bool engines = (zy::dbeSys(), true);
    (void)engines;
    zytest::TempDir dir;
    // P.DBF: NAME C 10, NOTES M 10 ("note1" ... "note5"); record 3's memo reference names no block.
    const std::string parent = dir.file("P.DBF");
    xpp::dbCreate(parent, Value::array({Row("NAME", "C", 10), Row("NOTES", "M", 10)}), "DBFNTX");
    ASSERT_TRUE(xpp::dbUseArea(true, "DBFNTX", parent, "P", false, false));
    for (int i = 1; i <= 5; ++i) {
        ASSERT_TRUE(xpp::dbAppend());
        xpp::fieldPut("NAME", Value("P" + std::to_string(i)));
        xpp::fieldPut("NOTES", Value("note" + std::to_string(i)));
    }
    xpp::dbCloseArea();
    std::string bytes = zytest::readBytes(parent);
    const auto word = [&](std::size_t at) {
        return std::size_t(std::uint8_t(bytes[at])) | std::size_t(std::uint8_t(bytes[at + 1])) << 8;
    };
    bytes.replace(word(8) + 2 * word(10) + 1 + 10, 10, "not-a-blok");
    std::ofstream(parent, std::ios::binary | std::ios::trunc) << bytes;
    // C.DBF: KEY C 5 ("note1" ... "note5"), ordered on KEY.
    const std::string child = dir.file("C.DBF");
    xpp::dbCreate(child, Value::array({Row("KEY", "C", 5)}), "DBFNTX");
    ASSERT_TRUE(xpp::dbUseArea(true, "DBFNTX", child, "C", false, false));
    for (int i = 1; i <= 5; ++i) {
        ASSERT_TRUE(xpp::dbAppend());
        xpp::fieldPut("KEY", Value("note" + std::to_string(i)));
    }
    xpp::ordCreate(dir.file("KEY.NTX"), "KEY", "KEY");

    ASSERT_TRUE(xpp::dbUseArea(true, "DBFNTX", parent, "P", false, false));
    zy::tools::SetRelation(zy::tools::RelationEntry("C", "LEFT(NOTES,5)", "1", "P_C1", false));
    xpp::dbGoto(2);
    xpp::dbSelectArea("C");
    EXPECT_EQ(xpp::recNo(), 2u);
    xpp::dbSelectArea("P");

    GuiDriver::clearMessageBoxes();
    // A box that would tell of the link is answered, so that it is seen rather than waited on.
    GuiDriver::answerNextMessageBox("OK");
    std::atomic<int> errors{0};
    xpp::ErrorRef seen;
    const Value previous =
        xpp::errorBlock(zytest::countingBreak(errors, [&](const xpp::ErrorRef& e) { seen = e; }));
    zytest::raisedError([] { xpp::dbGoto(3); });
    xpp::errorBlock(previous);
    EXPECT_EQ(errors.load(), 1);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->genCode, xpp::XPP_ERR_READ);
    EXPECT_NE(seen->description.find("memo reference is not a block number"), std::string::npos)
        << seen->description;
    EXPECT_TRUE(GuiDriver::messageBoxes().empty()) << GuiDriver::messageBoxes().front().text;
    xpp::dbCloseAll();
    GuiDriver::clearMessageBoxes();
}

}  // namespace
