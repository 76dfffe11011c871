/*
 * Drives a picture-masked entry field by focus changes and key presses, and checks the text, the
 * marked range, the change state and the message boxes that result. Most tests configure the field
 * in the lambda given to PicField, enter it, feed it keys and leave it. A test then pumps events
 * until the expected control has the focus before it reads the outcome. Text put in through the
 * base class's setData skips the field's own formatting, so a test can start from text that the
 * picture would not produce. Message boxes are state shared through GuiDriver, so the date tests
 * clear them around each case.
 */
#include <gtest/gtest.h>

#include "app/picmask/sle_pic.h"
#include "app/picmask/sle_pic_date_check.h"
#include "pic_field.h"
#include "platform/gui/keys.h"
#include "platform/gui/xbp_clipboard.h"
#include "platform/value/date.h"

namespace zy {
namespace {

using test::Codes;
using test::PicDateFormat;
using test::PicField;
using xpp::test::GuiDriver;

// Keeps the order in which the boxes were shown, so one comparison checks their number, wording
// and sequence.
std::vector<std::string> BoxTexts() {
    std::vector<std::string> texts;
    for (const auto& box : GuiDriver::messageBoxes()) texts.push_back(box.text);
    return texts;
}

TEST(SLEPicFocus, EnterAndDownMoveOnUpMovesBackWithAndWithoutAPicture) {
    for (const std::string picture : {"999", ""}) {
        SCOPED_TRACE(picture);
        for (const auto& [key, forward] : {std::pair{xpp::KEY_ENTER, true}, std::pair{xpp::KEY_DOWN, true},
                                           std::pair{xpp::KEY_UP, false}}) {
            PicField p([&](SLEPic& s) { s.setPicture(picture); });
            p.enter();
            p.keys({key});
            xpp::XbpSle& target = forward ? *p.after : *p.before;
            // The focus change arrives through the event queue, so the test pumps until it lands
            // instead of reading the focus straight after the key.
            EXPECT_TRUE(GuiDriver::pumpUntil([&] { return target.hasInputFocus(); })) << key;
        }
    }
}

TEST(SLEPicFocus, EnteringShowsTheBlankTemplateMarked) {
    {
        // The date format is set before the field is built because "@D" takes its template from
        // it: dd.mm.yyyy gives two blanks, a dot, two blanks, a dot and four blanks.
        PicDateFormat f("dd.mm.yyyy");
        PicField p([](SLEPic& s) { s.setPicture("@D"); });
        p.enter();
        EXPECT_EQ(p.text(), "  .  .    ");
        // Marks count from 1 and end one past the last marked character, so 1 to 11 covers all ten
        // characters of the template.
        EXPECT_EQ(p.marked(), std::make_pair(1, 11));
    }
    {
        PicField p([](SLEPic& s) {
            s.setPicture("Y");
            s.DataType = "L";
        });
        p.enter();
        // A logical field keeps the letter Y on entry, whereas digit positions are shown as
        // blanks.
        EXPECT_EQ(p.text(), "Y");
    }
    {
        // Without WindatK the cursor goes to the start and nothing is marked.
        PicField p([](SLEPic& s) {
            s.setPicture("999-9999");
            s.WindatK = false;
        });
        p.enter();
        EXPECT_EQ(p.text(), "   -    ");
        EXPECT_EQ(p.marked(), std::make_pair(1, 1));
    }
}

TEST(SLEPicFocus, ANumberIsEditedWithoutCurrencyAndParenthesesAndShownFormattedAgain) {
    PicField p([](SLEPic& s) {
        s.setPicture("9,999.99");
        s.setData(xpp::Value(1.0));
    });
    // The number set during configuration makes the field numeric. This raw text then stands in
    // for a currency display with parentheses, which entering has to reduce to the plain digits
    // and separators.
    p.field->xpp::XbpSle::setData("$(1,234.50)");
    p.enter();
    EXPECT_EQ(p.text(), "1,234.50");
    p.leave();
    EXPECT_TRUE(GuiDriver::pumpUntil([&] { return p.after->hasInputFocus(); }));
    EXPECT_EQ(p.text(), "1,234.50");
    EXPECT_DOUBLE_EQ(p.field->getData().num(), 1234.5);
}

TEST(SLEPicFocus, AnAtRNumberKeepsItsValueWhenEntered) {
    PicField p([](SLEPic& s) {
        s.setPicture("@R 9,999.99");
        s.setData(xpp::Value(1234.5));
    });
    EXPECT_EQ(p.text(), "1,234.50");
    p.enter();
    EXPECT_EQ(p.text(), "1,234.50");
}

TEST(SLEPicFocus, LiteralsAtTheStartAndEndOfATextTemplateArePutBack) {
    PicField p([](SLEPic& s) { s.setPicture("(XXX)"); });
    p.enter();
    EXPECT_EQ(p.text(), "(   )");
    // The raw text covers the opening literal. On leaving, position 1 becomes "(" in place of the
    // x, a and b stay at positions 2 and 3, position 4 is blank and position 5 gets ")" again.
    p.field->xpp::XbpSle::setData("xab");
    p.leave();
    EXPECT_TRUE(GuiDriver::pumpUntil([&] { return p.after->hasInputFocus(); }));
    EXPECT_EQ(p.text(), "(ab )");
}

TEST(SLEPicFocus, CtrlUUndoesExactlyAndMakesTheNextKeyAFirstKey) {
    PicField p([](SLEPic& s) {
        s.setPicture("XXXXX");
        s.setData(xpp::Value("abc"));
    });
    p.enter();
    // End puts the cursor behind the c, so the typed letters are appended and the field really
    // differs from its reference text before the undo.
    p.keys({xpp::KEY_END});
    p.type("de");
    EXPECT_EQ(p.text(), "abcde");
    EXPECT_TRUE(p.field->changed());
    // 21 is the control code of Ctrl+U, U being the 21st letter.
    p.keys({21});
    EXPECT_EQ(p.text(), "abc");
    EXPECT_FALSE(p.field->changed());
    EXPECT_TRUE(p.field->FirstTime);
    p.keys({xpp::KEY_HOME});  // a key for the field's own editing: no longer a first key
    EXPECT_FALSE(p.field->FirstTime);
    p.keys({21});
    // Removing the mark leaves the first-key state as the only reason why z replaces all of "abc";
    // with a marked text, ordinary overtyping would give the same result.
    p.field->setMarked({1, 1});
    p.type("z");
    EXPECT_EQ(p.text(), "z");
}

TEST(SLEPicFocus, CtrlVTypesAsManyCharactersAsAreMarkedAndKeepsTheClipboard) {
    {
        xpp::XbpClipboard clip;
        clip.open();
        clip.clear();
        clip.setBuffer("9876543210");
        clip.close();
    }
    PicField p([](SLEPic& s) { s.setPicture("999-9999"); });
    p.start("555-1234", 2);
    // A first key would replace the whole text, as the Ctrl+U test shows, and hide how many
    // characters the paste types.
    p.field->FirstTime = false;
    // The mark covers positions 2 to 4, "55-", so three characters are taken from the clipboard. 9
    // and 8 go to positions 2 and 3, the literal at 4 is stepped over, and 7 lands on position 5
    // over the 1. The cursor ends at 6.
    p.field->setMarked({2, 5});
    p.keys({22});
    EXPECT_EQ(p.text(), "598-7234");
    EXPECT_EQ(p.marked(), std::make_pair(6, 6));
    // Nothing marked: nothing typed.
    p.keys({22});
    EXPECT_EQ(p.text(), "598-7234");
    // Shift+Insert pastes the same way.
    p.field->setMarked({1, 2});
    p.keys({xpp::KEY_SH_INS});
    EXPECT_EQ(p.text(), "998-7234");
    xpp::XbpClipboard clip;
    clip.open();
    EXPECT_EQ(clip.getBuffer().str(), "9876543210");
    clip.close();
}

TEST(SLEPicDateCheck, NamesTheWrongPartWithTheLocaleSeparator) {
    // One date text under one date format. `messages` lists the expected boxes in order; an empty
    // list also means that the check must return true.
    struct Case {
        const char* format;
        bool century;
        const char* text;
        std::vector<std::string> messages;
    };
    // Expected where no single part can be blamed: in 02/31/03 the month and the day are each in
    // range, yet February has no 31st.
    const std::string unable = "Bad date format! Unable to parse.";
    const Case cases[] = {
        {"mm/dd/yy", false, "", {}},
        {"mm/dd/yy", false, "  /  /  ", {}},
        {"mm/dd/yy", false, "1/1/991", {unable}},
        {"mm/dd/yy", false, "13/01/03", {"Bad date format! Month MM/DD/YY"}},
        {"mm/dd/yy", false, "12/32/03", {"Bad date format! Day MM/DD/YY"}},
        {"mm/dd/yy", false, "00/10/03", {"Bad date format! Month MM/DD/YY"}},
        {"mm/dd/yy", false, "12-31-03", {"Bad date format! Missing Delimiter."}},
        {"mm/dd/yy", false, "02/31/03", {unable}},
        {"mm/dd/yy", false, " 12/31/03 ", {}},
        {"mm/dd/yyyy", true, "12/31/2003", {}},
        {"dd.mm.yy", false, "31.13.03", {"Bad date format! Month DD.MM.YY"}},
        {"dd.mm.yy", false, "32.12.03", {"Bad date format! Day DD.MM.YY"}},
        {"yyyy/mm/dd", true, "2003/12/31", {}},
        {"yyyy/mm/dd", true, "2003/13/01", {"Bad date format! Month YYYY/MM/DD"}},
        {"yyyy/mm/dd", true, "2003/12/32", {"Bad date format! Day YYYY/MM/DD"}},
        {"yy/mm/dd", false, "03-12-31", {"Bad date format! Missing Delimiter."}},
        {"yy/mm/dd", false, "03/13/31", {"Bad date format! Month YY/MM/DD"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " [" + c.text + "]");
        PicDateFormat f(c.format, c.century);
        PicField p([](SLEPic& s) { s.setPicture("@D"); });
        p.field->xpp::XbpSle::setData(c.text);
        GuiDriver::clearMessageBoxes();
        // The answers are queued before the check runs, one for each expected box, because a modal
        // box waits for its answer inside the call.
        for (std::size_t i = 0; i < c.messages.size(); ++i) GuiDriver::answerNextMessageBox("OK");
        EXPECT_EQ(slepic::SLEValidateDate(*p.field), c.messages.empty());
        EXPECT_EQ(BoxTexts(), c.messages);
        GuiDriver::clearMessageBoxes();
    }
}

// Leaves a date field holding `text` with Tab; returns the order in which the checks ran.
struct LeaveRecord {
    std::vector<std::string> ran;
    bool focusBack = false;
    bool changed = true;
};

LeaveRecord LeaveDateField(const std::string& text, bool rangeOk, bool validOk, int boxes) {
    PicDateFormat f("mm/dd/yy", false);
    // Both blocks below hold `r` by reference, so it is declared before the field and outlives it.
    LeaveRecord r;
    PicField p([&](SLEPic& s) {
        s.setPicture("@D");
        s.SetonKillFocus = true;
        s.RangeBlock = xpp::makeBlock([&r, rangeOk](std::span<const xpp::Value> a) {
            // The range block gets the field's text as its second argument; "?" in the record
            // would show that it came without one.
            r.ran.push_back("range " + (a.size() > 1 && a[1].isString() ? a[1].str() : std::string("?")));
            return xpp::Value(rangeOk);
        });
        s.validate = xpp::makeBlock([&r, validOk](std::span<const xpp::Value>) {
            r.ran.push_back("validate");
            return xpp::Value(validOk);
        });
    });
    p.enter();
    p.type(text);
    GuiDriver::clearMessageBoxes();
    for (int i = 0; i < boxes; ++i) GuiDriver::answerNextMessageBox("OK");
    p.leave();
    GuiDriver::pumpUntil(
        [&] { return p.after->hasInputFocus() || int(GuiDriver::messageBoxes().size()) >= boxes; });
    GuiDriver::settle();
    // Boxes are added after the blocks have been recorded, so they stand last in `ran` whenever
    // they appeared. Their place says nothing about their timing relative to the blocks.
    for (const std::string& t : BoxTexts()) r.ran.push_back("box " + t);
    // When the focus stays away, as after a good date, this waits for its whole limit before it
    // gives false.
    r.focusBack = GuiDriver::pumpUntil([&] { return p.field->hasInputFocus(); }, 500);
    r.changed = p.field->changed();
    GuiDriver::clearMessageBoxes();
    return r;
}

TEST(SLEPicLeave, AFailedDateCheckStillRunsTheRangeCheckAndValidation) {
    // Only digits are typed, and the template supplies the slashes: 133199 becomes 13/31/99, whose
    // month fails the date check.
    const LeaveRecord r = LeaveDateField("133199", true, true, 1);
    EXPECT_EQ(r.ran, (std::vector<std::string>{"range 13/31/99", "validate",
                                               "box Bad date format! Month MM/DD/YY"}));
    EXPECT_TRUE(r.focusBack);
    EXPECT_FALSE(r.changed);  // SetonKillFocus still ran
}

TEST(SLEPicLeave, AFailedRangeCheckSkipsValidationAndTheUnchangedMark) {
    const LeaveRecord r = LeaveDateField("123199", false, true, 0);
    EXPECT_EQ(r.ran, (std::vector<std::string>{"range 12/31/99"}));
    EXPECT_TRUE(r.focusBack);
    // The same keys as in the good-date test below, so the range result alone decides whether the
    // typed text becomes the new reference.
    EXPECT_TRUE(r.changed);
}

TEST(SLEPicLeave, AGoodDateLeavesTheFieldUnchangedMarked) {
    const LeaveRecord r = LeaveDateField("123199", true, true, 0);
    EXPECT_EQ(r.ran, (std::vector<std::string>{"range 12/31/99", "validate"}));
    EXPECT_FALSE(r.focusBack);
    EXPECT_FALSE(r.changed);
}

TEST(SLEPicLeave, ADateValidBlockDecidesInsteadOfTheCheck) {
    PicDateFormat f("mm/dd/yy", false);
    PicField p([](SLEPic& s) {
        s.setPicture("@D");
        // The date this block returns replaces the text. A lone 99 would be no valid month for the
        // built-in check, so the absence of boxes shows that the check did not run.
        s.DateValidBlock =
            xpp::makeBlock([](std::span<const xpp::Value>) { return xpp::Value(xpp::ctod("01/02/03")); });
    });
    p.enter();
    p.type("99");
    p.leave();
    EXPECT_TRUE(GuiDriver::pumpUntil([&] { return p.after->hasInputFocus(); }));
    EXPECT_EQ(p.text(), "01/02/03");
    EXPECT_TRUE(GuiDriver::messageBoxes().empty());
}

}  // namespace
}  // namespace zy
