// Every window the utility window opens, as a user opens it under a window manager with the utility window on
// top of the others: the window lies above the window that asked for it, also after a click on that window's
// title bar; a box it asks and a picker it opens lie above it; and typing right after it opened lands in its
// first field, the window drawn active.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/common/area_scope.h"
#include "app/filetools/file_tool_window.h"
#include "app/filetools/new_directory.h"
#include "app/project/catalogue/code_wnd.h"
#include "app/project/catalogue/dll_def.h"
#include "app/project/catalogue/external_library.h"
#include "app/project/catalogue/external_object.h"
#include "app/project/catalogue/include_wnd.h"
#include "app/project/catalogue/project_wnd.h"
#include "app/project/catalogue/setting.h"
#include "app/project/catalogue/version_wnd.h"
#include "app/project/workspace/project_picker.h"
#include "app/project/workspace/workspace.h"
#include "app/shell/set_topmost.h"
#include "app/shell/vault_table.h"
#include "app/vault/vault_ed.h"
#include "framed_window.h"
#include "modal_keys.h"
#include "platform/gui/keys.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/gui/xbp_sle.h"
#include "stacking.h"
#include "support/desktop_session.h"
#include "support/gui_kit.h"
#include "tests/app/common/test_dirs.h"
#include "tests/app/project/workspace/scan_fixture.h"
#include "tests/app/project/workspace/workspace_fixture.h"
#include "tests/app/tableeditor/dictionary/dictionary_fixture.h"
#include "tests/app/tableeditor/dictionary/scan_fixture.h"
#include "tests/app/tableeditor/frame/editor_fixture.h"
#include "tests/desktop/utility_desktop.h"

using xpp::test::GuiDriver;
using zytest::DesktopSession;

