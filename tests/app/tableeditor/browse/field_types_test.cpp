// Tables that other programs wrote, in the browse of a running editor: every binary number, date-time and
// varchar field shows its value and stores what is typed into it, a value it cannot hold is refused with a
// message before anything is written, and the system column _NullFlags is never offered.
#include "app/common/string_length.h"
#include "platform/sys/settings.h"
#include "platform/value/date.h"
#include "platform/value/text.h"
#include "support/file_bytes.h"
#include "support/fixture_files.h"
#include "tests/app/tableeditor/browse/dialog_fixture.h"

namespace {

using xpp::Value;
using xpp::test::GuiDriver;

// The columns of the browse of tests/fixtures/vfptypes.dbf: the record number, then one per field.
enum Col { kAmt = 2, kNick, kDbl, kQty, kPrice, kStamp, kRate, kNote };

class FieldTypesTest : public zytest::EditorWithProgramHandlerTest {
  protected:
    // Copies the fixture `name` (.dbf and, when there is one, .fpt) into the data folder.
    std::string copy(const std::string& name) {
        if (std::filesystem::exists(std::string(ZY_FIXTURES_DIR) + "/" + name + ".fpt"))
            zytest::copyFixture(data, name + ".fpt");
        return zytest::copyFixture(data, name + ".dbf");
    }
    // Field `field` of record `recno` as a work area of the test's thread reads it from the file.
    Value onDisk(const std::string& file, std::uint32_t recno, const std::string& field) {
        EXPECT_TRUE(xpp::dbUseArea(true, "FOXCDX", file, "DISK", true, true));
        xpp::dbGoto(recno);
        const Value v = xpp::fieldGet(field);
        xpp::dbCloseArea();
        return v;
    }
    // The cell texts of row `row` as the browse shows them, column 1 first.
    std::vector<std::string> shownRow(int row) {
        std::vector<std::string> texts;
        EXPECT_TRUE(inEditor([&] {
            browse->refreshAll().forceStable();
            texts = browse->rowTexts(row);
        }));
        return texts;
    }
    // A date-time as the cell shows it and takes it, in the editor's date format.
    std::string dateTimeText(int y, int m, int d, const std::string& clock) {
        std::string text;
        EXPECT_TRUE(inEditor([&] { text = xpp::dtoc(xpp::makeDate(y, m, d)) + " " + clock; }));
        return text;
    }
};

TEST_F(FieldTypesTest, EveryNumberAndDateTimeFieldShowsItsValueAndStoresWhatIsTyped) {
    const std::string file = copy("vfptypes");
    start(file, {}, "FOXCDX");
    startSecond();
    // Shown as stored: the double with all its digits (its decimals are 0), the date-time with its time.
    const auto first = shownRow(1);
    EXPECT_EQ(xpp::alltrim(first[kDbl - 1]), "3.14159265358979");
    EXPECT_EQ(first[kStamp - 1], dateTimeText(2024, 3, 15, "13:45:30"));
    EXPECT_EQ(xpp::alltrim(first[kQty - 1]), "-42");
    EXPECT_EQ(xpp::alltrim(first[kPrice - 1]), "12.3455");

    const struct {
        const char* field;
        int col;
        std::string typed;
        Value stored;
    } cases[] = {
        {"DBL", kDbl, "2.75", Value(2.75)},
        {"DBL", kDbl, "-1.5e-7", Value(-1.5e-7)},
        {"AMT", kAmt, "-0.125", Value(-0.125)},  // NULL before
        {"QTY", kQty, "-17", Value(-17)},
        {"QTY", kQty, "2147483647", Value(2147483647.0)},
        {"PRICE", kPrice, "-12.5", Value(-12.5)},
        {"RATE", kRate, "1.25", Value(1.25)},
        {"STAMP", kStamp, dateTimeText(2024, 3, 16, "08:30:05"),
         Value(xpp::DateTime{xpp::makeDate(2024, 3, 16).jd, (8 * 3600 + 30 * 60 + 5) * 1000})},
        {"STAMP", kStamp, dateTimeText(1999, 12, 31, ""),
         Value(xpp::DateTime{xpp::makeDate(1999, 12, 31).jd, 0})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field + std::string(" ") + c.typed);
        cursorTo(1, c.col);
        typeIntoCell(c.typed);
        GuiDriver::clearMessageBoxes();
        ASSERT_TRUE(GuiDriver::pressKey(xpp::KEY_ENTER));
        ASSERT_TRUE(inEditor([] {}));
        EXPECT_TRUE(GuiDriver::messageBoxes().empty()) << GuiDriver::messageBoxes().front().text;
        const Value v = onDisk(file, 1, c.field);
        if (c.stored.isDateTime())
            EXPECT_EQ(v.dateTime(), c.stored.dateTime());
        else
            EXPECT_EQ(v.num(), c.stored.num());
    }
    // AMT holds a value: Visual FoxPro's NULL bit of record 1 (bit 0, AMT) is cleared, record 2's (bit 1,
    // NICK) stays.
    const std::string bytes = zytest::readBytes(file);
    const std::size_t header = std::size_t(std::uint8_t(bytes[8]) | std::uint8_t(bytes[9]) << 8);
    const std::size_t length = std::size_t(std::uint8_t(bytes[10]) | std::uint8_t(bytes[11]) << 8);
    EXPECT_EQ(bytes[header + length - 1], '\0');
    EXPECT_EQ(bytes[header + 2 * length - 1], '\x02');
    expectEverythingRuns();
}

TEST_F(FieldTypesTest, ATextThatIsNoDateTimeOrNumberIsRefusedWithAMessageAndNothingIsWritten) {
    const std::string file = copy("vfptypes");
    start(file, {}, "FOXCDX");
    startSecond();
    const std::string before = zytest::readBytes(file);
    std::string format;
    ASSERT_TRUE(inEditor([&] { format = xpp::upper(xpp::set(xpp::SET_DATEFORMAT).str()); }));
    const struct {
        int col;
        std::string typed, message;
    } cases[] = {
        {kStamp, "13/45/2024 10:00", "\"13/45/2024 10:00\" is no date and time (" + format + " hh:mm:ss)"},
        {kStamp, dateTimeText(2024, 3, 16, "25:00"),
         "\"" + dateTimeText(2024, 3, 16, "25:00") + "\" is no date and time (" + format + " hh:mm:ss)"},
        {kDbl, "1.2.3", "\"1.2.3\" is no number"},
        {kDbl, "1e999", "\"1e999\" is no number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        cursorTo(2, c.col);
        typeIntoCell(c.typed);
        GuiDriver::clearMessageBoxes();
        GuiDriver::answerNextMessageBox("OK");
        ASSERT_TRUE(GuiDriver::pressKey(xpp::KEY_DOWN));
        EXPECT_EQ(theMessage(), c.message + ": nothing was stored");
        EXPECT_EQ(zytest::readBytes(file), before);
        expectEverythingRuns();
    }
}

TEST_F(FieldTypesTest, TheSystemColumnIsNeverOfferedAndDateTimesGetTheirWidth) {
    const std::string file = copy("vfptypes");
    start(file, {}, "FOXCDX");
    std::vector<std::string> captions;
    int stampWidth = 0;
    long textWidth = 0;
    ASSERT_TRUE(inEditor([&] {
        for (int i = 2; i <= browse->colCount(); ++i) captions.push_back(browse->getColumn(i)->headingText());
        stampWidth = browse->getColumn(kStamp)->width();
        textWidth =
            zy::StringLength(xpp::dateTimeText(xpp::DateTime{xpp::makeDate(2024, 3, 15).jd, 0})).value_or(-1);
    }));
    EXPECT_EQ(captions,
              (std::vector<std::string>{"AMT [B,8,0]", "NICK [C,8,0]", "DBL [B,8,0]", "QTY [I,4,0]",
                                        "PRICE [Y,8,0]", "STAMP [T,8,0]", "RATE [F,10,3]", "NOTE [M,4,0]"}));
    ASSERT_GT(textWidth, 0);
    EXPECT_GE(stampWidth, textWidth);
}

// The NULL bits of tests/fixtures/vfptypes.dbf: AMT bit 0, NICK bit 1, in the record's last byte.
TEST_F(FieldTypesTest, ANullShowsAsNullAndStaysNullUntilAValueIsTypedIntoItsOwnCell) {
    const std::string file = copy("vfptypes");
    start(file, {}, "FOXCDX");
    startSecond();
    const auto nullFlags = [&](std::uint32_t recno) {
        const std::string record = zytest::dbfRecordBytes(file, recno);
        return int(std::uint8_t(record.back()));
    };
    ASSERT_EQ(nullFlags(1), 0x01);
    ASSERT_EQ(nullFlags(2), 0x02);
    EXPECT_EQ(shownRow(1)[kAmt - 1], ".NULL.");
    EXPECT_EQ(shownRow(2)[kNick - 1], ".NULL.");
    EXPECT_EQ(xpp::alltrim(shownRow(1)[kNick - 1]), "Ann");  // a nullable field that holds a value

    // Typed into another field of the record, or the cursor passing over the NULL: it stays NULL.
    cursorTo(1, kAmt);
    cursorTo(1, kDbl);
    typeIntoCell("4.5");
    ASSERT_TRUE(GuiDriver::pressKey(xpp::KEY_ENTER));
    ASSERT_TRUE(inEditor([] {}));
    EXPECT_EQ(onDisk(file, 1, "DBL").num(), 4.5);
    EXPECT_EQ(nullFlags(1), 0x01);
    EXPECT_EQ(shownRow(1)[kAmt - 1], ".NULL.");

    // Typed into the NULL field itself: the value is stored and its NULL bit alone is cleared.
    cursorTo(2, kNick);
    typeIntoCell("Zed");
    ASSERT_TRUE(GuiDriver::pressKey(xpp::KEY_ENTER));
    ASSERT_TRUE(inEditor([] {}));
    EXPECT_EQ(xpp::rtrim(onDisk(file, 2, "NICK").str()), "Zed");
    EXPECT_EQ(nullFlags(2), 0x00);
    EXPECT_EQ(xpp::alltrim(shownRow(2)[kNick - 1]), "Zed");
    EXPECT_EQ(nullFlags(1), 0x01);
    expectEverythingRuns();
}

TEST_F(FieldTypesTest, AVarcharOfAVisualFoxPro9TableStoresWhatIsTypedWithoutPadding) {
    const std::string file = copy("vfp9memo");
    start(file, {}, "FOXCDX");
    startSecond();
    EXPECT_EQ(xpp::alltrim(shownRow(1)[2]), "Ann");
    cursorTo(1, 3);  // NAME V 10
    typeIntoCell("Zed");
    ASSERT_TRUE(GuiDriver::pressKey(xpp::KEY_ENTER));
    ASSERT_TRUE(inEditor([] {}));
    EXPECT_EQ(onDisk(file, 1, "NAME").str(), "Zed");
    EXPECT_EQ(onDisk(file, 1, "NOTE").str(), "memo one");
    expectEverythingRuns();
}

}  // namespace
