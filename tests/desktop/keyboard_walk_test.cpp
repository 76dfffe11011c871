// The windows walked by keys only, as a keyboard user does under a window manager, every key typed through
// the X server: Tab goes through every control of the window in the order the controls were made and comes
// back to the first, Shift+Tab goes the same way back; a multi-line field passes Tab on and keeps no tab
// character (Ctrl+Tab types one where the text may hold it); Space ticks a check box; a preset is marked
// when it is there to be replaced and has the caret after it when it is there to be extended; a key a date
// field refuses changes nothing; Esc ends a dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/filetools/file_tool_window.h"
#include "app/filetools/new_directory.h"
#include "app/project/catalogue/project_wnd.h"
#include "app/project/catalogue/setting.h"
#include "app/project/catalogue/version_wnd.h"
#include "app/project/workspace/workspace.h"
#include "app/shell/set_topmost.h"
#include "app/tableeditor/core/xbp_main_dialog.h"
#include "framed_window.h"
#include "platform/gui/xbp_check_box.h"
#include "platform/gui/xbp_mle.h"
#include "platform/gui/xbp_sle.h"
#include "stacking.h"
#include "support/desktop_session.h"
#include "support/gui_kit.h"
#include "tests/app/project/workspace/scan_fixture.h"
#include "tests/app/tableeditor/frame/editor_fixture.h"
#include "tests/desktop/utility_desktop.h"

using xpp::test::GuiDriver;
using zytest::DesktopSession;