namespace {

using zytest::As;

using Window = std::shared_ptr<xpp::XbpDialog>;
using Field = std::shared_ptr<xpp::XbpSle>;
using Button = std::shared_ptr<xpp::XbpPushButton>;

// A window of the table: the menu item that opens it, its title, the field typing lands in and the text typed
// (none for a window without an entry field);
// optionally what makes it ask a box (the button pressed, after the field is set to `boxField`), the box's
// answer, the "..." button that opens a "Select Directory" picker and one that opens the file chooser.
struct Row {
    const char* menu;
    const char* title;
    std::function<Field(const Window&)> field;
    const char* typed;
    std::function<Button(const Window&)> boxButton = {};
    std::string boxField = {};
    std::function<Button(const Window&)> picker = {};
    std::function<Button(const Window&)> fileFind = {};  // a "..." button that opens the file chooser
    std::function<void(const Window&)> ask = {};  // what else makes the window ask its box, as a user does
    const char* boxSays = "";                     // the start of that box's text
};

// Types `text` as a user does, one key after the other (capitals with Shift).
void TypeAsUser(const std::string& text) {
    constexpr std::uint32_t kShift = 0xffe1;
    for (const char c : text) {
        if (c >= 'A' && c <= 'Z')
            DesktopSession::start().typeAsUser({kShift, std::uint32_t(c - 'A' + 'a')});
        else
            DesktopSession::start().typeAsUser({std::uint32_t(static_cast<unsigned char>(c))});
    }
}

// After a click on `asker`'s title bar the windows of `order` lie in that order, the asker first: the
// request goes again now and then until the window manager has acted on it, and the order must hold on
// several looks in a row.
bool StackedAfterClickOn(std::uint32_t asker, const std::vector<std::uint32_t>& order) {
    DesktopSession::start().raiseAsUser(asker);
    int steady = 0, looks = 0;
    return GuiDriver::pumpUntil([&] {
        if (++looks % 30 == 0) DesktopSession::start().raiseAsUser(asker);
        steady = zytest::stackedInOrder(order) ? steady + 1 : 0;
        return steady >= 10;
    });
}

// A window opened from the one before it (the first from the utility window's menu): the button that opens
// it, its title, the field typing lands in and the text typed (none for a list), the button that makes it ask
// questions (each answered No), and whether Esc ends it.
struct DictionaryStep {
    const char* button;
    const char* title;
    const char* field = nullptr;
    const char* typed = nullptr;
    const char* asks = nullptr;
    bool escEnds = false;
    int questions = 1;                                 // how many questions in a row the button asks
    bool closes = false;                               // the window is closed by its close box once checked
    std::function<Field(const Window&)> fieldOf = {};  // the field typing lands in, when it bears no name
};

class DesktopAskers : public zytest::UtilityDesktopTest {
  protected:
    // Opens the row's window from the utility window's menu and checks it; closes it at the end.
    void Check(const Row& row) {
        SCOPED_TRACE(row.title);
        GuiDriver::clearMessageBoxes();
        const std::uint32_t utility = zytest::xWindow(Main());
        Window w;
        ASSERT_TRUE(GuiDriver::pickMenu(Main(), row.menu));
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return (w = GuiDriver::dialogTitled(row.title)) != nullptr; }))
            << Boxes();
        const std::uint32_t x = zytest::xWindow(*w);
        xpp::test::Closing closing{w};

        // The window manager gives the new window the keyboard and draws it active; what is typed at once
        // lands in the window's first field.
        EXPECT_TRUE(GuiDriver::pumpUntil([&] { return DesktopSession::start().activeWindow() == x; }))
            << "the window manager made the window active";
        const Field field = row.field ? row.field(w) : nullptr;
        if (row.field) {
            TypeAsUser(row.typed);
            ASSERT_TRUE(field);
            EXPECT_TRUE(GuiDriver::pumpUntil(
                [&] { return field->editBuffer().find(row.typed) != std::string::npos; }, 5000))
                << "typed: \"" << field->editBuffer() << "\"";
        }
        EXPECT_TRUE(GuiDriver::pumpUntil([&] {
            return xpp::guiCall([&] { return QApplication::activeWindow() == w->widget(); });
        })) << "the window is active for the program too: its caret shows";

        // What the user sees: the window's title bar drawn active (the frame's colour, not its grey), what
        // was typed in its first field.
        EXPECT_EQ(DesktopSession::start().activeWindow(), x) << "the window stays active";
        const QRect outer = zytest::framedWindow(*w).outer();
        EXPECT_TRUE(GuiDriver::pumpUntil(
            [&] {
                const QColor c =
                    zytest::grabScreen(QRect(outer.left() + 60, outer.top() + 4, 1, 1)).pixelColor(0, 0);
                return c.blue() > c.red() + 40;
            },
            5000))
            << "the title bar is drawn active";
        zytest::grabScreen(outer).save(QString::fromStdString(
            GuiDriver::screenshotPath(std::string("desktop_typed_in_") + row.title + ".png")));
        EXPECT_EQ(DesktopSession::start().transientFor(x), utility);
        EXPECT_TRUE(StackedAfterClickOn(utility, {utility, x})) << "above the utility window";

        if (row.boxButton || row.ask) {
            // A refusal the window shows lies above it, also after a click on the utility window.
            if (row.boxButton) field->setData(row.boxField);
            auto looks = std::make_shared<int>(0);
            GuiDriver::answerNextMessageBox("OK", [utility, x, looks](QWidget& box) {
                const std::uint32_t b = zytest::xWindow(&box);
                if (!DesktopSession::start().managed(b)) return false;
                if ((*looks)++ % 30 == 0) DesktopSession::start().raiseAsUser(utility);
                return DesktopSession::start().transientFor(b) == x &&
                       zytest::stackedInOrder({utility, x, b});
            });
            if (row.boxButton) {
                const Button button = row.boxButton(w);
                ASSERT_TRUE(button && GuiDriver::click(*button));
            } else {
                row.ask(w);
            }
            ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxes().empty(); }));
            ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxOpen(); }));
            const auto box = GuiDriver::messageBoxes().front();
            EXPECT_TRUE(box.readyHeld) << "\"" << box.text << "\" lies above the window that asked";
            EXPECT_EQ(box.owner, row.title) << box.text;
            EXPECT_EQ(box.text.rfind(row.boxSays, 0), 0u) << box.text;
            EXPECT_TRUE(box.modal) << box.text << ": the window that asked takes no input meanwhile";
        }

        if (row.picker) {
            // The picker of a "..." button lies above the window whose button opened it.
            const Button find = row.picker(w);
            ASSERT_TRUE(find && GuiDriver::click(*find));
            Window picker;
            ASSERT_TRUE(GuiDriver::pumpUntil(
                [&] { return (picker = GuiDriver::dialogTitled("Select Directory")) != nullptr; }));
            xpp::test::Closing closingPicker{picker};
            const std::uint32_t p = zytest::framedWindow(*picker).window;
            EXPECT_EQ(DesktopSession::start().transientFor(p), x) << "the picker belongs to the window";
            EXPECT_TRUE(StackedAfterClickOn(x, {utility, x, p})) << "the picker above the window";
            zytest::grabScreen(zytest::framedWindow(*picker).outer().united(zytest::framedWindow(*w).outer()))
                .save(QString::fromStdString(
                    GuiDriver::screenshotPath(std::string("desktop_picker_over_") + row.title + ".png")));
            ASSERT_TRUE(GuiDriver::closeWindow(*picker));
            ASSERT_TRUE(xpp::test::waitGone(*picker));
        }
        if (row.fileFind) {
            // The file chooser of a "..." button lies above the window whose button opened it.
            auto held = std::make_shared<std::atomic<bool>>(false);
            auto looks = std::make_shared<int>(0);
            GuiDriver::answerNextFileDialog({}, [utility, x, looks, held](QWidget& chooser) {
                const std::uint32_t c = zytest::xWindow(&chooser);
                if (!DesktopSession::start().managed(c)) return false;
                if ((*looks)++ % 30 == 0) DesktopSession::start().raiseAsUser(x);
                *held =
                    DesktopSession::start().transientFor(c) == x && zytest::stackedInOrder({utility, x, c});
                return held->load();
            });
            const Button find = row.fileFind(w);
            ASSERT_TRUE(find && GuiDriver::click(*find));
            ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::fileDialogs().empty(); }));
            EXPECT_TRUE(GuiDriver::pumpUntil([&] { return held->load(); }))
                << "the file chooser lies above the window that asked";
        }
        // A picker ends itself once an entry is chosen.
        if (w->status() == xpp::XBP_STAT_CREATE) {
            ASSERT_TRUE(GuiDriver::closeWindow(*w));
        }
        ASSERT_TRUE(xpp::test::waitGone(*w));
    }

    // Opens each window of `steps` from the one before it that stays open (the first from the utility
    // window's menu) and checks it; closes the windows at the end. `png` names the screenshot of the last
    // window that stays open over the utility window.
    void Walk(const std::vector<DictionaryStep>& steps, const std::string& png) {
        const std::uint32_t utility = zytest::xWindow(Main());
        std::vector<Window> open;  // the windows that stay open, the newest last
        for (const DictionaryStep& step : steps) {
            SCOPED_TRACE(step.title);
            Window asker = open.empty() ? nullptr : open.back();
            if (asker) {
                auto b = xpp::test::controlNamed<xpp::XbpPushButton>(asker->drawingArea(), step.button);
                ASSERT_TRUE(b && GuiDriver::click(*b));
            } else {
                ASSERT_TRUE(GuiDriver::pickMenu(Main(), step.button));
            }
            Window w;
            ASSERT_TRUE(GuiDriver::pumpUntil([&] {
                return (w = GuiDriver::dialogTitled(step.title)) != nullptr;
            })) << Boxes();
            const std::uint32_t x = zytest::xWindow(*w);
            const std::uint32_t below = asker ? zytest::xWindow(*asker) : utility;
            EXPECT_TRUE(GuiDriver::pumpUntil([&] { return DesktopSession::start().activeWindow() == x; }))
                << "the window manager made the window active";
            if (step.typed) {
                TypeAsUser(step.typed);
                auto field = step.fieldOf
                                 ? step.fieldOf(w)
                                 : xpp::test::controlNamed<xpp::XbpSle>(w->drawingArea(), step.field);
                ASSERT_TRUE(field);
                EXPECT_TRUE(GuiDriver::pumpUntil(
                    [&] { return field->editBuffer().find(step.typed) != std::string::npos; }, 5000))
                    << "typed: \"" << field->editBuffer() << "\"";
            }
            EXPECT_TRUE(GuiDriver::pumpUntil([&] {
                return xpp::guiCall([&] { return QApplication::activeWindow() == w->widget(); });
            })) << "the window is active for the program too";
            zytest::framedWindow(*w);
            EXPECT_EQ(DesktopSession::start().transientFor(x), below)
                << "the window belongs to the one that asked";
            EXPECT_TRUE(StackedAfterClickOn(below, {below, x})) << "above the window that asked";
            zytest::grabScreen(
                zytest::framedWindow(*w).outer().united(asker ? zytest::framedWindow(*asker).outer()
                                                              : zytest::framedWindow(Main()).outer()))
                .save(QString::fromStdString(
                    GuiDriver::screenshotPath(std::string("desktop_over_asker_") + step.title + ".png")));
            if (step.asks) {
                // A question the window asks lies above it, also after a click on the window that asked for
                // it.
                auto b = xpp::test::controlNamed<xpp::XbpPushButton>(w->drawingArea(), step.asks);
                ASSERT_TRUE(b && GuiDriver::click(*b));
                for (int question = 0; question < step.questions; ++question) {
                    std::uint32_t box = 0;
                    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return (box = zytest::openBox()) != 0; }));
                    EXPECT_EQ(DesktopSession::start().transientFor(box), x)
                        << "the box belongs to the window";
                    EXPECT_TRUE(StackedAfterClickOn(below, {below, x, box})) << "the box above the window";
                    ASSERT_TRUE(GuiDriver::answerOpenMessageBox("No"));
                    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return zytest::level(box) < 0; }));
                }
            }
            if (step.closes) {
                ASSERT_TRUE(GuiDriver::closeWindow(*w));
                ASSERT_TRUE(xpp::test::waitGone(*w));
            } else if (step.escEnds) {
                DesktopSession::start().typeAsUser({0xff1b});
                EXPECT_TRUE(xpp::test::waitGone(*w)) << "Esc reaches the window and ends it";
                if (w->status() == xpp::XBP_STAT_CREATE) {
                    auto cancel = xpp::test::controlNamed<xpp::XbpPushButton>(w->drawingArea(), "Cancel");
                    ASSERT_TRUE(cancel && GuiDriver::click(*cancel) && xpp::test::waitGone(*w));
                }
            } else {
                open.push_back(w);
            }
        }
        const QRect shown =
            zytest::framedWindow(*open.back()).outer().united(zytest::framedWindow(Main()).outer());
        zytest::grabScreen(shown).save(QString::fromStdString(GuiDriver::screenshotPath(png)));
        for (auto it = open.rbegin(); it != open.rend(); ++it) {
            auto close = xpp::test::controlNamed<xpp::XbpPushButton>((*it)->drawingArea(), "Close");
            ASSERT_TRUE(close && GuiDriver::click(*close) && xpp::test::waitGone(**it));
        }
    }
};

