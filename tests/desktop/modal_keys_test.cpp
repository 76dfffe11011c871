// Every kind of modal dialog and box under a window manager, as a user meets it: with the keyboard in another
// window, the user clicks the title bar of the window that asked; the window manager gives the keyboard to
// the dialog or box lying above it, and Enter, Esc and letters typed then reach it. Once a box a record
// window shows is answered, the keyboard is back in that window's field.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/filetools/copy_wnd.h"
#include "app/filetools/delete_wnd.h"
#include "app/filetools/new_directory.h"
#include "app/project/catalogue/dll_def.h"
#include "app/project/catalogue/external_library.h"
#include "app/project/catalogue/external_object.h"
#include "app/project/workspace/scan_proj_dir.h"
#include "app/shell/set_topmost.h"
#include "framed_window.h"
#include "modal_keys.h"
#include "platform/gui/keys.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/gui/xbp_sle.h"
#include "platform/gui/xbp_spinbutton.h"
#include "stacking.h"
#include "support/desktop_session.h"
#include "support/gui_kit.h"
#include "tests/app/project/workspace/scan_fixture.h"
#include "tests/app/tableeditor/browse/dialog_fixture.h"
#include "tests/desktop/utility_desktop.h"

using xpp::test::GuiDriver;
using zytest::DesktopSession;

namespace {

using zytest::As;

constexpr std::uint32_t kReturn = 0xff0d, kEscape = 0xff1b;

using Window = std::shared_ptr<xpp::XbpDialog>;

bool Holds(const std::string& text, char c) {
    return std::any_of(text.begin(), text.end(), [c](char t) { return std::tolower(t) == std::tolower(c); });
}

class DesktopModalKeys : public zytest::EditorWithProgramHandlerTest {
  protected:
    void SetUp() override {
        DesktopSession::start();
        EditorWithProgramHandlerTest::SetUp();
    }
};

// A modal window of the editor: what opens it (answering its X window once it is shown), the keys typed
// after the click and what shows that they reached it.
struct EditorRow {
    const char* name;
    std::function<std::uint32_t()> open;
    std::vector<std::uint32_t> keys;
    std::function<bool()> got;
    std::function<void()> close = {};  // ends what is still open afterwards
};

TEST_F(DesktopModalKeys, AClickOnTheAskersTitleBarLeavesTheKeysInTheEditorsModalDialogOrBox) {
    start(makeNames("T.DBF", {"DAN", "ANN", "CARL"}));
    zytest::Elsewhere elsewhere;
    Window d;
    const auto dialog = [&](int key, const char* title) {
        d = openDialog(key, title);
        return d ? zytest::framedWindow(*d).window : 0u;
    };
    // Whether a field of the dialog holds `c` (typed into the one with the keyboard).
    const auto typedIn = [&](char c) {
        return GuiDriver::pumpUntil([&] {
            return xpp::test::findControl<xpp::XbpSle>(d->drawingArea(), [c](const xpp::XbpSle& f) {
                       return Holds(f.editBuffer(), c);
                   }) != nullptr;
        });
    };
    const auto box = [] {
        std::uint32_t b = 0;
        EXPECT_TRUE(GuiDriver::pumpUntil([&] { return (b = zytest::openBox()) != 0; })) << "the box is shown";
        return b;
    };
    const auto closeDialog = [&] {
        if (d && d->status() == xpp::XBP_STAT_CREATE) {
            EXPECT_TRUE(click(*d, "Close"));
        }
    };
    const std::vector<EditorRow> rows = {
        {"Goto Record Number",
         [&] { return dialog(xpp::keyAlt('G'), "Goto Record Number"); },
         {kEscape},
         [&] { return xpp::test::waitGone(*d); },
         closeDialog},
        {"Seek Record",
         [&] { return dialog(xpp::keyAlt('S'), "Seek Record"); },
         {'c'},
         [&] { return typedIn('c'); },
         closeDialog},
        {"Locate Records",
         [&] { return dialog(xpp::keyAlt('L'), "Locate Records"); },
         {'x'},
         [&] { return typedIn('x'); },
         closeDialog},
        {"the box of Seek Record (no order)",
         [&] {
             if (!dialog(xpp::keyAlt('S'), "Seek Record")) return 0u;
             auto text = xpp::test::controlNamed<xpp::XbpSle>(d->drawingArea(), "Seek");
             EXPECT_TRUE(text && GuiDriver::typeText(*text, "CARL"));
             auto seek = xpp::test::controlNamed<xpp::XbpPushButton>(d->drawingArea(), "Seek");
             EXPECT_TRUE(seek && GuiDriver::click(*seek));
             return box();
         },
         {kReturn},
         [] { return GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxOpen(); }); },
         closeDialog},
        {"the question of Delete (F3)",
         [&] {
             EXPECT_TRUE(GuiDriver::pressKey(*browse, xpp::KEY_F1 + 2));
             return box();
         },
         {kEscape},
         [&] {
             bool deleted = true;
             return GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxOpen(); }) &&
                    inEditor([&] { deleted = xpp::deleted(); }) && !deleted;
         }},
    };
    for (const EditorRow& row : rows) {
        SCOPED_TRACE(row.name);
        d.reset();
        const std::uint32_t modal = row.open();
        ASSERT_NE(modal, 0u);
        const std::uint32_t asker = DesktopSession::start().transientFor(modal);
        ASSERT_NE(asker, 0u) << "the modal window belongs to the window that asked";
        const auto states = DesktopSession::start().atomNames(modal, "_NET_WM_STATE");
        EXPECT_NE(std::find(states.begin(), states.end(), "_NET_WM_STATE_MODAL"), states.end())
            << "the window manager knows the window as modal";
        zytest::ClickThenType user(elsewhere.x(), asker, modal, row.keys);
        user.beforeKeys = [&] {
            // What the user sees: the modal window's title bar drawn active (the frame's colour, not its
            // grey).
            const QRect bar = zytest::outerFrame(modal).rect;
            EXPECT_TRUE(GuiDriver::pumpUntil(
                [&] {
                    const QColor c =
                        zytest::grabScreen(QRect(bar.left() + 60, bar.top() + 4, 1, 1)).pixelColor(0, 0);
                    return c.blue() > c.red() + 40;
                },
                5000))
                << "the title bar is drawn active";
            zytest::grabScreen(zytest::outerFrame(asker).rect.united(zytest::outerFrame(modal).rect))
                .save(QString::fromStdString(
                    GuiDriver::screenshotPath(std::string("desktop_modal_keys_") + row.name + ".png")));
        };
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return user.step(); }));
        EXPECT_TRUE(user.clicked()) << "the title bar of the window that asked is in sight";
        EXPECT_EQ(user.keyboard(), modal) << "the window manager left the keyboard in the modal window";
        if (user.typed()) {
            EXPECT_TRUE(row.got()) << "the keys reached it";
        } else if (const auto boxes = GuiDriver::messageBoxes();
                   GuiDriver::messageBoxOpen() && !boxes.empty() && !boxes.back().buttons.empty()) {
            // The row's box, which the keys did not reach: answered as its last button (OK, No).
            ASSERT_TRUE(GuiDriver::answerOpenMessageBox(boxes.back().buttons.back()));
            ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxOpen(); }));
        }
        if (row.close) row.close();
        ASSERT_TRUE(inEditor([] {}));
    }
}