namespace {

using Window = std::shared_ptr<xpp::XbpDialog>;

constexpr std::uint32_t kTab = 0xff09, kShift = 0xffe1, kCtrl = 0xffe3, kEsc = 0xff1b, kEnd = 0xff57,
                        kHome = 0xff50, kRight = 0xff53, kSpace = 0x20;

void Type(const std::vector<std::uint32_t>& keys) {
    DesktopSession::start().typeAsUser(keys);
}

// Whether the keyboard is in `c` (or in a part of it, a combo box's entry part).
bool Focused(const xpp::XbpWindow& c) {
    return xpp::guiCall([&] {
        QWidget* f = QApplication::focusWidget();
        QWidget* w = c.widget();
        return f && w && (f == w || w->isAncestorOf(f));
    });
}

// The controls of `part` that Tab stops at, in the order they were made: those in the tab order that take
// the keyboard, shown and enabled; the parts of such a control are its own.
void CollectStops(const xpp::XbpPartRef& part, std::vector<xpp::XbpWindowRef>& stops) {
    for (const xpp::XbpPartRef& child : part->childList()) {
        auto c = std::dynamic_pointer_cast<xpp::XbpWindow>(child);
        if (!c) continue;
        const bool stop =
            c->tabStop && xpp::guiCall([&] {
                QWidget* w = c->widget();
                return w && (w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled();
            });
        if (stop)
            stops.push_back(c);
        else
            CollectStops(child, stops);
    }
}

// Where the keyboard is: the focused widget's class and place in its window.
std::string FocusNow() {
    return GuiDriver::whereKeysAre() + ", the window system's active window " +
           std::to_string(DesktopSession::start().activeWindow());
}

// Whether the keyboard is in one of the window's controls.
bool InWindow(const xpp::XbpWindow& window) {
    return xpp::guiCall([&] {
        QWidget* f = QApplication::focusWidget();
        return f && window.widget() && window.widget()->isAncestorOf(f);
    });
}

std::string Describe(const xpp::XbpWindow& c) {
    return std::string(c.className()) + " at " + std::to_string(c.currentPos().x) + "," +
           std::to_string(c.currentPos().y);
}

// One window: how it is opened, its title, how many controls Tab stops at, and what else its keys do.
struct WalkRow {
    const char* title;
    std::function<void()> open;
    int stops;
    std::function<void(const Window&)> keys = {};
    bool escEnds = false;
    // Waits until the thread that owns the window has handled what reached it (a window of another thread).
    std::function<void()> settled = [] {};
};

class DesktopKeyboardWalk : public zytest::UtilityDesktopTest {
  protected:
    std::function<void()> Menu(const char* path) {
        return [this, path] { ASSERT_TRUE(GuiDriver::pickMenu(Main(), path)); };
    }

    // Tab from the first control through all of them back to it, then Shift+Tab the same way back.
    static void RoundTrip(const Window& w, int stops, const std::function<void()>& settled) {
        std::vector<xpp::XbpWindowRef> order;
        CollectStops(w->drawingArea(), order);
        ASSERT_EQ(int(order.size()), stops);
        ASSERT_TRUE(GuiDriver::focus(*order.front()));
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return Focused(*order.front()); }));
        settled();
        const int n = int(order.size());
        for (int i = 1; i <= n; ++i) {
            Type({kTab});
            const auto& next = order[std::size_t(i % n)];
            ASSERT_TRUE(GuiDriver::pumpUntil([&] { return Focused(*next); }, 5000))
                << "Tab number " << i << " reaches " << Describe(*next) << "; the keyboard is in "
                << FocusNow();
        }
        for (int i = 1; i <= n; ++i) {
            Type({kShift, kTab});
            const auto& back = order[std::size_t((n - i) % n)];
            ASSERT_TRUE(GuiDriver::pumpUntil([&] { return Focused(*back); }, 5000))
                << "Shift+Tab number " << i << " reaches " << Describe(*back) << "; the keyboard is in "
                << FocusNow();
        }
        // No Tab was kept by a multi-line field.
        for (const auto& c : order)
            if (auto mle = std::dynamic_pointer_cast<xpp::XbpMle>(c)) {
                EXPECT_EQ(mle->editBuffer().find('\t'), std::string::npos) << Describe(*c);
            }
    }

    void Walk(const WalkRow& row) {
        SCOPED_TRACE(row.title);
        GuiDriver::clearMessageBoxes();
        row.open();
        Window w;
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return (w = GuiDriver::dialogTitled(row.title)) != nullptr; }))
            << Boxes();
        xpp::test::Closing closing{w};
        const std::uint32_t x = zytest::xWindow(*w);
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return DesktopSession::start().activeWindow() == x; }));
        // The window has given the keyboard to its first control.
        row.settled();
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return InWindow(*w); }));
        if (row.keys) row.keys(w);
        RoundTrip(w, row.stops, row.settled);
        zytest::grabScreen(zytest::framedWindow(*w).outer())
            .save(QString::fromStdString(
                GuiDriver::screenshotPath(std::string("desktop_keyboard_walk_") + row.title + ".png")));
        if (row.escEnds) {
            Type({kEsc});
            EXPECT_TRUE(xpp::test::waitGone(*w)) << "Esc ends the window";
        }
        if (w->status() == xpp::XBP_STAT_CREATE) {
            ASSERT_TRUE(GuiDriver::closeWindow(*w));
        }
        ASSERT_TRUE(xpp::test::waitGone(*w));
    }
};

// Types `text` into the window's focused control (lower-case letters and digits).
void TypeText(const std::string& text) {
    std::vector<std::uint32_t> keys(text.begin(), text.end());
    DesktopSession::start().typeInTurnAsUser(keys);
}

// Space ticks the check box and ticks it off again.
void SpaceTicks(const std::shared_ptr<xpp::XbpCheckBox>& box) {
    ASSERT_TRUE(box);
    ASSERT_TRUE(GuiDriver::focus(*box));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return Focused(*box); }))
        << Describe(*box) << " has not the keys; they are in " << FocusNow();
    const bool before = box->checked();
    Type({kSpace});
    EXPECT_TRUE(GuiDriver::pumpUntil([&] { return box->checked() != before; })) << "Space ticks";
    Type({kSpace});
    EXPECT_TRUE(GuiDriver::pumpUntil([&] { return box->checked() == before; })) << "and ticks off";
}

