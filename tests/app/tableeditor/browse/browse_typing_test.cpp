// What typing stores in number cells of the table browse, whichever way the cell was reached.
#include "tests/app/tableeditor/browse/browse_fixture.h"

#include "platform/value/date.h"

namespace {

class BrowseTypingTest : public TableBrowseTest {
  protected:
    // NAME C 10, QTY N 5, AMT N 8 2, DAT D: five records of QTY 42, AMT 42.50 and DAT 2020-01-02.
    std::string makeNumbers() {
        const std::string file = data.file("N.DBF");
        std::vector<std::vector<Value>> recs;
        for (int i = 1; i <= 5; ++i)
            recs.push_back(
                {Value("Name" + std::to_string(i)), Value(42), Value(42.5), xpp::ctod("01/02/2020")});
        zytest::makeTable(
            file, {{"NAME", "C", 10, 0}, {"QTY", "N", 5, 0}, {"AMT", "N", 8, 2}, {"DAT", "D", 8, 0}}, recs);
        return file;
    }
};

TEST_F(BrowseTypingTest, AWholeNumberTypedReplacesTheOldOneHoweverTheCellWasReached) {
    const std::string file = makeNumbers();
    auto w = open(file);
    ASSERT_TRUE(w);
    auto b = browseOf(*w);
    ASSERT_TRUE(GuiDriver::focus(*b));
    // Record 1: Enter opens NAME, Enter moves on to QTY; then AMT.
    keys({xpp::KEY_ENTER, xpp::KEY_ENTER, '7', xpp::KEY_ENTER, '1', '.', '1', '1', xpp::KEY_ENTER,
          xpp::KEY_ESC});
    // Record 2: a click on the idle QTY cell, Enter opens it with its number.
    ASSERT_TRUE(GuiDriver::clickCell(*b, 2, 3));
    GuiDriver::settle();
    keys({xpp::KEY_ENTER, '4', '9', xpp::KEY_DOWN});
    // Record 3: reached with Down while editing.
    keys({'5', xpp::KEY_ENTER});
    // Record 4: a click on QTY while the editor is open on AMT of record 3.
    ASSERT_TRUE(GuiDriver::clickCell(*b, 4, 3));
    GuiDriver::settle();
    keys({'8', xpp::KEY_ENTER, xpp::KEY_ESC});
    // Record 5: a first key typed on the idle cell.
    ASSERT_TRUE(GuiDriver::clickCell(*b, 5, 3));
    GuiDriver::settle();
    keys({'3', xpp::KEY_ENTER, xpp::KEY_ESC});
    const double qty[] = {7, 49, 5, 8, 3};
    for (std::uint32_t r = 1; r <= 5; ++r)
        EXPECT_EQ(onDisk(file, r, "QTY").num(), qty[r - 1]) << "record " << r;
    EXPECT_DOUBLE_EQ(onDisk(file, 1, "AMT").num(), 1.11);
    EXPECT_DOUBLE_EQ(onDisk(file, 2, "AMT").num(), 42.5);
}

}  // namespace
