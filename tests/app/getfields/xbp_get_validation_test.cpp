/*
 * Checks what happens around the editing of a field: the WHEN and VALID blocks, impossible dates,
 * mouse clicks, the context menu and the links to table fields. Leaving a changed field stores the
 * value first and asks the VALID block afterwards, so a refused value is stored yet can still be
 * undone. The context menu is shared by the fields of one thread, and its items have to be enabled
 * for a field before they are read. Mouse and focus actions work through window events, so the
 * tests let these settle before looking at the result.
 */
#include <atomic>
#include <filesystem>

#include <gtest/gtest.h>

#include "app/common/field_link.h"
#include "app/getfields/get_popup_menu.h"
#include "platform/dbe/dbe.h"
#include "platform/gui/xbp_clipboard.h"
#include "platform/gui/xbp_menu.h"
#include "platform/sys/thread.h"
#include "platform/sys/thread_id.h"
#include "platform/value/date.h"
#include "support/gui_driver.h"
#include "support/temp_dir.h"
#include "tests/app/getfields/get_field_fixture.h"

namespace zy::gettest {
namespace {

using namespace xpp;

TEST(XbpGetValidation, LeavingAnImpossibleDateUndoesItAndStoresNothing) {
    const Date jan15 = makeDate(2024, 1, 15);
    FieldScope s(Value(jan15), "");
    // Taken from the field itself, so that the test does not depend on how dates are displayed.
    const std::string shown = s.text();
    ASSERT_TRUE(s.focus());
    s.keys({KEY_HOME});
    s.type("0230");  // February 30th
    EXPECT_NE(s.text(), shown);
    // The bad date is already known while typing, but it is undone only on leaving.
    EXPECT_TRUE(s.field->badDate());
    ASSERT_TRUE(s.leave());
    EXPECT_TRUE(s.stored.empty());
    EXPECT_EQ(s.text(), shown);
    EXPECT_EQ(s.field->value.date().jd, jan15.jd);
    // The undone date is marked as a whole, from 1 to one past its last character, so the next key
    // typed starts it afresh.
    EXPECT_EQ(s.marked(), (std::pair{1, int(shown.size()) + 1}));
    EXPECT_EQ(s.var.date().jd, jan15.jd);
}

// A failing VALID does not hold the focus back and does not take the stored value back. It leaves
// the field in its editing state, with the old original kept for undo.
TEST(XbpGetValidation, AFailingValidKeepsTheStoredValueMarksAllAndKeepsOriginal) {
    FieldScope s(Value("ABC "), "@!", true);
    int validCalls = 0;
    // The block gets the field itself as its only argument. Counting the calls shows that leaving
    // once validates once.
    s.field->postBlock = makeBlock([&](std::span<const Value> a) -> Value {
        ++validCalls;
        EXPECT_EQ(a.size(), 1u);
        EXPECT_EQ(a[0].as<XbpGet>(), s.field);
        return Value(false);
    });
    ASSERT_TRUE(s.focus());
    s.keys({KEY_HOME});
    s.type("x");
    ASSERT_TRUE(s.leave());
    EXPECT_EQ(validCalls, 1);
    ASSERT_EQ(s.stored.size(), 1u);
    // The x goes in at the start and pushes out the trailing blank: "ABC " becomes "XABC", still
    // four characters.
    EXPECT_EQ(s.stored[0].str(), "XABC");
    EXPECT_EQ(s.field->original().str(), "ABC ");
    EXPECT_TRUE(s.field->changed());
    EXPECT_EQ(s.marked(), (std::pair{1, 5}));
    EXPECT_TRUE(s.field->get()->hasFocus());  // still editing, although the focus went on
    EXPECT_TRUE(s.next->hasInputFocus());
}

TEST(XbpGetValidation, WhenFailingKeepsTheGetIdleAndKeysGoOnlyToTheController) {
    FieldScope s(Value("ABC "), "@!", true);
    // Has to be set before the focus arrives, since that is when the block decides whether editing
    // starts.
    s.field->preBlock = makeBlock([](std::span<const Value>) { return Value(false); });
    ASSERT_TRUE(GuiDriver::focus(*s.field));
    GuiDriver::settle();
    EXPECT_FALSE(s.field->get()->hasFocus());
    s.keys({'x', KEY_BS});
    EXPECT_EQ(s.text(), "ABC ");
    // With editing refused, the window has the focus but the keys pass the field by: both land
    // with the controller, in order.
    EXPECT_EQ(s.ctl->keys, (std::vector<int>{'x', KEY_BS}));
}

TEST(XbpGetValidation, ContextMenuItemsFollowTheFieldAndValidateShowsIllegalData) {
    // The clipboard is shared with the rest of the system and its content enables a menu item, so
    // it is emptied first.
    XbpClipboard clip;
    ASSERT_TRUE(clip.open());
    ASSERT_TRUE(clip.clear());
    clip.close();
    FieldScope s(Value("ABC "), "@!", true);
    auto menu = XbpGet::contextMenu();
    EXPECT_EQ(menu->title, "XbpGet Popup");
    ASSERT_EQ(menu->numItems(), 9);
    // Collects the 1-based numbers of the enabled items and leaves out separators, whose enabled
    // state means nothing.
    const auto enabled = [&] {
        std::vector<int> on;
        for (int i = 1; i <= menu->numItems(); ++i)
            if (menu->getItem(i).style != MENU_STYLE_SEPARATOR && menu->isItemEnabled(i)) on.push_back(i);
        return on;
    };
    ASSERT_TRUE(s.focus());
    s.keys({KEY_HOME});
    XbpGet::enableMenuItems(*s.field);
    EXPECT_EQ(enabled(), (std::vector<int>{9}));  // no VALID, unchanged, nothing marked, empty clipboard

    // Meets the conditions one after the other: x changes the text, Home and Shift+End mark all
    // four characters, and Ctrl+Ins fills the clipboard. Home is needed because the cursor stands
    // at 2 after the x.
    s.keys({'x', KEY_HOME, KEY_SH_END, KEY_CTRL_INS});
    s.field->postBlock = makeBlock([](std::span<const Value>) { return Value(false); });
    XbpGet::enableMenuItems(*s.field);
    EXPECT_EQ(enabled(), (std::vector<int>{1, 2, 4, 5, 6, 7}));  // all marked: no "Select All"

    // The right button opens the menu over the field; "~Validate" on the failing field says so.
    GuiDriver::clearMessageBoxes();
    // The answer is laid ready before the menu is used, because the box waits for one once it is
    // open.
    GuiDriver::answerNextMessageBox("OK");
    ASSERT_TRUE(GuiDriver::clickAt(*s.field, {20, 12}, true));
    GuiDriver::settle();
    ASSERT_TRUE(GuiDriver::pickPopupItem("~Validate"));
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxes().empty(); }));
    GuiDriver::settle();
    EXPECT_EQ(GuiDriver::messageBoxes()[0].text, "Illegal data");
    // Stored before the VALID check (the box taking the focus away validates the field once more).
    ASSERT_FALSE(s.stored.empty());
    // The number of stores is left open on purpose; what counts is that each of them wrote the
    // typed text.
    for (const Value& v : s.stored) EXPECT_EQ(v.str(), "XABC");
    EXPECT_TRUE(s.field->hasInputFocus());

    // A date field offers "~Validate" without a VALID block.
    {
        FieldScope date(Value(makeDate(2024, 1, 15)), "");
        // Works on the same menu object as before, so the item states are those of the field
        // passed last. They are set back to the first field before the date field goes away.
        XbpGet::enableMenuItems(*date.field);
        EXPECT_TRUE(menu->isItemEnabled(1));
        XbpGet::enableMenuItems(*s.field);
    }
    ASSERT_TRUE(s.focus());

    // "~Undo" from the menu.
    ASSERT_TRUE(GuiDriver::clickAt(*s.field, {20, 12}, true));
    GuiDriver::settle();
    ASSERT_TRUE(GuiDriver::pickPopupItem("~Undo"));
    // Undo still finds "ABC " although "XABC" has been stored, because the failed VALID kept the
    // original.
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return s.text() == "ABC "; }));
    EXPECT_EQ(s.field->value.str(), "ABC ");
}