TEST_F(DesktopAskers, EveryWindowOfTheUtilityWindowOpensAboveItWithTheKeyboardInItsFirstField) {
    {
        // A second project, listed first, whose work folder is gone.
        zy::AreaScope project("PROJECT");
        ASSERT_TRUE(xpp::dbAppend());
        Put("ID", xpp::Value(std::string("         9")));
        Put("NAME", xpp::Value(std::string("Bad")));
        Put("WORKDIR", xpp::Value((work / "gone").string()));
        xpp::dbCommit();
        xpp::dbRUnlock();
    }
    const std::vector<Row> rows = {
        {"P~roject/~New Project", "Add New Project",
         [](const Window& w) { return As<zy::Project_Wnd>(w)->Name; }, "Kim",
         [](const Window& w) { return As<zy::Project_Wnd>(w)->SaveButton; }, "",
         [](const Window& w) { return As<zy::Project_Wnd>(w)->WorkdirFind; }},
        {"P~roject/~Settings",
         "Settings",
         [](const Window& w) { return As<zy::Setting>(w)->Programmer; },
         "Kim",
         {},
         "",
         [](const Window& w) { return As<zy::Setting>(w)->OBJDirFind; },
         [](const Window& w) { return As<zy::Setting>(w)->CompilerFind; }},
        {"Versio~ns/~Add Version", "Add Version",
         [](const Window& w) { return As<zy::Version_Wnd>(w)->Vername; }, "V16",
         [](const Window& w) { return As<zy::Version_Wnd>(w)->Save_Button; }, ""},
        {"~Programs/~New Program", "Add New Program",
         [](const Window& w) { return As<zy::Code_Wnd>(w)->Filename; }, "kim"},
        {"~Includes/~New CH File", "Add New CH File",
         [](const Window& w) { return As<zy::Include_WND>(w)->FileName; }, "kim"},
        {"D~LLs/~New DLL", "DLL Definition", [](const Window& w) { return As<zy::DLL_Def>(w)->Dllname; },
         "kim", [](const Window& w) { return As<zy::DLL_Def>(w)->SaveButton; }, ""},
        {"~External Libs/~New External Lib", "External Library",
         [](const Window& w) { return As<zy::External_Library>(w)->Dllname; }, "kim",
         [](const Window& w) { return As<zy::External_Library>(w)->SaveButton; }, ""},
        {"External ~Objects/~New External Object", "External Object File",
         [](const Window& w) { return As<zy::External_Object>(w)->Objname; }, "kim",
         [](const Window& w) { return As<zy::External_Object>(w)->SaveButton; }, ""},
        {"~File/~Make Directory", "NewDirectory",
         [](const Window& w) { return As<zy::NewDirectory>(w)->DirName; }, "kim",
         [](const Window& w) { return As<zy::NewDirectory>(w)->MakeIt; }, "/tmp",
         [](const Window& w) { return As<zy::NewDirectory>(w)->BrowseDir; }},
        {"~File/~Copy Files",
         "Copy Files",
         [](const Window& w) { return As<zy::FileToolWindow>(w)->SourceDir; },
         "kim",
         {},
         "",
         [](const Window& w) { return As<zy::FileToolWindow>(w)->SourceFind; }},
        {"~File/~Erase Files",
         "Delete Files",
         [](const Window& w) { return As<zy::FileToolWindow>(w)->SourceDir; },
         "kim",
         {},
         "",
         [](const Window& w) { return As<zy::FileToolWindow>(w)->SourceFind; }},
        {"~File/Error Logs", "Error Logs", {}, ""},
        {.menu = "P~roject/~Load Project",
         .title = "SelectProject",
         .field = {},
         .typed = "",
         .ask =
             [](const Window& w) {
                 // The project whose work folder is gone: the scan is given up with a box.
                 const auto picker = As<zy::SelectProject>(w);
                 ASSERT_TRUE(GuiDriver::markListItems(*picker->ListP, {1}));
                 ASSERT_TRUE(GuiDriver::pressKey(*picker->ListP, xpp::KEY_ENTER));
             },
         .boxSays = "Aborting Scan - bad path"},
        {"P~roject/~Delete Project", "Delete Project", {}, ""},
    };
    for (const Row& row : rows) Check(row);
}

