// The keys of the table editor's dialogs typed through the X server as a user does, at no delay, under the
// window manager: Enter on a focused "Close" or "Cancel" presses that button (never "Save"), and Esc on an
// opened drop-down list closes the list and leaves its dialog open with what was typed there. What lands on
// disk is read back: the settings file and the dictionary's tables stay as they were.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/filetools/dir_selector.h"
#include "app/getfields/xbp_get.h"
#include "platform/dbe/filter_functions.h"
#include "platform/gui/keys.h"
#include "platform/gui/xbp_check_box.h"
#include "platform/gui/xbp_combo_box.h"
#include "support/desktop_session.h"
#include "support/dir_listing.h"
#include "support/file_bytes.h"
#include "tests/app/tableeditor/dictionary/scan_fixture.h"
#include "tests/desktop/dialog_keys.h"
#include "tests/desktop/stacking.h"

using xpp::test::GuiDriver;
using zytest::DesktopSession;
using zytest::escOnOpenList;
using zytest::FolderBytes;
using zytest::keysTo;
using zytest::ready;

namespace {

constexpr std::uint32_t kTab = 0xff09, kReturn = 0xff0d, kEsc = 0xff1b, kSpace = 0x20;

using Dialog = std::shared_ptr<xpp::XbpDialog>;

DesktopSession& Desk() {
    return DesktopSession::start();
}

class DesktopDialogKeysTest : public zytest::DictionaryScanTest {
  protected:
    void SetUp() override {
        DesktopSession::start();
        DictionaryScanTest::SetUp();
        zytest::writeBytes(home.file("Kestrix.ini"),
                           "[DEFAULTS]\r\nDBE=DBFNTX\r\nMULTI_USER=False\r\n\r\n[OTHER]\r\nKEY=kept\r\n");
    }

    Dialog options() {
        EXPECT_TRUE(GuiDriver::pickMenu(*editor->main, "~File/~Options"));
        Dialog d = waitDialog("Set Default Options");
        EXPECT_TRUE(d && ready(*d));
        return d;
    }
    Dialog newFile() {
        press("File Insert", {});
        Dialog d = waitDialog("Add New File");
        EXPECT_TRUE(d && ready(*d));
        return d;
    }
    // Types Enter once the button has the keys, and waits until the dialog is gone.
    void enterOn(const Dialog& d, const std::string& button) {
        auto b = named<xpp::XbpPushButton>(*d, button);
        ASSERT_TRUE(b);
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return GuiDriver::hasKeys(*b); }, 5000))
            << button << " has the keys";
        Desk().typeInTurnAsUser({kReturn});
        ASSERT_TRUE(gone(*d)) << "Enter on " << button << " ends the dialog";
    }
};

// Enter on "Close" of "Set Default Options" after Multi User was ticked: the dialog ends and the settings
// file is not written. Several rounds, for the keys come at no delay.
TEST_F(DesktopDialogKeysTest, EnterOnCloseOfTheOptionsEndsThemAndWritesNoSettings) {
    startEditor();
    const auto before = FolderBytes(home.path());
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        GuiDriver::clearMessageBoxes();
        const Dialog d = options();
        ASSERT_TRUE(d);
        xpp::test::Closing closing{d};
        auto multi = named<xpp::XbpCheckBox>(*d, "MultiUser");
        ASSERT_TRUE(multi && keysTo(*multi));
        const bool ticked = multi->checked();
        Desk().typeInTurnAsUser({kSpace});
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return multi->checked() != ticked; }));
        // Show Deleted, the directory, Save, Close.
        Desk().typeInTurnAsUser({kTab, kTab, kTab, kTab});
        ASSERT_NO_FATAL_FAILURE(enterOn(d, "Close"));
        EXPECT_TRUE(GuiDriver::messageBoxes().empty());
        EXPECT_EQ(FolderBytes(home.path()), before) << "the settings file is untouched";
    }
}