TEST(XbpGetValidation, AClickInOverstrikeModeMarksTheCharacterAndALogicalReturnsHome) {
    {
        FieldScope s(Value("ABCDEFGHIJKLMNOP"), "", false);
        ASSERT_TRUE(s.focus());
        // Which character lies at this point depends on the font, so the position is read back and
        // only its relations are checked: past the first character and one character wide.
        ASSERT_TRUE(GuiDriver::clickAt(*s.field, {60, 12}));
        GuiDriver::settle();
        const auto [m1, m2] = s.marked();
        EXPECT_GT(m1, 1);
        EXPECT_EQ(m2, m1 + 1);
        EXPECT_EQ(s.field->get()->pos(), m1);
        s.type("z");
        // Positions count from 1 and string indexes from 0. Without a picture the z stays lower
        // case.
        EXPECT_EQ(s.text()[size_t(m1 - 1)], 'z');
    }
    {
        FieldScope s(Value(true), "Y", true);
        ASSERT_TRUE(s.focus());
        ASSERT_TRUE(GuiDriver::clickAt(*s.field, {60, 12}));
        GuiDriver::settle();
        // A logical field has one place only, so the click cannot leave the cursor further right.
        EXPECT_EQ(s.field->get()->pos(), 1);
        EXPECT_EQ(s.marked(), (std::pair{1, 1}));
    }
}