// The project side: a record window of the utility window, and the box its refused Save shows.
class DesktopRecordBoxes : public zytest::UtilityDesktopTest {};

// A window of the utility window: the menu item that opens it, its title, what is put in first, the button
// whose press it answers with a box, what the box says and the field the keyboard is back in once
// the box is answered (none for a window that does not move the keyboard after its box).
struct ToolRow {
    const char* menu;
    const char* title;
    std::function<std::shared_ptr<xpp::XbpPushButton>(const Window&)> button;
    const char* boxSays;
    std::function<std::shared_ptr<xpp::XbpSle>(const Window&)> field = {};
    std::function<void(const Window&)> preset = {};
    std::uint32_t key = kReturn;  // the key typed into the box, and the answer it gives
    const char* answer = "OK";
};

TEST_F(DesktopRecordBoxes, ABoxOfAUtilityWindowKeepsTheKeysAndGivesThemBackToTheWindowThatAsked) {
    zytest::Elsewhere elsewhere;
    const std::vector<ToolRow> rows = {
        {"D~LLs/~New DLL", "DLL Definition", [](const Window& w) { return As<zy::DLL_Def>(w)->SaveButton; },
         "Error- No DLL name", [](const Window& w) { return As<zy::DLL_Def>(w)->Dllname; }},
        {"~External Libs/~New External Lib", "External Library",
         [](const Window& w) { return As<zy::External_Library>(w)->SaveButton; }, "Error- No Library path",
         [](const Window& w) { return As<zy::External_Library>(w)->Dllname; }},
        {"External ~Objects/~New External Object", "External Object File",
         [](const Window& w) { return As<zy::External_Object>(w)->SaveButton; }, "Error- No Object path",
         [](const Window& w) { return As<zy::External_Object>(w)->Objname; }},
        {.menu = "D~LLs/~New DLL",
         .title = "DLL Definition",
         .button = [](const Window& w) { return As<zy::DLL_Def>(w)->DelButton; },
         .boxSays = "This will delete this DLL and LIB. Continue?",
         .field = [](const Window& w) { return As<zy::DLL_Def>(w)->Dllname; },
         .key = kEscape,
         .answer = "No"},
        {.menu = "External ~Objects/~New External Object",
         .title = "External Object File",
         .button = [](const Window& w) { return As<zy::External_Object>(w)->DeleteButton; },
         .boxSays = "This will remove the External Library from the Project. Continue?",
         .field = [](const Window& w) { return As<zy::External_Object>(w)->Objname; },
         .key = kEscape,
         .answer = "No"},
        {"~File/~Make Directory",
         "NewDirectory",
         [](const Window& w) { return As<zy::NewDirectory>(w)->MakeIt; },
         "Directory allready exists!",
         {},
         [](const Window& w) { As<zy::NewDirectory>(w)->DirName->setData(std::string("/tmp")); }},
        {"~File/~Copy Files", "Copy Files", [](const Window& w) { return As<zy::Copy_WND>(w)->StarCopy; },
         "0 Files Copied"},
        {"~File/~Erase Files", "Delete Files", [](const Window& w) { return As<zy::Delete_WND>(w)->StarDel; },
         "0 Files Deleted"},
    };
    const std::uint32_t utility = zytest::xWindow(Main());
    for (const ToolRow& row : rows) {
        SCOPED_TRACE(row.title);
        GuiDriver::clearMessageBoxes();
        Window w;
        ASSERT_TRUE(GuiDriver::pickMenu(Main(), row.menu));
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return (w = GuiDriver::dialogTitled(row.title)) != nullptr; }))
            << Boxes();
        xpp::test::Closing closing{w};
        const std::uint32_t x = zytest::framedWindow(*w).window;
        if (row.preset) row.preset(w);

        // The box holds this thread until it is answered: the user's road runs with the box, in the GUI
        // thread.
        auto user = std::make_shared<std::unique_ptr<zytest::ClickThenType>>();
        const std::uint32_t away = elsewhere.x();
        GuiDriver::answerNextMessageBox(row.answer, [user, x, away, key = row.key](QWidget& box) {
            const std::uint32_t b = zytest::xWindow(&box);
            if (!DesktopSession::start().managed(b)) return false;
            if (!*user) *user = std::make_unique<zytest::ClickThenType>(away, x, b, std::vector{key});
            (*user)->step();
            return false;  // Enter answers it; the driver answers only when the keys never reached it
        });
        const auto button = row.button(w);
        ASSERT_TRUE(button && GuiDriver::click(*button));
        ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxes().empty(); }));
        ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxOpen(); }));
        const auto boxes = GuiDriver::messageBoxes();
        EXPECT_NE(boxes.front().text.find(row.boxSays), std::string::npos) << boxes.front().text;
        ASSERT_TRUE(*user);
        EXPECT_TRUE((*user)->clicked()) << "the title bar of the window that asked is in sight";
        EXPECT_TRUE((*user)->typed()) << "the window manager left the keyboard in the box";

        // Answered, the box of a record window gives the keyboard back to the field to mend, where a letter
        // typed lands. (The others leave it to the window manager, which gives it to the window the user had
        // it in last: here the one the road began in.)
        if (row.field) {
            EXPECT_TRUE(GuiDriver::pumpUntil([&] { return zytest::keyboardStaysIn(x); }))
                << "the window is active again, not " << DesktopSession::start().activeWindow()
                << (DesktopSession::start().activeWindow() == utility ? " (the utility window)" : "");
            const auto field = row.field(w);
            ASSERT_TRUE(field);
            DesktopSession::start().typeAsUser({'k'});
            EXPECT_TRUE(GuiDriver::pumpUntil([&] { return Holds(field->editBuffer(), 'k'); }))
                << "typed: \"" << field->editBuffer() << "\"";
        }
        ASSERT_TRUE(GuiDriver::closeWindow(*w));
        ASSERT_TRUE(xpp::test::waitGone(*w));
    }
}

}  // namespace
