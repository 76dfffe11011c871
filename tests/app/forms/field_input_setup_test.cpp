/*
 * Opens bound forms on a real table and types into them to see which input mask each entry field
 * was given. The link leads to a field name and the type of that field decides the mask, so the
 * tests vary both the kind of link and the field behind it. SetupForm turns its links into entry
 * fields, Typing sends the keys, and the edit buffer shows what the mask let through. The table
 * and the date format must be in place before the form opens.
 */
#include "app/forms/field_input_setup.h"

#include <gtest/gtest.h>

#include "app/common/field_link.h"
#include "form_fixture.h"
#include "platform/gui/keys.h"
#include "platform/gui/xbp_check_box.h"
#include "platform/sys/settings.h"
#include "platform/sys/tone.h"

namespace zy {
namespace {

using formtest::OpenForm;
using formtest::Table;
using xpp::test::Closing;
using xpp::test::GuiDriver;

// In the QTY case the last arrow stands before the second QTY, and the cut at := leaves QTY.
// Without an assignment the name ends at the first character that cannot belong to it, such as the
// quote after CODE. Without an arrow it starts at the beginning of the text, so {|x| x} gives
// {|x|, which names no field.
TEST(FieldNameOfLink, TheNameBetweenTheLastArrowAndTheAssignment) {
    const std::pair<const char*, const char*> cases[] = {
        {"{|x| IIf(x==NIL, T->NAME, T->NAME := x)}", "NAME"},
        {"{|x| IIf(x==NIL, STR(T->QTY, 8, 2), T->QTY := VAL(x))}", "QTY"},
        {"{|x| IIf(x==Nil,VAULT->CODE,WriteField('VAULT->CODE',x)) }", "CODE"},
        {"NAME", "NAME"},
        {"NAME:=x", "NAME"},
        {"", ""},
        {"{|x| x}", "{|x|"},
    };
    for (const auto& [text, name] : cases) EXPECT_EQ(FieldNameOfLink(text), name) << text;
}

// A form with one entry field per link, and a check box bound to OK.
class SetupForm : public VeksDialog {
  public:
    SetupForm() : VeksDialog({}, {}, {50, 50}, {320, 260}) { DbArea = "T"; }
    // Filled by the configure step of OpenForm, which runs before create; createLayout reads it
    // once, so later additions would get no field.
    std::vector<xpp::Value> links;
    std::vector<std::shared_ptr<xpp::XbpSle>> fields;
    std::shared_ptr<xpp::XbpCheckBox> check;

