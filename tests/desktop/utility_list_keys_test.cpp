// The drop-down lists of the utility window's windows typed through the X server as a user does, at no
// delay, under the window manager: Esc on an open list closes the list alone; the window stays open with
// what was typed in it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/filetools/copy_wnd.h"
#include "app/filetools/delete_wnd.h"
#include "app/filetools/dir_selector.h"
#include "app/filetools/new_directory.h"
#include "app/project/catalogue/project_wnd.h"
#include "platform/gui/xbp_combo_box.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/gui/xbp_sle.h"
#include "support/desktop_session.h"
#include "support/gui_kit.h"
#include "tests/desktop/dialog_keys.h"
#include "tests/desktop/utility_desktop.h"

using xpp::test::GuiDriver;
using zytest::As;
using zytest::DesktopSession;
using zytest::escOnOpenList;
using zytest::keysTo;
using zytest::ready;

namespace {

using Window = std::shared_ptr<xpp::XbpDialog>;

class DesktopUtilityListKeys : public zytest::UtilityDesktopTest {
  protected:
    // Picks the utility window's menu item and waits for the window titled `title`, shown with the keyboard.
    Window open(const char* menu, const char* title) {
        Window w;
        EXPECT_TRUE(GuiDriver::pickMenu(Main(), menu));
        EXPECT_TRUE(GuiDriver::pumpUntil([&] { return (w = GuiDriver::dialogTitled(title)) != nullptr; }))
            << title;
        EXPECT_TRUE(w && ready(*w)) << title;
        return w;
    }
    // Presses `find` of `w` and waits for the folder picker it opens, shown with the keyboard.
    static Window picker(const std::shared_ptr<xpp::XbpPushButton>& find) {
        Window p;
        EXPECT_TRUE(find && GuiDriver::click(*find));
        EXPECT_TRUE(GuiDriver::pumpUntil(
            [&] { return (p = GuiDriver::dialogTitled("Select Directory")) != nullptr; }));
        EXPECT_TRUE(p && ready(*p));
        return p;
    }
    static std::shared_ptr<xpp::XbpComboBox> drives(const Window& p) {
        auto folders = xpp::test::controlNamed<zy::DirSelector>(p->drawingArea(), "Folders");
        return folders ? folders->driveList : nullptr;
    }
};

TEST_F(DesktopUtilityListKeys, EscOnAnOpenListClosesOnlyTheList) {
    struct Case {
        const char* name;
        // Opens the window with the list (and what it was opened from, to be closed after it).
        std::function<std::pair<Window, Window>()> open;
        std::function<std::shared_ptr<xpp::XbpComboBox>(const Window&)> list;
        // Something typed in the window before the list opens; then whether it is still there.
        std::function<void(const Window&)> type = [](const Window&) {};
        std::function<bool(const Window&)> kept = [](const Window&) { return true; };
    };
    const auto typeX = [](const Window& w) {
        auto p = As<zy::Project_Wnd>(w);
        ASSERT_TRUE(p && keysTo(*p->Name));
        DesktopSession::start().typeInTurnAsUser({'x'});
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return xpp::rtrim(p->Name->editBuffer()) == "DEMOx"; }))
            << p->Name->editBuffer();
    };
    const Case cases[] = {
        {"Edit Project",
         [&] {
             return std::pair{open("P~roject/~Edit Project", "Edit Project"), Window()};
         },
         [](const Window& w) {
             auto p = As<zy::Project_Wnd>(w);
             return p ? p->DBELIST : nullptr;
         },
         typeX,
         [](const Window& w) {
             auto p = As<zy::Project_Wnd>(w);
             return p && xpp::rtrim(p->Name->editBuffer()) == "DEMOx";
         }},
        {"the folder picker of Copy Files",
         [&] {
             const Window tool = open("~File/~Copy Files", "Copy Files");
             auto copy = As<zy::Copy_WND>(tool);
             return std::pair{copy ? picker(copy->DestinationFind) : Window(), tool};
         },
         drives},
        {"the folder picker of Make Directory",
         [&] {
             const Window tool = open("~File/~Make Directory", "NewDirectory");
             auto make = As<zy::NewDirectory>(tool);
             return std::pair{make ? picker(make->BrowseDir) : Window(), tool};
         },
         drives},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GuiDriver::clearMessageBoxes();
        const auto [w, from] = c.open();
        ASSERT_TRUE(w);
        xpp::test::Closing closing{w}, closingFrom{from};
        ASSERT_NO_FATAL_FAILURE(c.type(w));
        const auto list = c.list(w);
        ASSERT_TRUE(list);
        ASSERT_NO_FATAL_FAILURE(escOnOpenList(*w, *list));
        EXPECT_TRUE(c.kept(w)) << "what was typed there is kept";
        EXPECT_TRUE(GuiDriver::messageBoxes().empty()) << GuiDriver::messageBoxes().front().text;
        for (const Window& open : {w, from})
            if (open) {
                ASSERT_TRUE(GuiDriver::closeWindow(*open));
                ASSERT_TRUE(xpp::test::waitGone(*open));
            }
    }
}

}  // namespace
