// Text that another program put on the system clipboard, pasted into a cell of the table browse with
// Shift+Insert, and letters typed into a cell: what the file holds after Return, and what the user is told
// when the cell cannot take it.
#include "tests/app/tableeditor/browse/browse_fixture.h"

#include "platform/value/text.h"
#include "support/file_bytes.h"

namespace {

class PastedTextTest : public TableBrowseTest {
  protected:
    static constexpr int kText = 2, kAmt = 3;  // browse columns of TEXT (C 40) and AMT (N 5 2)

    void SetUp() override {
        TableBrowseTest::SetUp();
        file = data.file("PASTE.DBF");
        std::vector<std::vector<Value>> recs;
        for (int i = 1; i <= 4; ++i) recs.push_back({Value(std::string()), Value(1.0)});
        zytest::makeTable(file, {{"TEXT", "C", 40, 0}, {"AMT", "N", 5, 2}}, recs);
        window = open(file);
        ASSERT_TRUE(window);
        b = browseOf(*window);
        ASSERT_TRUE(b);
        GuiDriver::clearMessageBoxes();
    }
    // Opens the editor on the cell of row `row`, column `col`, with Enter.
    void edit(int row, int col) {
        ASSERT_TRUE(GuiDriver::clickCell(*b, row, col));
        GuiDriver::settle();
        keys({xpp::KEY_ENTER});
    }
    // Puts `clip` on the clipboard, opens the cell and pastes it with Shift+Insert; then Return, unless
    // `shown` is given, which gets what the cell's editor shows before Return is pressed.
    void paste(int row, int col, const std::string& clip, std::string* shown = nullptr) {
        ASSERT_TRUE(GuiDriver::setClipboardText(clip));
        edit(row, col);
        keys({xpp::KEY_SH_INS});
        if (shown) {
            auto column = std::dynamic_pointer_cast<zy::XbpGetColumn>(b->getColumn(col));
            ASSERT_TRUE(column && column->editor());
            *shown = column->editor()->editBuffer();
        }
        keys({xpp::KEY_ENTER});
    }
    // The message boxes shown since the last look, each answered with OK.
    std::vector<std::string> told() {
        std::vector<std::string> texts;
        for (const auto& box : GuiDriver::messageBoxes()) {
            EXPECT_EQ(box.answer, "OK") << box.text;
            texts.push_back(box.text);
        }
        GuiDriver::clearMessageBoxes();
        return texts;
    }

    std::string file;
    std::shared_ptr<zy::XbpBrowseDialog> window;
    std::shared_ptr<xpp::XbpBrowse> b;
};

TEST_F(PastedTextTest, LinesPastedIntoACharacterCellAreKeptApartByBlanks) {
    const struct {
        const char* clip;
        const char* stored;
    } cases[] = {
        {"first line\nsecond line\nthird", "first line second line third"},
        {"one\r\ntwo\rthree\n", "one two three"},
    };
    int row = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clip);
        paste(row, kText, c.clip);
        EXPECT_EQ(xpp::rtrim(onDisk(file, std::uint32_t(row), "TEXT").str()), c.stored);
        ++row;
    }
    EXPECT_TRUE(told().empty());
}

TEST_F(PastedTextTest, LettersTheCodePageLacksAreRefusedWithAMessageAndNeverStoredAsQuestionMarks) {
    const std::string before = zytest::dbfRecordBytes(file, 1);
    GuiDriver::answerNextMessageBox("OK");
    paste(1, kText, "Gr\u00fc\u00dfe \u20ac \u2013 na\u00efve \u65e5\u672c end");
    EXPECT_EQ(told(),
              (std::vector<std::string>{
                  "Nothing was pasted: the table's code page (Windows-1252) cannot hold <U+65E5><U+672C>."}));
    EXPECT_EQ(zytest::dbfRecordBytes(file, 1), before);

    // A letter typed: refused, and the keys after it are typed as usual.
    edit(2, kText);
    GuiDriver::answerNextMessageBox("OK");
    ASSERT_TRUE(GuiDriver::typeUnicode("\u65e5"));
    GuiDriver::settle();
    keys({'a', 'b', xpp::KEY_ENTER});
    EXPECT_EQ(told(), (std::vector<std::string>{
                          "Nothing was typed: the table's code page (Windows-1252) cannot hold <U+65E5>."}));
    EXPECT_EQ(xpp::rtrim(onDisk(file, 2, "TEXT").str()), "ab");

    // What the code page holds is stored as it was copied.
    paste(3, kText, "Gr\u00fc\u00dfe \u20ac \u2013 na\u00efve end");
    EXPECT_EQ(xpp::rtrim(onDisk(file, 3, "TEXT").str()),
              "Gr\xfc\xdf"
              "e \x80 \x96 na\xefve end");
    EXPECT_TRUE(told().empty());
}

TEST_F(PastedTextTest, ANumberPastedIntoANumberCellIsTakenAsTypedAndAnythingElseIsRefused) {
    const struct {
        const char* clip;
        const char* shown;  // by the cell's editor before Return
        double stored;
        const char* message;  // "" when taken
    } cases[] = {
        {"12.5", "   12.50", 12.5, ""},
        {" -3.25 ", "   -3.25", -3.25, ""},
        {"abc", "    1.00", 1.0, "\"abc\" is no number: nothing was pasted"},
        {"123456", "    1.00", 1.0, "123456 does not fit AMT [N,5,2]: nothing was pasted"},
    };
    int row = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clip);
        const std::string before = zytest::dbfRecordBytes(file, std::uint32_t(row));
        if (*c.message) GuiDriver::answerNextMessageBox("OK");
        std::string shown;
        paste(row, kAmt, c.clip, &shown);
        EXPECT_EQ(shown, c.shown);
        EXPECT_DOUBLE_EQ(onDisk(file, std::uint32_t(row), "AMT").num(), c.stored);
        if (*c.message) {
            EXPECT_EQ(told(), (std::vector<std::string>{c.message}));
            EXPECT_EQ(zytest::dbfRecordBytes(file, std::uint32_t(row)), before);
        } else {
            EXPECT_TRUE(told().empty());
        }
        ++row;
    }
}

}  // namespace