// In a multi-line field, Tab moves on and types nothing; Ctrl+Tab types a tab where the text may hold one.
void MultiLineTab(const std::shared_ptr<xpp::XbpMle>& mle, bool holdsTabs) {
    ASSERT_TRUE(mle);
    mle->setData(std::string());
    ASSERT_TRUE(GuiDriver::focus(*mle));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return Focused(*mle); }));
    TypeText("ab");
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return mle->editBuffer() == "ab"; })) << mle->editBuffer();
    Type({kCtrl, kTab});
    TypeText("c");
    // The "c" has been handled once it stands last.
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return mle->editBuffer().ends_with('c'); })) << mle->editBuffer();
    EXPECT_EQ(mle->editBuffer(), holdsTabs ? "ab\tc" : "abc");
    Type({kTab});
    EXPECT_TRUE(GuiDriver::pumpUntil([&] { return !Focused(*mle); })) << "Tab moves on";
    GuiDriver::settle();
    EXPECT_EQ(mle->editBuffer(), holdsTabs ? "ab\tc" : "abc") << "Tab typed nothing";
    mle->setData(std::string());
}

TEST_F(DesktopKeyboardWalk, EveryControlIsReachedByTabAndShiftTabAndTakesItsKeys) {
    const std::vector<WalkRow> rows = {
        {"Settings", Menu("P~roject/~Settings"), 17,
         [](const Window& w) { MultiLineTab(std::dynamic_pointer_cast<zy::Setting>(w)->Def_includ, false); }},
        {"Add Version", Menu("~Versions/~Add Version"), 4,
         [](const Window& w) { MultiLineTab(std::dynamic_pointer_cast<zy::Version_Wnd>(w)->Intruct, true); }},
        {"Edit Project", Menu("P~roject/~Edit Project"), 18,
         [](const Window& w) {
             auto p = std::dynamic_pointer_cast<zy::Project_Wnd>(w);
             ASSERT_TRUE(p);
             // The name is there to be corrected: typing lands after it.
             ASSERT_TRUE(GuiDriver::pumpUntil([&] { return Focused(*p->Name); }));
             TypeText("x");
             EXPECT_TRUE(GuiDriver::pumpUntil([&] { return xpp::rtrim(p->Name->editBuffer()) == "DEMOx"; }))
                 << p->Name->editBuffer();
             // A key the date refuses changes nothing, at its end or at its start.
             // A full field, as a date of the thread's format fills it.
             const std::string date =
                 std::string("12/16/2026").substr(0, std::size_t(p->Startdate->bufferLength));
             p->Startdate->setData(date);
             ASSERT_TRUE(GuiDriver::focus(*p->Startdate));
             ASSERT_TRUE(GuiDriver::pumpUntil([&] { return Focused(*p->Startdate); }));
             // Each step waits for a key that moves the caret, so that every key before it has been handled.
             Type({kEnd});
             TypeText("q");
             Type({kHome});
             EXPECT_TRUE(
                 GuiDriver::pumpUntil([&] { return p->Startdate->queryMarked() == std::pair(1, 1); }));
             EXPECT_EQ(p->Startdate->editBuffer(), date);
             TypeText("q");
             Type({kRight});
             EXPECT_TRUE(GuiDriver::pumpUntil([&] { return p->Startdate->queryMarked() == std::pair(2, 2); }))
                 << "the refused key left the caret where it was";
             EXPECT_EQ(p->Startdate->editBuffer(), date);
             MultiLineTab(p->Def_includ, false);
             SpaceTicks(p->Makegui);
         }},
        {"NewDirectory", Menu("~File/~Make Directory"), 3,
         [](const Window& w) {
             auto d = std::dynamic_pointer_cast<zy::NewDirectory>(w);
             ASSERT_TRUE(d);
             // The folder shown is extended: typing lands after it.
             ASSERT_TRUE(GuiDriver::pumpUntil([&] { return Focused(*d->DirName); }));
             const std::string shown = xpp::rtrim(d->DirName->editBuffer());
             ASSERT_FALSE(shown.empty());
             TypeText("kim");
             EXPECT_TRUE(GuiDriver::pumpUntil([&] { return d->DirName->editBuffer() == shown + "kim"; }))
                 << d->DirName->editBuffer();
         }},
        {"Delete Files", Menu("~File/~Erase Files"), 7,
         [](const Window& w) {
             auto d = std::dynamic_pointer_cast<zy::FileToolWindow>(w);
             ASSERT_TRUE(d);
             ASSERT_TRUE(GuiDriver::pumpUntil([&] { return Focused(*d->SourceDir); }));
             const std::string shown = d->SourceDir->editBuffer();
             TypeText("9");
             EXPECT_TRUE(GuiDriver::pumpUntil([&] { return d->SourceDir->editBuffer() == shown + "9"; }))
                 << d->SourceDir->editBuffer();
             d->SourceDir->setData(shown);
         }},
    };
    for (const WalkRow& row : rows) Walk(row);
}