// Enter on "Cancel" of "Add New File", with a name typed and with none: the form ends, nothing is stored and
// no message is shown.
TEST_F(DesktopDialogKeysTest, EnterOnCancelOfAddNewFileEndsItAndStoresNothing) {
    makeScanDictionary("DBFCDX", tables);
    const std::vector<std::string> files = filesOf("S");
    ASSERT_EQ(files, std::vector<std::string>{"OLD.DBF"});
    const auto before = FolderBytes(folder);
    openFiles(2);
    struct Case {
        const char* name;
        std::vector<std::uint32_t> typed;
    };
    const Case cases[] = {{"a name typed", {'n', 'e', 'w', '.', 'd', 'b', 'f'}},
                          {"no name", {}},
                          {"a name typed again", {'c', 'u', 's', 't', '.', 'd', 'b', 'f'}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GuiDriver::clearMessageBoxes();
        const Dialog d = newFile();
        ASSERT_TRUE(d);
        xpp::test::Closing closing{d};
        auto name = named<zy::XbpGet>(*d, "Filename");
        ASSERT_TRUE(name && xpp::test::waitKeysIn(*name));
        if (!c.typed.empty()) {
            Desk().typeInTurnAsUser(c.typed);
            const std::string shown(c.typed.begin(), c.typed.end());
            ASSERT_TRUE(GuiDriver::pumpUntil([&] {
                return xpp::rtrim(name->editBuffer()) == xpp::upper(shown);
            })) << name->editBuffer();
        }
        // Save, Cancel.
        Desk().typeInTurnAsUser({kTab, kTab});
        ASSERT_NO_FATAL_FAILURE(enterOn(d, "Cancel"));
        EXPECT_TRUE(GuiDriver::messageBoxes().empty()) << GuiDriver::messageBoxes().front().text;
    }
    closeAll();
    EXPECT_EQ(filesOf("S"), files);
    EXPECT_EQ(FolderBytes(folder), before) << "the dictionary's tables are untouched";
}

// Enter on "Close" of "Set Scope/Filter" with a filter ticked and typed: the dialog ends and the table is
// left without a filter. Several rounds, for the keys come at no delay.
TEST_F(DesktopDialogKeysTest, EnterOnCloseOfTheScopeDialogSetsNoFilter) {
    start(makeNames("PEOPLE.DBF", {"ADAMS", "BROWN", "CLARK"}));
    const auto before = FolderBytes(data.path());
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        GuiDriver::clearMessageBoxes();
        const Dialog d = openDialog(xpp::KEY_F1 + 5, "Set Scope/Filter");
        ASSERT_TRUE(d && ready(*d));
        xpp::test::Closing closing{d};
        auto useFilter = named<xpp::XbpCheckBox>(*d, "UseFilter");
        auto filter = named<zy::XbpGet>(*d, "Filter");
        ASSERT_TRUE(useFilter && filter && keysTo(*useFilter));
        Desk().typeInTurnAsUser({kSpace, kTab});
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return GuiDriver::hasKeys(*filter); }, 5000));
        const std::string typed = "recno()>1";
        Desk().typeInTurnAsUser({typed.begin(), typed.end()});
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return xpp::rtrim(filter->editBuffer()) == "RECNO()>1"; }))
            << filter->editBuffer();
        // Set, Close.
        Desk().typeInTurnAsUser({kTab, kTab});
        ASSERT_NO_FATAL_FAILURE(enterOn(d, "Close"));
        std::string filterNow = "?";
        ASSERT_TRUE(inEditor([&] { filterNow = xpp::dbFilter(); }));
        EXPECT_EQ(filterNow, "") << "no filter was set";
        EXPECT_TRUE(GuiDriver::messageBoxes().empty());
    }
    EXPECT_EQ(FolderBytes(data.path()), before) << "the table is untouched";
}

