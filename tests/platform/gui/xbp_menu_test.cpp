/*
 * Tests menu bars, submenus and popup menus by picking items the way a user does and checking
 * which callbacks ran with which item numbers. Most bar tests build on one fixture whose item
 * actions write to a shared log; a pick goes in by caption path, and events are pumped until the
 * log has grown to the expected size. Popup tests open a menu over an entry field, send keys or
 * mouse moves to its Qt widget and collect the choices from the itemSelected slot. Item numbers in
 * the menu API start at 1, while the indexes of the column view start at 0.
 */
#include "platform/gui/xbp_menu.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include "platform/gui/desktop.h"
#include "platform/gui/menu_columns.h"
#include "platform/gui/xbp_dialog.h"
#include "platform/gui/xbp_sle.h"
#include "platform/gui/xbp_static.h"
#include "support/gui_driver.h"
#include "support/gui_fixtures.h"

namespace xpp {
namespace {

using test::DialogScope;
using test::GuiDriver;
using test::make;

// Builds a bar with File (Open, separator, Exit) and Edit (Cut, submenu More with Select All). The
// actions made by logger() append to `log`, and pick() uses the length of that log to tell that an
// action has run. The callbacks keep a pointer to this object, so it must not be copied or moved
// while the menus can still call them.
struct MenuScope {
    DialogScope d;
    std::shared_ptr<XbpMenu> file, edit, tools;
    std::vector<std::string> log;

    Callback logger(const std::string& name) {
        // An entry joins the name, the item's position and the class of the menu that ran it:
        // picking the third item, Exit, gives "exit@3 in XbpMenu".
        return [this, name](const Value& pos, const Value& nil, XbpPartHandler& menu) {
            EXPECT_TRUE(nil.isNil());
            log.push_back(name + "@" + std::to_string(int(pos.num())) + " in " + menu.className());
        };
    }

    MenuScope() {
        clearAppEvents();
        auto bar = d->menuBar();
        file = std::make_shared<XbpMenu>(bar);
        file->create();
        file->title = "~File";
        file->addItem({"~Open", logger("open")});
        file->addItem(MenuItem::separator());
        file->addItem({"E~xit", logger("exit")});
        // The submenu enters the bar as an item of its own, so File takes position 1 in the bar
        // and Edit, added later, position 2.
        bar->addItem(MenuItem(file));
        edit = std::make_shared<XbpMenu>(bar);
        edit->create();
        edit->title = "~Edit";
        edit->addItem({"Cu~t", logger("cut")});
        tools = std::make_shared<XbpMenu>(edit);
        tools->create();
        tools->title = "~More";
        tools->addItem({"Select ~All", logger("all")});
        // More becomes item 2 of Edit, behind Cut. Its own item numbers start again at 1.
        edit->addItem(MenuItem(tools));
        bar->addItem(MenuItem(edit));
    }