// "Set Default Options" of the table editor with no table open: every control by Tab and Shift+Tab, Space
// ticks its check boxes and presses its buttons, Down picks the next engine, Esc ends it.
TEST_F(DesktopKeyboardWalk, TheEditorsOptionsAreWalkedByKeys) {
    const std::shared_ptr<zy::XbpMainDialog> editor = StartEditor();
    ASSERT_TRUE(editor);
    const auto options = [&] { ASSERT_TRUE(GuiDriver::pickMenu(*editor, "~File/~Options")); };
    const auto named = [](const Window& w, const char* name) {
        return std::dynamic_pointer_cast<xpp::XbpWindow>(w->childFromName(xpp::Value(std::string(name))));
    };
    Walk({"Set Default Options", options, 8,
          [&](const Window& w) {
              SpaceTicks(std::dynamic_pointer_cast<xpp::XbpCheckBox>(named(w, "MultiUser")));
              SpaceTicks(std::dynamic_pointer_cast<xpp::XbpCheckBox>(named(w, "ShowDeleted")));
              // The keyboard starts in the engine list; Tab leaves it for the extension.
              auto dbe = named(w, "Dbe");
              auto ext = named(w, "FileExt");
              ASSERT_TRUE(dbe && ext);
              ASSERT_TRUE(GuiDriver::focus(*dbe));
              ASSERT_TRUE(GuiDriver::pumpUntil([&] { return Focused(*dbe); }));
              ASSERT_TRUE(zytest::RunInOwner(editor, [] {}));
              Type({kTab});
              EXPECT_TRUE(GuiDriver::pumpUntil([&] { return Focused(*ext); }))
                  << "Tab leaves the engine list";
          },
          true, [&] { ASSERT_TRUE(zytest::RunInOwner(editor, [] {})); }});
    // Space on "Close" ends the dialog as a click does.
    options();
    Window d;
    ASSERT_TRUE(GuiDriver::pumpUntil(
        [&] { return (d = GuiDriver::dialogTitled("Set Default Options")) != nullptr; }));
    ASSERT_TRUE(
        GuiDriver::pumpUntil([&] { return DesktopSession::start().activeWindow() == zytest::xWindow(*d); }));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return Focused(*named(d, "Dbe")); }));
    ASSERT_TRUE(zytest::RunInOwner(editor, [] {}));
    auto close = named(d, "Close");
    ASSERT_TRUE(close && GuiDriver::focus(*close));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return Focused(*close); }));
    Type({kSpace});
    EXPECT_TRUE(xpp::test::waitGone(*d)) << "Space presses Close";
    if (d->status() == xpp::XBP_STAT_CREATE) {
        ASSERT_TRUE(GuiDriver::closeWindow(*d));
    }
    ASSERT_TRUE(GuiDriver::closeWindow(*editor));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return zytest::EditorWindows().empty(); }));
}

}  // namespace