  protected:
    void createLayout() override {
        int y = 220;
        // Fields are stacked downwards in steps of 30: the first at y 190, the next at 160. Their
        // index in fields is the index of their link.
        for (const xpp::Value& link : links)
            fields.push_back(addField<xpp::XbpSle>({10, y -= 30}, {200, 22}, link));
        check = addField<xpp::XbpCheckBox>({10, 10}, {200, 22}, formtest::Link("OK"),
                                           [](xpp::XbpCheckBox& c) { c.caption = "OK"; });
    }
};

xpp::Value Compiled(const std::string& text) {
    return xpp::Value(xpp::compile(text));
}

// Sends keys to one field and settles after each, so that the mask has handled a key before the
// next arrives. A failed assertion leaves only keys(); text() carries on with its next character.
struct Typing {
    xpp::XbpSle& field;
    void keys(const std::vector<int>& codes) {
        for (int k : codes) {
            ASSERT_TRUE(GuiDriver::pressKey(field, k));
            GuiDriver::settle();
        }
    }
    void text(const std::string& t) {
        // Read as unsigned char, so that a character above 127 does not turn into a negative key
        // code.
        for (unsigned char c : t) keys({c});
    }
};

// Number, date, logical and text fields, bound by compiled blocks or by EditBlock bindings.
TEST(SetSLEPic, EachFieldTypeGetsItsMaskWhateverTheLinkKind) {
    // Both sets bind QTY, BORN, OK and NAME in this order, so indexes 0 to 3 mean the same field
    // in either pass. The lower-case t->ok is deliberate: an EditBlock binding still finds its
    // field.
    const std::vector<std::vector<xpp::Value>> linkSets = {
        {Compiled("{|x| IIf(x==NIL, STR(T->QTY, 8, 2), T->QTY := VAL(x))}"),
         Compiled("{|x| IIf(x==NIL, DTOC(T->BORN), T->BORN := CTOD(x))}"),
         Compiled("{|x| IIf(x==NIL, IIf(T->OK, 'Y', 'N'), T->OK := x == 'Y')}"),
         Compiled("{|x| IIf(x==NIL, T->NAME, T->NAME := x)}")},
        {EditBlock("T->QTY"), EditBlock("T->BORN"), EditBlock("t->ok"), EditBlock("T->NAME")},
    };
    for (const auto& links : linkSets) {
        SCOPED_TRACE(links[0].block()->text());
        xpp::set(xpp::SET_DATEFORMAT, "dd/mm/yy");
        Table t({"Ann"});
        auto f = OpenForm<SetupForm>([&](SetupForm& x) { x.links = links; });
        Closing c{f};
        // Emptied here so that the single tone counted below comes from the refused letter.
        xpp::clearToneRecord();
        Typing qty{*f->fields[0]};
        qty.text("123456");
        EXPECT_EQ(f->fields[0]->editBuffer(), "12345.6");  // length 8, 2 decimals: 5 places before the point
        // A letter is refused by the number mask: the buffer stays as it was and one tone sounds.
        qty.text("x");
        EXPECT_EQ(f->fields[0]->editBuffer(), "12345.6");
        EXPECT_EQ(xpp::toneRecord().size(), 1u);

        Typing born{*f->fields[1]};
        // Only digits are typed; the mask supplies the slashes.
        born.text("311299");
        EXPECT_EQ(f->fields[1]->editBuffer(), "31/12/99");

        Typing ok{*f->fields[2]};
        ok.text("y");
        EXPECT_EQ(f->fields[2]->editBuffer(), "Y");

        // Text is put in first to show that the text mask inserts here: z typed at the start goes
        // before abc and replaces nothing.
        f->fields[3]->setData(std::string("abc"));
        Typing name{*f->fields[3]};
        name.keys({xpp::KEY_HOME});
        name.text("z");
        EXPECT_EQ(f->fields[3]->editBuffer(), "zabc");
        xpp::resetSettings();
    }
}

TEST(SetSLEPic, ABindingToAnotherAreaGetsTheMaskOfThatAreasField) {
    xpp::set(xpp::SET_DATEFORMAT, "dd/mm/yy");
    Table t({"Ann"});  // T->QTY is a number
    const std::string other = t.dir.file("U.DBF");
    xpp::dbCreate(other, xpp::Value::array({xpp::Value::array({"QTY", "D", 8, 0})}), "DBFNTX");
    ASSERT_TRUE(xpp::dbUseArea(true, "DBFNTX", other, "U", true, false));
    // Opening U made it the current area. T is selected again, so that a lookup of QTY in the
    // current area would find the wrong field.
    xpp::dbSelectArea("T");
    auto f = OpenForm<SetupForm>([](SetupForm& x) { x.links = {EditBlock("U->QTY")}; });
    Closing c{f};
    Typing qty{*f->fields[0]};
    qty.text("311299");
    // Under the number mask of T->QTY the same keys would give 31129.9, so the slashes prove that
    // U's date field was used.
    EXPECT_EQ(f->fields[0]->editBuffer(), "31/12/99");
    // Looking into U must not leave it selected.
    EXPECT_EQ(xpp::alias(), "T");
    xpp::resetSettings();
}

TEST(SetSLEPic, ACompiledLinkNamingTheFieldInLowerCaseGetsTheTextMask) {
    Table t({"Ann"});
    auto f = OpenForm<SetupForm>(
        [](SetupForm& x) { x.links = {Compiled("{|x| IIf(x==NIL, t->qty, t->qty := x)}")}; });
    Closing c{f};
    // The text mask, here on a 32-character buffer: typing at the start replaces the whole text.
    f->fields[0]->setData(std::string(32, 'a'));
    Typing lower{*f->fields[0]};
    lower.keys({xpp::KEY_HOME});
    lower.text("q");
    // A number mask would have refused the letter, so its arrival shows that the numeric field was
    // not recognised.
    EXPECT_EQ(f->fields[0]->editBuffer(), "q");
}

// Enter on the check box of a logical field posts Tab: the focus goes to the next control (the first field,
// as the check box is the last control); Up posts Shift+Tab: to the previous one, the second field.
TEST(SetSLEPic, ABoundCheckBoxMovesTheFocusOnEnterAndUp) {
    Table t({"Ann"});
    auto f = OpenForm<SetupForm>([](SetupForm& x) {
        x.links = {Compiled("{|x| IIf(x==NIL, T->NAME, T->NAME := x)}"),
                   Compiled("{|x| IIf(x==NIL, STR(T->QTY, 8, 2), T->QTY := VAL(x))}")};
    });
    Closing c{f};
    ASSERT_TRUE(GuiDriver::pressKey(*f->check, xpp::KEY_ENTER));
    // The key only posts a Tab, so events must be handled before the focus moves.
    EXPECT_TRUE(GuiDriver::pumpUntil([&] { return f->fields[0]->hasInputFocus(); }));
    // Sent to the check box although the first field has the focus by now; the move is counted
    // from the check box, which leads to the second field.
    ASSERT_TRUE(GuiDriver::pressKey(*f->check, xpp::KEY_UP));
    EXPECT_TRUE(GuiDriver::pumpUntil([&] { return f->fields[1]->hasInputFocus(); }));
}

TEST(SetSLEPic, ADateFieldKeepsTheFocusUntilItsTextIsADate) {
    xpp::set(xpp::SET_DATEFORMAT, "mm/dd/yy");
    Table t({"Ann"});
    auto f = OpenForm<SetupForm>([](SetupForm& x) {
        x.links = {Compiled("{|x| IIf(x==NIL, DTOC(T->BORN), T->BORN := CTOD(x))}"),
                   Compiled("{|x| IIf(x==NIL, T->NAME, T->NAME := x)}")};
    });
    Closing c{f};
    Typing born{*f->fields[0]};
    // The mask checks digits, not dates, so month 13 and day 45 can be typed; they are caught when
    // the field is left.
    born.text("134599");
    EXPECT_EQ(f->fields[0]->editBuffer(), "13/45/99");
    GuiDriver::clearMessageBoxes();
    // More answers than the two boxes expected, so an extra box shows up in the comparison of
    // texts instead of blocking the test.
    for (int i = 0; i < 10; ++i) GuiDriver::answerNextMessageBox("OK");
    born.keys({xpp::KEY_TAB});
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return GuiDriver::messageBoxes().size() >= 2; }));
    // Lets a possible third box appear before the list is compared.
    GuiDriver::settle();
    std::vector<std::string> texts;
    for (const auto& b : GuiDriver::messageBoxes()) texts.push_back(b.text);
    EXPECT_EQ(texts,
              (std::vector<std::string>{"Bad date format! Month MM/DD/YY", "Bad date format! Day MM/DD/YY"}));
    EXPECT_TRUE(GuiDriver::pumpUntil([&] { return f->fields[0]->hasInputFocus(); }));
    GuiDriver::clearMessageBoxes();

    // Replaces the text with a real date. The boxes were cleared just before, so the empty list
    // below speaks for this Tab alone.
    f->fields[0]->setData(std::string("12/31/99"));
    born.keys({xpp::KEY_TAB});
    EXPECT_TRUE(GuiDriver::pumpUntil([&] { return f->fields[1]->hasInputFocus(); }));
    EXPECT_TRUE(GuiDriver::messageBoxes().empty());
    xpp::resetSettings();
}

}  // namespace
}  // namespace zy
