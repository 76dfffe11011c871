#include "platform/gui/xbp_menu.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include "platform/gui/desktop.h"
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

struct MenuScope {
    DialogScope d;
    std::shared_ptr<XbpMenu> file, edit, tools;
    std::vector<std::string> log;

    Callback logger(const std::string& name) {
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
        bar->addItem(MenuItem(file));
        edit = std::make_shared<XbpMenu>(bar);
        edit->create();
        edit->title = "~Edit";
        edit->addItem({"Cu~t", logger("cut")});
        tools = std::make_shared<XbpMenu>(edit);
        tools->create();
        tools->title = "~More";
        tools->addItem({"Select ~All", logger("all")});
        edit->addItem(MenuItem(tools));
        bar->addItem(MenuItem(edit));
    }

    bool pick(const std::string& path, std::size_t expectLog) {
        if (!GuiDriver::pickMenu(*d.dlg, path)) return false;
        return GuiDriver::pumpUntil([&] { return log.size() == expectLog; });
    }
};

TEST(XbpMenu, MenuBarTakesItsHeightFromTheDrawingArea) {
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
    EXPECT_EQ(area.height, 200 - barHeight);
    EXPECT_EQ(label->currentPos(), (Point{10, 20})) << "controls keep their distance to the bottom";
    EXPECT_EQ(guiCall([&] { return label->widget()->y(); }), area.height - 20 - 10);
}

TEST(XbpMenu, PickingItemsByCaptionPathRunsTheirActions) {
    MenuScope m;
    EXPECT_EQ(m.d->menuBar()->numItems(), 2);
    EXPECT_EQ(m.file->numItems(), 3);
    ASSERT_TRUE(m.pick("~File/E~xit", 1));
    ASSERT_TRUE(m.pick("Edit/More/Select All", 2));
    ASSERT_TRUE(m.pick("Edit/Cut", 3));
    EXPECT_EQ(m.log, (std::vector<std::string>{"exit@3 in XbpMenu", "all@1 in XbpMenu", "cut@1 in XbpMenu"}));
    EXPECT_FALSE(GuiDriver::pickMenu(*m.d.dlg, "File/Missing"));
    EXPECT_FALSE(GuiDriver::pickMenu(*m.d.dlg, "Edit/More")) << "a submenu is not an item to pick";
}

TEST(XbpMenu, DisabledItemsAndSubmenusCannotBePicked) {
    MenuScope m;
    ASSERT_TRUE(m.file->disableItem(1));
    EXPECT_FALSE(m.file->isItemEnabled(1));
    EXPECT_FALSE(GuiDriver::pickMenu(*m.d.dlg, "File/Open"));
    ASSERT_TRUE(m.edit->disable());
    EXPECT_FALSE(GuiDriver::pickMenu(*m.d.dlg, "Edit/Cut"));
    ASSERT_TRUE(m.d->menuBar()->disableItem(1));
    EXPECT_FALSE(GuiDriver::pickMenu(*m.d.dlg, "File/Exit"));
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
    ASSERT_TRUE(m.file->checkItem(1));
    EXPECT_TRUE(m.file->isItemChecked(1));
    ASSERT_TRUE(m.file->setItem(1, {"~Load", m.logger("load")}));
    EXPECT_TRUE(m.file->isItemChecked(1)) << "replacing an item keeps its check mark";
    EXPECT_EQ(m.file->getItem(1).caption, "~Load");
    ASSERT_TRUE(m.file->insItem(1, {"~New", m.logger("new")}));
    EXPECT_EQ(m.file->numItems(), 4);
    ASSERT_TRUE(m.pick("File/Load", 1));
    ASSERT_TRUE(m.pick("File/New", 2));
    EXPECT_EQ(m.log, (std::vector<std::string>{"load@2 in XbpMenu", "new@1 in XbpMenu"}));
    ASSERT_TRUE(m.file->delItem(1));
    EXPECT_FALSE(GuiDriver::pickMenu(*m.d.dlg, "File/New"));
    EXPECT_FALSE(m.file->delItem(9));
    EXPECT_FALSE(m.file->insItem(0, MenuItem("x")));
    ASSERT_TRUE(m.file->checkItem(1, false));
    EXPECT_FALSE(m.file->isItemChecked(1));

    ASSERT_TRUE(m.d->menuBar()->insItem(2, MenuItem(m.tools)));
    EXPECT_EQ(m.d->menuBar()->numItems(), 3);
    ASSERT_TRUE(m.pick("More/Select All", 3));
}

TEST(XbpMenu, ABatchShowsItsChangesOnceItEnds) {
    MenuScope m;
    {
        MenuBatch outer(m.file);
        {
            MenuBatch inner(m.file);
            m.file->addItem({"~Later", m.logger("later")});
            ASSERT_TRUE(m.file->delItem(1));
        }
        EXPECT_EQ(m.file->numItems(), 3);
        EXPECT_FALSE(GuiDriver::pickMenu(*m.d.dlg, "File/Later")) << "not on the screen while batched";
        EXPECT_TRUE(GuiDriver::pickMenu(*m.d.dlg, "File/Open"));
        m.log.clear();
        clearAppEvents();
    }
    EXPECT_FALSE(GuiDriver::pickMenu(*m.d.dlg, "File/Open"));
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
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return selected.size() == 1; }));
    EXPECT_EQ(selected, (std::vector<int>{1}));
    ASSERT_TRUE(m.file->setTitle("~Datei"));
    ASSERT_TRUE(m.pick("Datei/Exit", 2));
}

TEST(XbpMenu, PopupMenuReportsTheChosenItemThroughItsSlot) {
    DialogScope d;
    clearAppEvents();
    auto field = make<XbpSle>(d.area(), {10, 10}, {100, 22});
    auto popup = std::make_shared<XbpMenu>(XbpPartRef{});
    popup->create();
    popup->title = "Field Popup";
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
        int chosen = 0;
        popup->itemSelected = [&](const Value& n, const Value&, XbpPartHandler&) { chosen = int(n.num()); };
        ASSERT_TRUE(popup->popup(field, {5, 5}));
        QWidget* menu = popup->widget();
        const auto shown = [&] { return guiCall([&] { return menu->isVisible(); }); };
        ASSERT_TRUE(GuiDriver::pumpUntil(shown));
        guiCall([&] {
            QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, key);
            return 0;
        });
        EXPECT_TRUE(GuiDriver::pumpUntil([&] { return !shown(); })) << "the menu is gone from the screen";
        EXPECT_TRUE(GuiDriver::pumpUntil([&] { return chosen == (key == Qt::Key_Return ? 1 : 0); }));
        popup->destroy();
    }
}

}  // namespace
}  // namespace xpp