    // `expectLog` is the total length of the log after this pick, not the growth, so successive
    // picks in one test pass 1, 2, 3. False means that the path could not be picked or that the
    // log did not reach exactly that length.
    bool pick(const std::string& path, std::size_t expectLog) {
        if (!GuiDriver::pickMenu(*d.dlg, path)) return false;
        return GuiDriver::pumpUntil([&] { return log.size() == expectLog; });
    }
};

TEST(XbpMenu, MenuBarTakesItsHeightFromTheDrawingArea) {
    // Without a border the drawing area has the full 300 by 200, which makes the heights below
    // exact.
    DialogScope d({300, 200}, {10, 10}, "Menu", {}, DLG_BORDER_NONE);
    auto label = make<XbpStatic>(d.area(), {10, 20}, {50, 10});
    EXPECT_EQ(d->drawingArea()->currentSize(), (Size{300, 200}));
    auto bar = d->menuBar();
    auto file = std::make_shared<XbpMenu>(bar);
    file->create();
    file->title = "~File";
    file->addItem(MenuItem("E~xit"));
    bar->addItem(MenuItem(file));
    const Size area = d->drawingArea()->currentSize();
    const int barHeight = guiCall([&] { return bar->widget()->height(); });
    EXPECT_GT(barHeight, 0);
    // The bar takes its space out of the drawing area instead of making the dialog taller: a bar
    // of 22 would leave 178.
    EXPECT_EQ(area.height, 200 - barHeight);
    EXPECT_EQ(label->currentPos(), (Point{10, 20})) << "controls keep their distance to the bottom";
    // Qt counts y from the top edge, the toolkit from the bottom. A label 10 high that stands 20
    // above the bottom has its top at height - 20 - 10, so with an area of 178 that is 148.
    EXPECT_EQ(guiCall([&] { return label->widget()->y(); }), area.height - 20 - 10);
}

TEST(XbpMenu, PickingItemsByCaptionPathRunsTheirActions) {
    MenuScope m;
    EXPECT_EQ(m.d->menuBar()->numItems(), 2);
    EXPECT_EQ(m.file->numItems(), 3);
    // Paths are accepted with the "~" marks, as here, and without them, as in the next picks.
    ASSERT_TRUE(m.pick("~File/E~xit", 1));
    ASSERT_TRUE(m.pick("Edit/More/Select All", 2));
    ASSERT_TRUE(m.pick("Edit/Cut", 3));
    // The separator takes a number too, which is why Exit is item 3. Select All reports 1, its
    // place in the submenu rather than in Edit.
    EXPECT_EQ(m.log, (std::vector<std::string>{"exit@3 in XbpMenu", "all@1 in XbpMenu", "cut@1 in XbpMenu"}));
    EXPECT_FALSE(GuiDriver::pickMenu(*m.d.dlg, "File/Missing"));
    EXPECT_FALSE(GuiDriver::pickMenu(*m.d.dlg, "Edit/More")) << "a submenu is not an item to pick";
}

TEST(XbpMenu, DisabledItemsAndSubmenusCannotBePicked) {
    MenuScope m;
    // Picks are blocked at different levels in turn: the item itself, the menu that holds the
    // item, and the menu's entry in the bar. In the last case Exit is still enabled in its own
    // menu, yet it cannot be reached.
    ASSERT_TRUE(m.file->disableItem(1));
    EXPECT_FALSE(m.file->isItemEnabled(1));
    EXPECT_FALSE(GuiDriver::pickMenu(*m.d.dlg, "File/Open"));
    ASSERT_TRUE(m.edit->disable());
    EXPECT_FALSE(GuiDriver::pickMenu(*m.d.dlg, "Edit/Cut"));
    ASSERT_TRUE(m.d->menuBar()->disableItem(1));
    EXPECT_FALSE(GuiDriver::pickMenu(*m.d.dlg, "File/Exit"));
    // Events still on their way are handled before the log is checked, so that a late callback
    // would show up.
    GuiDriver::settle();
    EXPECT_TRUE(m.log.empty());

    ASSERT_TRUE(m.d->menuBar()->enableItem(1));
    ASSERT_TRUE(m.file->enableItem(1));
    ASSERT_TRUE(m.edit->enable());
    ASSERT_TRUE(m.pick("File/Open", 1));
    ASSERT_TRUE(m.pick("Edit/Cut", 2));
}

TEST(XbpMenu, ItemsAreInsertedReplacedCheckedAndDeleted) {
    MenuScope m;
    // The check mark belongs to the position here: it has to survive the replacement of the item's
    // caption and action by setItem().
    ASSERT_TRUE(m.file->checkItem(1));
    EXPECT_TRUE(m.file->isItemChecked(1));
    ASSERT_TRUE(m.file->setItem(1, {"~Load", m.logger("load")}));
    EXPECT_TRUE(m.file->isItemChecked(1)) << "replacing an item keeps its check mark";
    EXPECT_EQ(m.file->getItem(1).caption, "~Load");
    // Inserting at 1 pushes the others down: New 1, Load 2, separator 3, Exit 4. The log below
    // therefore shows load@2 and new@1.
    ASSERT_TRUE(m.file->insItem(1, {"~New", m.logger("new")}));
    EXPECT_EQ(m.file->numItems(), 4);
    ASSERT_TRUE(m.pick("File/Load", 1));
    ASSERT_TRUE(m.pick("File/New", 2));
    EXPECT_EQ(m.log, (std::vector<std::string>{"load@2 in XbpMenu", "new@1 in XbpMenu"}));
    // Deleting New moves Load back to position 1, which is the item whose check mark is cleared
    // below.
    ASSERT_TRUE(m.file->delItem(1));
    EXPECT_FALSE(GuiDriver::pickMenu(*m.d.dlg, "File/New"));
    // Positions outside the menu are refused with false: 9 lies past the end, and 0 lies before
    // the first position, 1.
    EXPECT_FALSE(m.file->delItem(9));
    EXPECT_FALSE(m.file->insItem(0, MenuItem("x")));
    ASSERT_TRUE(m.file->checkItem(1, false));
    EXPECT_FALSE(m.file->isItemChecked(1));

    // The menu built as a submenu of Edit is now put into the bar as well, between File and Edit,
    // and its item can be picked from there.
    ASSERT_TRUE(m.d->menuBar()->insItem(2, MenuItem(m.tools)));
    EXPECT_EQ(m.d->menuBar()->numItems(), 3);
    ASSERT_TRUE(m.pick("More/Select All", 3));
}

TEST(XbpMenu, ABatchShowsItsChangesOnceItEnds) {
    MenuScope m;
    {
        // Batches on one menu nest. The end of the inner one must not show anything yet; the
        // screen follows when the outer one ends.
        MenuBatch outer(m.file);
        {
            MenuBatch inner(m.file);
            m.file->addItem({"~Later", m.logger("later")});
            ASSERT_TRUE(m.file->delItem(1));
        }
        // The menu object itself changes at once: three items, one added, one deleted, makes three
        // again. The screen still has the old items, so the picks below find Open and miss Later.
        EXPECT_EQ(m.file->numItems(), 3);
        EXPECT_FALSE(GuiDriver::pickMenu(*m.d.dlg, "File/Later")) << "not on the screen while batched";
        EXPECT_TRUE(GuiDriver::pickMenu(*m.d.dlg, "File/Open"));
        // The pick of Open was there to prove what is on the screen. Its log entries and pending
        // events are dropped so that the count after the batch starts from 0.
        m.log.clear();
        clearAppEvents();
    }
    EXPECT_FALSE(GuiDriver::pickMenu(*m.d.dlg, "File/Open"));
    // With Open gone the menu holds the separator, Exit and Later, so Later reports position 3.
    ASSERT_TRUE(m.pick("File/Later", 1));
    EXPECT_EQ(m.log, (std::vector<std::string>{"later@3 in XbpMenu"}));
}

TEST(XbpMenu, ItemSelectedSlotGetsTheItemNumberAfterTheAction) {
    MenuScope m;
    std::vector<int> selected;
    m.file->itemSelected = [&](const Value& n, const Value&, XbpPartHandler&) {
        selected.push_back(int(n.num()));
    };
    ASSERT_TRUE(m.pick("File/Open", 1));
    // pick() returns once the item's action has logged. The slot runs after the action, so it
    // needs a wait of its own.
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return selected.size() == 1; }));
    EXPECT_EQ(selected, (std::vector<int>{1}));
    // A title changed while the menu hangs in the bar takes effect there: the path has to start
    // with the new title.
    ASSERT_TRUE(m.file->setTitle("~Datei"));
    ASSERT_TRUE(m.pick("Datei/Exit", 2));
}