// Enter on "Close" of the dictionary's windows, which run without a get controller, reached by Tab: each
// window ends in turn, innermost first, and what was typed into the header is not stored. Two rounds, for the
// keys come at no delay.
TEST_F(DesktopDialogKeysTest, EnterOnCloseOfTheDictionarysWindowsEndsThemAndStoresNothing) {
    makeDictionaries();
    const auto before = FolderBytes(folder);
    // Tab typed until the window's "Close" has the keys (a bounded number of times), then Enter.
    const auto tabToCloseAndEnter = [this](const Dialog& d) {
        auto close = named<xpp::XbpPushButton>(*d, "Close");
        ASSERT_TRUE(close);
        for (int tabs = 0; tabs < 16 && !GuiDriver::hasKeys(*close); ++tabs) {
            const std::string from = GuiDriver::whereKeysAre();
            Desk().typeInTurnAsUser({kTab});
            ASSERT_TRUE(GuiDriver::pumpUntil([&] { return GuiDriver::whereKeysAre() != from; }, 5000))
                << "Tab moves the keys on from " << from;
        }
        ASSERT_NO_FATAL_FAILURE(enterOn(d, "Close"));
    };
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        GuiDriver::clearMessageBoxes();
        if (round == 1) {
            openFiles(2);
        } else {
            main = openDictionary();
            ASSERT_TRUE(main && mark(*named<xpp::XbpListBox>(*main, "Dictionaries"), 2));
            header = openFrom(*main, "Edit", "Dictionaries Info");
            ASSERT_TRUE(header);
            files = openFrom(*header, "Edit Files", "File Details");
        }
        ASSERT_TRUE(files && ready(*files));
        xpp::test::Closing closingMain{main}, closingHeader{header}, closingFiles{files};
        ASSERT_NO_FATAL_FAILURE(tabToCloseAndEnter(files));

        ASSERT_TRUE(ready(*header));
        auto description = named<xpp::XbpSle>(*header, "Description");
        ASSERT_TRUE(description && keysTo(*description));
        const std::string was = description->editBuffer();
        Desk().typeInTurnAsUser({'z', 'z'});
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return description->editBuffer() != was; }));
        ASSERT_NO_FATAL_FAILURE(tabToCloseAndEnter(header));

        ASSERT_TRUE(ready(*main));
        ASSERT_NO_FATAL_FAILURE(tabToCloseAndEnter(main));
        EXPECT_TRUE(GuiDriver::messageBoxes().empty()) << GuiDriver::messageBoxes().front().text;
        EXPECT_EQ(FolderBytes(folder), before) << "the dictionary's tables are untouched";
    }
}