TEST_F(DesktopAskers, EveryWindowOfTheDataDictionaryOpensAboveTheWindowThatAskedWithTheKeyboardInIt) {
    zytest::TempDir home;
    zytest::HomeScope homeScope(home.str());
    zytest::CreateDictionaryTables(home.str());
    zytest::MakeTable((work / "ORDERS.DBF").string(), {{"NUMBER", "N", 8, 0}}, "DBFNTX");
    zytest::AddDictRows(home.str(), "Dictionary",
                        {{xpp::Value(std::string("A")), xpp::Value(std::string("Accounts")),
                          xpp::Value(work.string()), xpp::Value(std::string("DBFNTX"))}});
    zytest::AddDictRows(home.str(), "Files",
                        {{xpp::Value(std::string("A")), xpp::Value(std::string("ORDERS.DBF"))}});
    zytest::AddDictRows(home.str(), "Structure",
                        {{xpp::Value(std::string("A")), xpp::Value(std::string("ORDERS.DBF")),
                          xpp::Value(std::string("NUMBER")), xpp::Value(std::string("N")),
                          xpp::Value::number(8, 4, 0), xpp::Value::number(0, 4, 0)}});
    const std::vector<DictionaryStep> steps = {
        {"~Data/Data ~Dictionary", "Data Dictionaries", nullptr, nullptr, "Delete"},
        {"Edit", "Dictionaries Info", "Id", "KIM"},
        {"Edit Files", "File Details", nullptr, nullptr, "Scan", false, 2},
        {"Index Insert", "Create Index", nullptr, nullptr, nullptr, true},
        {"File Insert", "Add New File", "Filename", "KIM", nullptr, true},
    };
    Walk(steps, "desktop_dictionary_windows_stacked.png");
}