TEST(XbpMenu, PopupMenuReportsTheChosenItemThroughItsSlot) {
    DialogScope d;
    clearAppEvents();
    auto field = make<XbpSle>(d.area(), {10, 10}, {100, 22});
    // A menu created with an empty parent hangs below the desktop, where childFromName() finds it
    // further down. The dialog does not own it, so the test destroys it itself.
    auto popup = std::make_shared<XbpMenu>(XbpPartRef{});
    popup->create();
    popup->title = "Field Popup";
    // These items have no action of their own; the choice is reported through the menu's slot
    // alone.
    popup->addItem(MenuItem("~Copy"));
    popup->addItem(MenuItem("~Paste"));
    popup->setName(123456789);
    std::vector<int> chosen;
    popup->itemSelected = [&](const Value& n, const Value&, XbpPartHandler&) {
        chosen.push_back(int(n.num()));
    };
    ASSERT_TRUE(popup->popup(field, {5, 5}));
    ASSERT_TRUE(GuiDriver::pickPopupItem("Paste"));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return chosen.size() == 1; }));
    EXPECT_EQ(chosen[0], 2);
    EXPECT_EQ(appDesktop()->childFromName(123456789), popup);
    popup->destroy();
}

// An open menu closes itself when the user leaves it (Esc) or runs its item (Enter); it does not ask the
// program first, as a window's close box does.
TEST(XbpMenu, AnOpenMenuClosesOnEscAndWhenItsItemRuns) {
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
        SCOPED_TRACE(key == Qt::Key_Escape ? "Esc" : "Enter");
        DialogScope d;
        clearAppEvents();
        auto field = make<XbpSle>(d.area(), {10, 10}, {100, 22});
        auto popup = std::make_shared<XbpMenu>(XbpPartRef{});
        popup->create();
        popup->addItem(MenuItem("~Copy"));
        // Item numbers start at 1, so 0 stands for no choice.
        int chosen = 0;
        popup->itemSelected = [&](const Value& n, const Value&, XbpPartHandler&) { chosen = int(n.num()); };
        ASSERT_TRUE(popup->popup(field, {5, 5}));
        QWidget* menu = popup->widget();
        const auto shown = [&] { return guiCall([&] { return menu->isVisible(); }); };
        ASSERT_TRUE(GuiDriver::pumpUntil(shown));
        guiCall([&] {
            // Down lights the first item, which gives Enter something to run. Esc gets the same
            // start, so the two rounds differ in the last key alone.
            QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, key);
            return 0;
        });
        EXPECT_TRUE(GuiDriver::pumpUntil([&] { return !shown(); })) << "the menu is gone from the screen";
        EXPECT_TRUE(GuiDriver::pumpUntil([&] { return chosen == (key == Qt::Key_Return ? 1 : 0); }));
        popup->destroy();
    }
}