// Tabs and Return typed at no delay from where a dialog opens with the keys: Return presses the button the
// Tabs led to ("Close"), as it does when typed once the button has the keys; nothing is stored and no other
// window opens (the header's "..." one Tab before "Close" opened the folder picker).
TEST_F(DesktopDialogKeysTest, TabsAndReturnTypedAtOnceReachTheButtonTheTabsLeadTo) {
    makeDictionaries();
    startEditor();
    xpp::test::Closing closingMain;
    const auto before = FolderBytes(folder);
    const auto beforeHome = FolderBytes(home.path());
    struct Case {
        const char* title;
        std::function<Dialog()> open;
    };
    const Case cases[] = {
        {"Set Default Options", [this] { return options(); }},
        {"Dictionaries Info",
         [&] {
             if (!main) {
                 main = openDictionary();
                 closingMain.window = main;
                 EXPECT_TRUE(main && ready(*main));
                 if (!main) return Dialog();
             }
             EXPECT_TRUE(mark(*named<xpp::XbpListBox>(*main, "Dictionaries"), 2));
             Dialog d = openFrom(*main, "Edit", "Dictionaries Info");
             EXPECT_TRUE(d && ready(*d));
             return d;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // The way to "Close", found a Tab at a time.
        int tabs = -1;
        {
            const Dialog d = c.open();
            ASSERT_TRUE(d);
            xpp::test::Closing closing{d};
            auto close = named<xpp::XbpPushButton>(*d, "Close");
            ASSERT_TRUE(close);
            tabs = zytest::tabsTo(*close);
            ASSERT_GT(tabs, 0);
            ASSERT_NO_FATAL_FAILURE(enterOn(d, "Close"));
        }
        for (int round = 1; round <= 3; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            GuiDriver::clearMessageBoxes();
            const Dialog d = c.open();
            ASSERT_TRUE(d);
            xpp::test::Closing closing{d};
            zytest::tabsAndReturn(tabs);
            EXPECT_TRUE(gone(*d)) << "Return on Close ends the dialog; the keys are in "
                                  << GuiDriver::whereKeysAre();
            EXPECT_EQ(GuiDriver::dialogTitled("Select Directory"), nullptr) << "no other window opened";
            EXPECT_TRUE(GuiDriver::messageBoxes().empty()) << GuiDriver::messageBoxes().front().text;
        }
    }
    ASSERT_TRUE(main && closeWith(*main, "Close"));
    EXPECT_EQ(FolderBytes(folder), before) << "the dictionary's tables are untouched";
    EXPECT_EQ(FolderBytes(home.path()), beforeHome) << "the settings file is untouched";
}

// Alt+Down opens a dialog's drop-down list and Esc closes it: the dialog stays open with what was typed or
// chosen in it, and goes on taking keys.
TEST_F(DesktopDialogKeysTest, EscOnAnOpenDropDownListClosesTheListAndKeepsTheDialog) {
    makeDictionaries();
    startEditor();
    const std::string table = makeNames("PEOPLE.DBF", {"ADAMS"});
    struct Case {
        const char* title;
        std::function<Dialog()> open;
        std::function<std::shared_ptr<xpp::XbpComboBox>(const Dialog&)> list;
        // Something typed or chosen in the dialog before the list opens; then whether it is still there.
        std::function<void(const Dialog&)> type = [](const Dialog&) {};
        std::function<bool(const Dialog&)> kept = [](const Dialog&) { return true; };
    };
    const auto listNamed = [](const char* name) {
        return [name](const Dialog& d) { return named<xpp::XbpComboBox>(*d, name); };
    };
    // The header of dictionary 2, opened from the dictionaries' main window.
    const auto openHeader = [this] {
        main = openDictionary();
        EXPECT_TRUE(main && mark(*named<xpp::XbpListBox>(*main, "Dictionaries"), 2));
        header = openFrom(*main, "Edit", "Dictionaries Info");
        EXPECT_TRUE(header && ready(*header));
        return header;
    };
    // Types "zz" into the entry field; what it shows then is what is to be kept.
    auto shown = std::make_shared<std::string>();
    const auto typeZz = [this, shown](const char* field) {
        return [this, field, shown](const Dialog& d) {
            auto f = named<xpp::XbpSle>(*d, field);
            ASSERT_TRUE(f && keysTo(*f)) << field;
            Desk().typeInTurnAsUser({'z', 'z'});
            ASSERT_TRUE(GuiDriver::pumpUntil([&] { return f->editBuffer().find("zz") != std::string::npos; }))
                << f->editBuffer();
            ASSERT_TRUE(inEditor([] {}));
            *shown = f->editBuffer();
        };
    };
    const auto showsZz = [shown](const char* field) {
        return [field, shown](const Dialog& d) {
            auto f = named<xpp::XbpSle>(*d, field);
            return f && f->editBuffer() == *shown;
        };
    };
    const Case cases[] = {
        {"Set Default Options", [this] { return options(); }, listNamed("Dbe"), typeZz("ExtDesc"),
         showsZz("ExtDesc")},
        {"PEOPLE.DBF",
         [&] {
             GuiDriver::answerNextFileDialog({table});
             EXPECT_TRUE(GuiDriver::pickMenu(*editor->main, "~File/~Open"));
             Dialog d = waitDialog(table);
             EXPECT_TRUE(d && ready(*d));
             return d;
         },
         listNamed("Engine"),
         [this](const Dialog& d) {
             auto r = named<xpp::XbpRadioButton>(*d, "Exclusive");
             ASSERT_TRUE(r && GuiDriver::click(*r) && inEditor([] {}));
         },
         [](const Dialog& d) {
             auto r = named<xpp::XbpRadioButton>(*d, "Exclusive");
             return r &&
                    xpp::guiCall([&] { return static_cast<QAbstractButton*>(r->widget())->isChecked(); });
         }},
        {"Dictionaries Info", openHeader, listNamed("Dbe"), typeZz("Description"), showsZz("Description")},
        // The drive list of the folder picker the header's "..." opens.
        {"Select Directory",
         [&] {
             if (!openHeader()) return Dialog();
             Dialog d = openFrom(*header, "...", "Select Directory");
             EXPECT_TRUE(d && ready(*d));
             return d;
         },
         [](const Dialog& d) {
             auto folders = named<zy::DirSelector>(*d, "Folders");
             return folders ? folders->driveList : nullptr;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        GuiDriver::clearMessageBoxes();
        const Dialog d = c.open();
        ASSERT_TRUE(d);
        xpp::test::Closing closing{d};
        ASSERT_NO_FATAL_FAILURE(c.type(d));
        auto list = c.list(d);
        ASSERT_TRUE(list);
        ASSERT_NO_FATAL_FAILURE(escOnOpenList(*d, *list));
        EXPECT_TRUE(c.kept(d)) << "what was typed there is kept";
        // Esc now ends the dialog, as ever.
        ASSERT_TRUE(keysTo(*list));
        Desk().typeInTurnAsUser({kEsc});
        ASSERT_TRUE(gone(*d)) << "Esc on the closed list ends the dialog";
        for (Dialog* below : {&header, &main}) {
            if (*below && (*below)->status() == xpp::XBP_STAT_CREATE) {
                ASSERT_TRUE(closeWith(**below, "Close"));
            }
            below->reset();
        }
    }
    EXPECT_TRUE(GuiDriver::messageBoxes().empty());
}

}  // namespace