TEST_F(DesktopAskers, TheVaultBrowserAndItsSnippetEditorOpenAboveTheWindowThatAskedWithTheKeyboardInThem) {
    // The vault table lies in the program's current folder and stays open for the whole run.
    const std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::current_path(work);
    const bool vault = bool(zy::OpenVault());
    std::filesystem::current_path(old);
    ASSERT_TRUE(vault);
    const auto codename = [](const Window& w) { return As<zy::VaultEd>(w)->Codename; };
    const std::vector<DictionaryStep> steps = {
        {"~Vault/~Vault", "Valult_wnd"},
        {"View", "VaultEd", nullptr, "kim", nullptr, false, 1, true, codename},
        {"Add", "VaultEd", nullptr, "kim", nullptr, false, 1, true, codename},
    };
    Walk(steps, "desktop_vault_windows_stacked.png");
}

TEST_F(DesktopAskers, TheResultsOfABuildOpenAboveTheUtilityWindowAndMakeSetupsQuestionAboveBoth) {
    // A stand-in build tool on the path that prints a line.
    const std::filesystem::path bin = dir.path() / "bin";
    std::filesystem::create_directories(bin);
    std::ofstream(bin / "Pbuild") << "#!/bin/sh\nprintf 'Compiling MAIN.PRG'\n";
    std::filesystem::permissions(bin / "Pbuild", std::filesystem::perms::owner_all);
    zy::wstest::EnvScope path{"PATH", bin.string() + ":/usr/bin:/bin"};
    zy::WorkspaceOf(Main()).CurVersion = "XPP 1.90       ";

    const std::uint32_t utility = zytest::xWindow(Main());
    ASSERT_TRUE(GuiDriver::pickMenu(Main(), "~Build/~Build"));
    Window results;
    ASSERT_TRUE(GuiDriver::pumpUntil([&] {
        return (results = GuiDriver::dialogTitled("Results")) != nullptr;
    })) << Boxes();
    xpp::test::Closing closing{results};
    const std::uint32_t r = zytest::xWindow(*results);
    EXPECT_TRUE(GuiDriver::pumpUntil([&] { return DesktopSession::start().activeWindow() == r; }))
        << "the window manager made the results active";
    EXPECT_TRUE(GuiDriver::pumpUntil([&] {
        return xpp::guiCall([&] { return QApplication::activeWindow() == results->widget(); });
    })) << "the results are active for the program too";
    EXPECT_EQ(DesktopSession::start().transientFor(r), utility);
    EXPECT_TRUE(StackedAfterClickOn(utility, {utility, r})) << "the results above the utility window";
    zytest::grabScreen(zytest::framedWindow(*results).outer().united(zytest::framedWindow(Main()).outer()))
        .save(QString::fromStdString(GuiDriver::screenshotPath("desktop_results_over_utility.png")));

    // File > Make Setup with no install folder yet: its question lies above the utility window and the
    // results, also after a click on the utility window's title bar.
    GuiDriver::clearMessageBoxes();
    auto looks = std::make_shared<int>(0);
    GuiDriver::answerNextMessageBox("No", [utility, r, looks, this](QWidget& box) {
        const std::uint32_t b = zytest::xWindow(&box);
        if (!DesktopSession::start().managed(b)) return false;
        if ((*looks)++ % 30 == 0) DesktopSession::start().raiseAsUser(utility);
        if (!zytest::stackedInOrder({utility, b}) || !zytest::stackedInOrder({r, b})) return false;
        zytest::grabScreen(zytest::framedWindow(Main()).outer().united(QRect(0, 0, 800, 600)))
            .save(QString::fromStdString(GuiDriver::screenshotPath("desktop_make_setup_question.png")));
        return true;
    });
    ASSERT_TRUE(GuiDriver::pickMenu(Main(), "~File/~Make Setup"));
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxes().empty(); }));
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxOpen(); }));
    EXPECT_TRUE(GuiDriver::messageBoxes().front().readyHeld)
        << "the question above the utility window and the results";
    const auto boxes = GuiDriver::messageBoxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().title, "New Dir?");
    EXPECT_FALSE(std::filesystem::exists(work / "INSTALL"));
}