// Trailing blanks are padding and not text, so a click among them must not leave a gap before what
// is typed next. Blanks between words do count as text.
TEST(XbpGetValidation, AClickPastTheLastNonBlankPutsTheCursorRightAfterIt) {
    struct Case {
        const char* name;
        std::string text;  // a 16-character field, padded with blanks
        bool insert;
        std::string typedText;  // what typing "M" after the click makes of it
    };
    const std::string blanks(16, ' ');
    const Case cases[] = {
        {"an empty field, insert", blanks, true, "M" + blanks.substr(1)},
        {"an empty field, overstrike", blanks, false, "M" + blanks.substr(1)},
        {"a padded text, insert", "AB" + blanks.substr(2), true, "ABM" + blanks.substr(3)},
        {"a padded text, overstrike", "AB" + blanks.substr(2), false, "ABM" + blanks.substr(3)},
        {"blanks inside the text stay", "A  B" + blanks.substr(4), true, "A  BM" + blanks.substr(5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FieldScope s(Value(c.text), "", c.insert);
        // A click far right of the text.
        ASSERT_TRUE(s.focus());
        ASSERT_TRUE(GuiDriver::clickAt(*s.field, {250, 12}));
        GuiDriver::settle();
        // The place of the M in the expected text is the place where the cursor must stand: in
        // "ABM" its index is 2, so the position is 3; for an empty field it is 1.
        const int after = int(c.typedText.find('M')) + 1;
        EXPECT_EQ(s.field->get()->pos(), after);
        EXPECT_EQ(s.marked().first, after);
        s.type("M");
        EXPECT_EQ(s.text(), c.typedText);
        ASSERT_TRUE(s.leave());
        EXPECT_EQ(s.var.str(), c.typedText);
    }
    // A click on the text itself puts the cursor where it fell.
    FieldScope s(Value("ABCDEFGHIJKLMNOP"), "", true);
    ASSERT_TRUE(s.focus());
    ASSERT_TRUE(GuiDriver::clickAt(*s.field, {250, 12}));
    GuiDriver::settle();
    // No blank follows the 16th character, so the cursor goes to 17.
    EXPECT_EQ(s.marked().first, 17) << "past the end of a full field";
    ASSERT_TRUE(GuiDriver::clickAt(*s.field, {30, 12}));
    GuiDriver::settle();
    EXPECT_GT(s.marked().first, 1);
    EXPECT_LT(s.marked().first, 8);
    EXPECT_EQ(s.field->get()->pos(), s.marked().first);
}

TEST(XbpGetValidation, FieldsBoundToTableFieldsWriteThroughTheirLinks) {
    zytest::TempDir dir;
    const std::string path = dir.file("T.DBF");
    // The field order matters below: fieldPut and fieldGet use the numbers, 1 for NAME and 2 for
    // QTY, while the links use the names.
    dbCreate(path,
             Value::array({Value::array({"NAME", "C", 10, 0}), Value::array({"QTY", "N", 8, 2}),
                           Value::array({"BORN", "D", 8, 0})}),
             "DBFNTX");
    ASSERT_TRUE(dbUseArea(true, "DBFNTX", path, "T", false, false));
    ASSERT_TRUE(dbAppend());
    fieldPut(1, Value("smith"));
    fieldPut(2, Value(4.25));
    {
        // Serves here for its window, its controller and the neighbour that takes the focus at the
        // end; its own field is not used.
        FieldScope s(Value(), "");
        const auto bind = [&](const char* name, const char* picture, int y) {
            auto f = createControl<XbpGet>(s.d.area(), {10, y}, {200, 24}, [&](XbpGet& g) {
                // The link is built from the text "T->NAME" or "T->QTY", so the table has to be
                // open under the alias T before SetData reads through it.
                g.dataLink = EditBlock(std::string("T->") + name);
                g.picture(Value(picture));
                g.controller = s.ctl;
            });
            f->SetData();
            return f;
        };
        auto name = bind("NAME", "@!", 130);
        auto qty = bind("QTY", "99999.99", 70);
        EXPECT_EQ(name->editBuffer(), "SMITH     ");
        EXPECT_EQ(qty->editBuffer(), "    4.25");
        ASSERT_TRUE(GuiDriver::focus(*name));
        GuiDriver::settle();
        s.keys({KEY_END});
        s.type("x");
        // Moving the focus to the second field is what writes the first; the move to the neighbour
        // further down writes the second.
        ASSERT_TRUE(GuiDriver::focus(*qty));
        GuiDriver::settle();
        s.type("12.5");
        ASSERT_TRUE(GuiDriver::focus(*s.next));
        GuiDriver::settle();
    }
    EXPECT_EQ(fieldGet(1).str(), "SMITHX    ");
    EXPECT_DOUBLE_EQ(fieldGet(2).num(), 12.5);
    // The inner block has ended by now, so the fields whose links name the table are out of scope
    // before it is closed.
    dbCloseAll();
}

TEST(XbpGetValidation, EveryThreadHasItsOwnContextMenu) {
    std::shared_ptr<XbpMenu> mainMenu = XbpGet::contextMenu();
    EXPECT_EQ(XbpGet::contextMenu(), mainMenu);
    std::atomic<int> done{0};
    std::atomic<int> fetched{0};
    // Sized before the threads start. Each thread writes only to its own slot, and the main thread
    // reads the slots after waiting for both, so no lock is needed.
    std::vector<std::string> failures(2);
    std::vector<XbpMenu*> menus(2);
    std::vector<std::shared_ptr<Thread>> threads;
    for (int t = 0; t < 2; ++t) {
        auto th = std::make_shared<Thread>();
        // The thread number is captured by value, because the loop variable goes on changing while
        // the thread runs.
        th->start(std::function<void()>([&, t] {
            FieldScope s(Value(std::string(t == 0 ? "FIRST " : "SECOND")), "@!", true);
            auto menu = XbpGet::contextMenu();
            menus[size_t(t)] = menu.get();
            // Both menus live at once, so that two distinct addresses mean two menus.
            ++fetched;
            GuiDriver::pumpUntil([&] { return fetched.load() == 2; });
            if (menu->ownerThread() != threadId()) failures[size_t(t)] += "menu of another thread; ";
            // Both threads edit at once: focus and keys arrive as events of each field's own thread (one
            // keyboard focus could not serve two windows at the same moment).
            postAppEvent(EVENT_SET_INPUT_FOCUS, {}, {}, s.field);
            for (int k : {KEY_HOME, KEY_SH_RIGHT, KEY_SH_RIGHT})
                postAppEvent(EVENT_KEYBOARD, Value(k), {}, s.field);
            GuiDriver::pumpUntil([&] { return s.marked() == std::pair{1, 3}; });
            if (s.marked() != std::pair{1, 3}) failures[size_t(t)] += "marking; ";
            XbpGet::enableMenuItems(*s.field);
            // The menu can outlive the field, so its handler holds a weak pointer: it neither
            // keeps the field alive nor calls one that is gone.
            std::weak_ptr<XbpGet> weak = s.field;
            menu->itemSelected = [weak](const Value& n, const Value&, XbpPartHandler&) {
                if (auto f = weak.lock()) f->itemSelected(int(n.num()));
            };
            postAppEvent(EVENT_ITEM_SELECTED, Value(7), {}, menu);
            GuiDriver::pumpUntil([&] { return s.text() != (t == 0 ? "FIRST " : "SECOND"); });
            GuiDriver::settle();
            // Item 7 removes the marked text: "FIRST " loses FI and "SECOND" loses SE, and two
            // blanks fill each up to six characters again.
            const std::string want = t == 0 ? "RST   " : "COND  ";
            if (s.text() != want) failures[size_t(t)] += "text " + s.text() + "; ";
            ++done;
        }));
        threads.push_back(th);
    }
    for (auto& th : threads) EXPECT_TRUE(th->synchronize(3000));
    EXPECT_EQ(done.load(), 2);
    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");
    EXPECT_NE(menus[0], menus[1]);
    EXPECT_NE(menus[0], mainMenu.get());
}

TEST(XbpGetValidation, Screenshot) {
    FieldScope s(Value("ABCDEF    "), "@!", true);
    auto qty = createControl<XbpGet>(s.d.area(), {10, 70}, {120, 24}, [&](XbpGet& g) {
        // The link gives the same number whatever it is called with; SetData then fills the buffer
        // from it. The picture shows this field next to one with two marked characters, and the
        // test itself checks only that the image file exists.
        g.dataLink = makeBlock([](std::span<const Value>) { return Value(1234.5); });
        g.picture(Value("99999.99"));
        g.controller = s.ctl;
    });
    qty->SetData();
    ASSERT_TRUE(s.focus());
    s.keys({KEY_HOME, KEY_SH_RIGHT, KEY_SH_RIGHT});
    const std::string png = test::GuiDriver::screenshotPath("xbp_get_fields.png");
    ASSERT_TRUE(GuiDriver::screenshot(*s.d.dlg, png));
    EXPECT_TRUE(std::filesystem::exists(png));
}

}  // namespace
}  // namespace zy::gettest