// Items that ask for a new column start one; columns wider than the screen scroll sideways to the item the
// keyboard reaches, and the keyboard crosses columns, skips what cannot be picked and picks with Enter or the
// item's letter.
TEST(XbpMenu, ItemsThatStartAColumnStandAtTheTopOfANewOneAndTheKeyboardReachesEveryItem) {
    DialogScope d;
    clearAppEvents();
    auto field = make<XbpSle>(d.area(), {10, 10}, {100, 22});
    auto popup = std::make_shared<XbpMenu>(XbpPartRef{});
    popup->create();
    // 60 items, two a column: far wider than the screen.
    constexpr int kItems = 60;
    for (int i = 1; i <= kItems; ++i) {
        // Item 2 is the one caption with a marked letter, so that pressing S further down can mean
        // no other item.
        const std::string caption = i == 2 ? "~Second" : "Item " + std::to_string(i);
        popup->addItem(MenuItem(caption, {}, i % 2 == 1 ? MENU_STYLE_NEWCOLUMN : MENU_STYLE_TEXT));
    }
    // These calls take item numbers: item 60 is checked and item 59 disabled. In the column view
    // they have the indexes 59 and 58.
    popup->checkItem(kItems);
    popup->disableItem(kItems - 1);
    std::vector<int> chosen;
    popup->itemSelected = [&](const Value& n, const Value&, XbpPartHandler&) {
        chosen.push_back(int(n.num()));
    };
    QWidget* menu = popup->widget();
    // Empties `chosen` on each opening, so a later check sees the picks of that opening alone. An
    // ASSERT in a lambda leaves just the lambda, which is why the callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    const auto open = [&] {
        chosen.clear();
        ASSERT_TRUE(popup->popup(field, {5, 5}));
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return guiCall([&] { return menu->isVisible(); }); }));
    };
    const auto key = [&](Qt::Key k) {
        guiCall([&] {
            QTest::keyClick(menu, k);
            return 0;
        });
    };
    auto* columns = guiCall([&] { return guiimpl::MenuColumns::of(static_cast<QMenu*>(menu)); });
    ASSERT_TRUE(columns) << "the menu shows its items in columns";

    ASSERT_NO_FATAL_FAILURE(open());
    struct Shown {
        int current;
        QRect rect, last, view;
    };
    // Reads all values in one guiCall so that they describe the same moment. The index is -1 while
    // no item is lit; item 0 then lends its rectangle, since -1 has none.
    const auto shown = [&] {
        return guiCall([&] {
            const int c = columns->current();
            return Shown{c, columns->itemRect(c < 0 ? 0 : c), columns->itemRect(kItems - 1), columns->rect()};
        });
    };
    const QRect first = guiCall([&] { return columns->itemRect(0); });
    const QRect second = guiCall([&] { return columns->itemRect(1); });
    const QRect third = guiCall([&] { return columns->itemRect(2); });
    EXPECT_EQ(second.x(), first.x()) << "item 2 stands under item 1";
    EXPECT_GT(second.y(), first.y());
    EXPECT_GT(third.x(), second.right()) << "item 3 starts the next column";
    EXPECT_EQ(third.y(), first.y());
    EXPECT_FALSE(shown().view.contains(shown().last)) << "the last column is off the screen at first";
    EXPECT_LE(guiCall([&] { return menu->width(); }),
              guiCall([&] { return menu->screen()->geometry().width(); }));

    key(Qt::Key_Down);
    EXPECT_EQ(shown().current, 0);
    key(Qt::Key_Right);
    EXPECT_EQ(shown().current, 2) << "Right goes to the same row of the next column";
    // Index 2 is the top of the second column. The first Down reaches 3, the second leaves the
    // column and lands on 4.
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    EXPECT_EQ(shown().current, 4) << "Down goes on into the next column";
    key(Qt::Key_End);
    EXPECT_EQ(shown().current, kItems - 1);
    EXPECT_TRUE(shown().view.contains(shown().rect)) << "the keyboard's item is scrolled into view";
    // From index 59, Up would meet 58, which is disabled, and goes on to 57.
    key(Qt::Key_Up);
    EXPECT_EQ(shown().current, kItems - 3) << "a disabled item is passed over";
    // Index 57 is the second row of its column, and the same row of the next column is 59. The
    // disabled 58 stands in the row above.
    key(Qt::Key_Right);
    EXPECT_EQ(shown().current, kItems - 1) << "the item beside a disabled one is taken";
    key(Qt::Key_Return);
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return chosen == std::vector<int>{kItems}; }));
    EXPECT_FALSE(guiCall([&] { return menu->isVisible(); })) << "the pick closes the menu";

    // The item's letter picks it; Esc closes the menu without a pick.
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_EQ(shown().current, -1) << "a new opening starts with no item lit";
    key(Qt::Key_S);
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return chosen == std::vector<int>{2}; }));
    ASSERT_NO_FATAL_FAILURE(open());
    key(Qt::Key_Escape);
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return !guiCall([&] { return menu->isVisible(); }); }));
    // An empty `chosen` proves something only after pending events have been handled.
    GuiDriver::settle();
    EXPECT_TRUE(chosen.empty());

    // The test kit picks from the columns as from a plain menu; a disabled item it cannot pick.
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_FALSE(GuiDriver::pickPopupItem("Item 59"));
    ASSERT_TRUE(GuiDriver::pickPopupItem("Item 33"));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return chosen == std::vector<int>{33}; }));

    // A menu whose only column mark is on its first item stays a plain menu.
    popup->clear();
    popup->addItem(MenuItem("~One", {}, MENU_STYLE_NEWCOLUMN));
    popup->addItem(MenuItem("~Two"));
    // The column view depends on the items, so it is asked for again after they changed; for a
    // plain menu the answer is null.
    EXPECT_FALSE(guiCall([&] { return guiimpl::MenuColumns::of(static_cast<QMenu*>(menu)) != nullptr; }));
    popup->destroy();
}