TEST_F(DesktopAskers, TheTableEditorOpensAboveTheUtilityWindowAndItsDialogAboveBoth) {
    const std::uint32_t utility = zytest::xWindow(Main());
    const std::shared_ptr<zy::XbpMainDialog> editor = StartEditor();
    ASSERT_TRUE(editor);
    const std::uint32_t e = zytest::xWindow(*editor);
    EXPECT_TRUE(GuiDriver::pumpUntil([&] { return DesktopSession::start().activeWindow() == e; }))
        << "the window manager made the editor active";
    EXPECT_EQ(DesktopSession::start().transientFor(e), utility);
    EXPECT_TRUE(StackedAfterClickOn(utility, {utility, e})) << "the editor above the utility window";
    zytest::grabScreen(zytest::framedWindow(*editor).outer().united(zytest::framedWindow(Main()).outer()))
        .save(QString::fromStdString(GuiDriver::screenshotPath("desktop_editor_over_utility.png")));

    // A dialog of the editor lies above the editor, also after a click on the utility window's title bar,
    // with the keyboard in it: Esc ends it.
    ASSERT_TRUE(GuiDriver::pickMenu(*editor, "~File/~Options"));
    Window d;
    ASSERT_TRUE(GuiDriver::pumpUntil(
        [&] { return (d = GuiDriver::dialogTitled("Set Default Options")) != nullptr; }));
    const std::uint32_t x = zytest::xWindow(*d);
    EXPECT_TRUE(GuiDriver::pumpUntil([&] { return DesktopSession::start().activeWindow() == x; }))
        << "the window manager made the dialog active";
    EXPECT_EQ(DesktopSession::start().transientFor(x), e);
    EXPECT_TRUE(StackedAfterClickOn(utility, {utility, e, x})) << "the dialog above the editor";
    zytest::grabScreen(zytest::framedWindow(*editor).outer().united(zytest::framedWindow(*d).outer()))
        .save(QString::fromStdString(GuiDriver::screenshotPath("desktop_editor_dialog_over_utility.png")));
    DesktopSession::start().raiseAsUser(x);
    EXPECT_TRUE(GuiDriver::pumpUntil([&] { return zytest::keyboardOnScreenIn(x); }));
    DesktopSession::start().typeAsUser({0xff1b});
    EXPECT_TRUE(xpp::test::waitGone(*d)) << "Esc reaches the dialog and ends it";
    ASSERT_TRUE(GuiDriver::closeWindow(*editor));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return zytest::EditorWindows().empty(); }));
}

// A modal dialog of the editor keeps the keys from the editor's windows only: a click on the title bar of the
// utility window, which owns the editor and runs in a thread of its own, gives that window the keyboard, and
// Alt+F opens its File menu there; a click on the editor's title bar then hands the keys to the dialog.
TEST_F(DesktopAskers, WithAnEditorsDialogOpenAClickOnTheUtilityWindowGivesItTheKeys) {
    constexpr std::uint32_t kEsc = 0xff1b;
    const std::uint32_t utility = zytest::xWindow(Main());
    const std::shared_ptr<zy::XbpMainDialog> editor = StartEditor();
    ASSERT_TRUE(editor);
    const std::uint32_t e = zytest::xWindow(*editor);
    ASSERT_TRUE(GuiDriver::pickMenu(*editor, "~File/~Options"));
    Window d;
    ASSERT_TRUE(GuiDriver::pumpUntil(
        [&] { return (d = GuiDriver::dialogTitled("Set Default Options")) != nullptr; }));
    const std::uint32_t x = zytest::xWindow(*d);
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return zytest::keyboardOnScreenIn(x); }));

    ASSERT_TRUE(zytest::clickTitleBarAsUser(utility)) << "the utility window's title bar is in sight";
    EXPECT_TRUE(GuiDriver::pumpUntil([&] { return zytest::keyboardOnScreenIn(utility); }, 5000))
        << "the keyboard is in the utility window, not in " << DesktopSession::start().activeWindow();
    zytest::grabScreen(zytest::framedWindow(Main()).outer().united(zytest::framedWindow(*d).outer()))
        .save(QString::fromStdString(GuiDriver::screenshotPath("desktop_utility_keys_beside_dialog.png")));
    EXPECT_EQ(zytest::menuOpenedByAltF(), "&File") << "Alt+F opens the utility window's File menu";
    EXPECT_NE(d->status(), xpp::XBP_STAT_FAILURE) << "the dialog is still open";

    // The editor's title bar clicked: the keys go to its dialog, where Esc ends it.
    ASSERT_TRUE(zytest::clickTitleBarAsUser(e)) << "the editor's title bar is in sight";
    EXPECT_TRUE(GuiDriver::pumpUntil([&] { return zytest::keyboardOnScreenIn(x); }, 5000))
        << "the keyboard is in the dialog, not in " << DesktopSession::start().activeWindow();
    if (zytest::keyboardOnScreenIn(x)) DesktopSession::start().typeAsUser({kEsc});
    EXPECT_TRUE(xpp::test::waitGone(*d)) << "Esc reaches the dialog and ends it";
    if (d->status() == xpp::XBP_STAT_CREATE) GuiDriver::closeWindow(*d);
    ASSERT_TRUE(GuiDriver::closeWindow(*editor));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return zytest::EditorWindows().empty(); }));
}

}  // namespace