// A popup of `count` items "Item n", a column asked for at every `every`th; opened on `field`.
struct ColumnPopup {
    // An empty parent puts the menu outside the dialog, so the destructor of this struct destroys
    // it.
    std::shared_ptr<XbpMenu> popup = std::make_shared<XbpMenu>(XbpPartRef{});
    std::vector<int> chosen;
    QWidget* menu = nullptr;
    guiimpl::MenuColumns* columns = nullptr;

    ColumnPopup(int count, int every) {
        popup->create();
        // With `every` 30, items 1, 31, 61 and so on ask for a column. `every` has to be at least
        // 2, because i % 1 is 0 and never matches.
        for (int i = 1; i <= count; ++i)
            popup->addItem(MenuItem("Item " + std::to_string(i), {},
                                    i % every == 1 ? MENU_STYLE_NEWCOLUMN : MENU_STYLE_TEXT));
        popup->itemSelected = [this](const Value& n, const Value&, XbpPartHandler&) {
            chosen.push_back(int(n.num()));
        };
        // Taken after the items were added, because they decide whether there is a column view.
        // `columns` stays null for a plain menu, so tests check it before use.
        menu = popup->widget();
        columns = guiCall([&] { return guiimpl::MenuColumns::of(static_cast<QMenu*>(menu)); });
    }
    ~ColumnPopup() { popup->destroy(); }
    // `chosen` is not emptied here; after a second opening it still holds the earlier picks.
    bool open(const std::shared_ptr<XbpSle>& field) {
        return popup->popup(field, {5, 5}) &&
               GuiDriver::pumpUntil([&] { return guiCall([&] { return menu->isVisible(); }); });
    }
    void key(Qt::Key k) {
        guiCall([&] {
            QTest::keyClick(menu, k);
            return 0;
        });
    }
};

TEST(XbpMenu, TheKeyboardsItemHoldsUnderAPointerRestingOnTheColumnsUntilTheMouseMoves) {
    DialogScope d;
    clearAppEvents();
    auto field = make<XbpSle>(d.area(), {10, 10}, {100, 22});
    ColumnPopup p(600, 30);
    ASSERT_TRUE(p.columns);
    ASSERT_TRUE(p.open(field));
    // The pointer rests where the menu opened, over its first column.
    const QPoint resting = guiCall([&] { return p.columns->mapToGlobal(p.columns->itemRect(3).center()); });
    guiCall([&] {
        // The real pointer is placed over the fourth item of the first column. End then scrolls
        // the columns away beneath it, and that must not count as a mouse move.
        QCursor::setPos(resting);
        return 0;
    });
    GuiDriver::settle();
    p.key(Qt::Key_End);
    // Gives events caused by the scrolling the chance to arrive before the lit item is read.
    GuiDriver::settle();
    EXPECT_EQ(guiCall([&] { return p.columns->current(); }), 599) << "End lights the last item";
    p.key(Qt::Key_Return);
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return !p.chosen.empty(); }));
    EXPECT_EQ(p.chosen, std::vector<int>{600});

    // Once the mouse moves, the item under it is lit again.
    ASSERT_TRUE(p.open(field));
    p.key(Qt::Key_End);
    GuiDriver::settle();
    // The rectangle is read after End because scrolling moves the items. Index 598 is the
    // neighbour of the lit 599, so a change shows that the mouse took over.
    const QPoint over = guiCall([&] { return p.columns->mapToGlobal(p.columns->itemRect(598).center()); });
    guiCall([&] {
        QTest::mouseMove(p.columns, p.columns->mapFromGlobal(over));
        return 0;
    });
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return guiCall([&] { return p.columns->current(); }) == 598; }));
    p.key(Qt::Key_Escape);
    guiCall([&] {
        // Moves the pointer to the screen's corner so that it does not rest over the windows of
        // later tests.
        QCursor::setPos(QPoint(0, 0));
        return 0;
    });
}

TEST(XbpMenu, OnAScreenTooLowForTheColumnsAskedForEveryColumnBreaksAtTheBottom) {
    DialogScope d;
    clearAppEvents();
    auto field = make<XbpSle>(d.area(), {10, 10}, {100, 22});
    // Far more items a column than the screen holds.
    ColumnPopup p(300, 100);
    ASSERT_TRUE(p.columns);
    ASSERT_TRUE(p.open(field));
    std::vector<int> lengths;
    guiCall([&] {
        // Items follow each other column by column, so a change of x marks the start of a new
        // column, and the counter at the back belongs to the current one.
        int x = p.columns->itemRect(0).x();
        lengths.push_back(0);
        for (int i = 0; i < p.columns->count(); ++i) {
            if (p.columns->itemRect(i).x() != x) {
                x = p.columns->itemRect(i).x();
                lengths.push_back(0);
            }
            ++lengths.back();
        }
        return 0;
    });
    ASSERT_GE(lengths.size(), 4u);
    EXPECT_LT(lengths.front(), 100) << "the screen holds fewer than a column asked for";
    // Columns break at the screen's height instead of at the marks. If 40 items fit, 300 items
    // make seven columns of 40 and a last one of 20; breaking at the marks too would give 40, 40,
    // 20 and repeat. The last column holds the rest and is left out.
    for (std::size_t c = 1; c + 1 < lengths.size(); ++c) EXPECT_EQ(lengths[c], lengths.front()) << c;
    p.key(Qt::Key_Escape);
}

}  // namespace
}  // namespace xpp
