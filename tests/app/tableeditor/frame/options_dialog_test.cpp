// "Set Default Options" in a running editor, opened from File > "~Options".
#include <gtest/gtest.h>

#include "app/common/dbe_sys.h"
#include "app/getfields/xbp_get.h"
#include "app/tableeditor/core/editor_state.h"
#include "app/tableeditor/core/xbp_main_dialog.h"
#include "app/tableeditor/frame/editor_settings.h"
#include "app/tableeditor/frame/options_dialog.h"
#include "platform/dbe/engine_registry.h"
#include "platform/gui/keys.h"
#include "platform/gui/xbp_check_box.h"
#include "platform/gui/xbp_combo_box.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/sys/settings.h"
#include "platform/value/text.h"
#include "support/dir_listing.h"
#include "support/file_bytes.h"
#include "support/gui_driver.h"
#include "support/gui_kit.h"
#include "support/temp_dir.h"
#include "tests/app/common/test_dirs.h"
#include "tests/app/tableeditor/frame/editor_fixture.h"

using xpp::test::GuiDriver;

namespace {

template <class T>
std::shared_ptr<T> Named(const xpp::XbpDialog& d, const std::string& name) {
    // Null both when no child has that name and when the child is of another type, since the cast
    // of a null pointer is null too. Callers assert the result before they use it.
    return std::dynamic_pointer_cast<T>(d.childFromName(xpp::Value(name)));
}

// Gives each test its own home and data directories, its own ini file and a running editor. The
// editor works in its own thread, so the tests reach its state through inEditor() and use
// GuiDriver for the user's input.
class OptionsDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A static local is initialised once per process, so the engines are registered by the
        // first test and not again by later ones.
        static const bool engines = (zy::dbeSys(), true);
        (void)engines;
        // Written before the editor is started, so it finds these defaults. The comment, the blank
        // line and the second section are there to show that a save leaves them alone.
        zytest::writeBytes(home.file("Kestrix.ini"),
                           "[DEFAULTS]\r\n; the editor's defaults\r\nDBE=DBFNTX\r\nDATA_DIR=" + data.str() +
                               "\r\n\r\n[OTHER]\r\nKEY=kept\r\n");
        editor = std::make_unique<zytest::EditorThread>(xpp::Value(data.str()), xpp::Value(),
                                                        xpp::Value("DBFNTX"));
        ASSERT_TRUE(editor->main);
    }
    // Runs fn in the thread that owns the main window and returns once it has run, so fn may
    // capture locals by reference. An empty fn serves as a round trip: input sent before it gets
    // its turn before the test looks at the result.
    bool inEditor(std::function<void()> fn) { return zytest::RunInOwner(editor->main, std::move(fn)); }
    // Returns null if the dialog doesn't appear in time. ASSERT_TRUE can't be used in a function
    // that returns a value, so failures are only recorded here and each caller asserts the pointer
    // itself.
    std::shared_ptr<xpp::XbpDialog> open() {
        EXPECT_TRUE(GuiDriver::pickMenu(*editor->main, "~File/~Options"));
        std::shared_ptr<xpp::XbpDialog> d;
        EXPECT_TRUE(GuiDriver::pumpUntil(
            [&] { return (d = GuiDriver::dialogTitled("Set Default Options")) != nullptr; }));
        // Ready for the user once its first control, the engine's entry, has the keys.
        auto combo = d ? Named<xpp::XbpComboBox>(*d, "Dbe") : nullptr;
        EXPECT_TRUE(combo && xpp::test::waitKeysIn(*combo));
        return d;
    }
    bool click(xpp::XbpWindow& w) {
        return GuiDriver::click(w) && inEditor([] {});
    }
    // A copy taken in the editor's thread. It doesn't follow later changes, so call this again
    // after each action.
    zy::EditorState state() {
        zy::EditorState s;
        EXPECT_TRUE(inEditor([&] { s = *zy::editorState(); }));
        return s;
    }
    std::string ini() { return zytest::Bytes(home.file("Kestrix.ini")); }

    // The order matters: homeScope needs the path of home, and destruction runs backwards, so the
    // editor goes first, while its directories still exist.
    zytest::TempDir home, data;
    zytest::HomeScope homeScope{home.path().string()};
    std::unique_ptr<zytest::EditorThread> editor;
};

TEST_F(OptionsDialogTest, ChoosingSdfntxProposesSdfAndSaveWritesAndAppliesIt) {
    auto d = open();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->currentSize(), (xpp::Size{473, 284}));
    auto combo = Named<xpp::XbpComboBox>(*d, "Dbe");
    auto ext = Named<zy::XbpGet>(*d, "FileExt"), desc = Named<zy::XbpGet>(*d, "ExtDesc");
    auto dir = Named<zy::XbpGet>(*d, "DefDir");
    auto multi = Named<xpp::XbpCheckBox>(*d, "MultiUser"),
         deleted = Named<xpp::XbpCheckBox>(*d, "ShowDeleted");
    ASSERT_TRUE(combo && ext && desc && dir && multi && deleted);
    EXPECT_EQ(combo->sle()->editBuffer(), "DBFNTX");
    // The user goes down the list to SDFNTX; each item chosen proposes its extension.
    ASSERT_TRUE(GuiDriver::focus(*combo->sle()));
    // The limit of 20 ends the loop if SDFNTX isn't in the list; the assertion after it then fails
    // instead of the test hanging.
    for (int i = 0; i < 20 && combo->sle()->editBuffer() != "SDFNTX"; ++i) {
        ASSERT_TRUE(GuiDriver::pressKey(*combo->sle(), xpp::KEY_DOWN));
        ASSERT_TRUE(inEditor([] {}));
        if (combo->sle()->editBuffer() == "DELCDX") {
            // Polled, because the proposal may reach the fields later than the engine's name
            // reaches the entry.
            EXPECT_TRUE(GuiDriver::pumpUntil(
                [&] { return ext->editBuffer() == "CSV" && desc->editBuffer() == "CSV Files"; }, 5000));
        }
    }
    ASSERT_EQ(combo->sle()->editBuffer(), "SDFNTX");
    EXPECT_TRUE(GuiDriver::pumpUntil(
        [&] { return ext->editBuffer() == "SDF" && desc->editBuffer() == "SDF Files"; }, 5000));
    // Given without a closing slash; the save adds it, so "/srv/tables" is expected back as
    // "/srv/tables/".
    ASSERT_TRUE(inEditor([&] { dir->SetData(xpp::Value("/srv/tables")); }));
    // Read before the click, as the test relies on the change and not on a particular starting
    // value.
    const bool multiBefore = state().lMultiUser;
    ASSERT_TRUE(click(*multi));
    ASSERT_TRUE(GuiDriver::screenshot(*d, GuiDriver::screenshotPath("options_dialog.png")));
    auto save = Named<xpp::XbpPushButton>(*d, "Save");
    ASSERT_TRUE(save && click(*save));
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::dialogTitled("Set Default Options"); }));

    const auto s = state();
    EXPECT_EQ(s.cDBE, "SDFNTX");
    EXPECT_EQ(s.cExtension, "SDF");
    EXPECT_EQ(s.cExtDesc, "SDF Files");
    EXPECT_EQ(s.cDirectory, "/srv/tables/");
    EXPECT_EQ(s.lMultiUser, !multiBefore);
    std::string engine;
    xpp::Value hidden;
    ASSERT_TRUE(inEditor([&] {
        engine = xpp::dbeSetDefault();
        hidden = xpp::set(xpp::SET_DELETED);
    }));
    EXPECT_EQ(engine, "SDFNTX");
    // The two flags are opposites: SET_DELETED on hides deleted records. With lShowDeleted false,
    // hidden is true and the ini gets SET_DELETED=On.
    EXPECT_EQ(hidden.log(), !s.lShowDeleted);
    EXPECT_EQ(editor->main->oInfoLine->caption.str(), zy::InfoLineText(s.lMultiUser, s.lShowDeleted));
    // New keys go after the section's last line, blank lines and comments kept in place.
    EXPECT_EQ(ini(),
              std::string("[DEFAULTS]\r\n; the editor's defaults\r\nDBE=SDFNTX\r\nDATA_DIR=/srv/tables/\r\n"
                          "\r\nTABLE_EXT=SDF\r\nEXT_DESC=SDF Files\r\nSET_DELETED=") +
                  (s.lShowDeleted ? "Off" : "On") + "\r\nMULTI_USER=" + (s.lMultiUser ? "True" : "False") +
                  "\r\n[OTHER]\r\nKEY=kept\r\n");
}

// Enter takes the highlighted item, so a list that opened on its first item instead of the current
// one would silently change the engine.
TEST_F(OptionsDialogTest, TheEngineListOpensOnTheEngineShownAndEnterThenSaveKeepsIt) {
    auto d = open();
    ASSERT_TRUE(d);
    auto combo = Named<xpp::XbpComboBox>(*d, "Dbe");
    ASSERT_TRUE(combo);
    EXPECT_EQ(combo->sle()->editBuffer(), "DBFNTX");
    ASSERT_TRUE(GuiDriver::pressKey(*combo->sle(), xpp::KEY_ALT + xpp::KEY_DOWN));
    // openListItem() is empty until the list is open, so this waits for it before Enter is sent.
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return GuiDriver::openListItem(*combo).has_value(); }));
    EXPECT_EQ(GuiDriver::openListItem(*combo), "DBFNTX");
    ASSERT_TRUE(GuiDriver::pressKey(xpp::KEY_ENTER));
    ASSERT_TRUE(inEditor([] {}));
    EXPECT_EQ(combo->sle()->editBuffer(), "DBFNTX");
    auto save = Named<xpp::XbpPushButton>(*d, "Save");
    ASSERT_TRUE(save && click(*save));
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::dialogTitled("Set Default Options"); }));
    EXPECT_EQ(state().cDBE, "DBFNTX");
    // The line break in front makes the match a whole line, not the tail of a longer key.
    EXPECT_NE(ini().find("\r\nDBE=DBFNTX\r\n"), std::string::npos) << ini();
}

// The check boxes act on the state as soon as they are clicked, while the file waits for Save.
TEST_F(OptionsDialogTest, CloseWritesNothingButKeepsTheToggledFlags) {
    const std::string before = ini();
    const auto s0 = state();
    auto d = open();
    ASSERT_TRUE(d);
    auto multi = Named<xpp::XbpCheckBox>(*d, "MultiUser"),
         deleted = Named<xpp::XbpCheckBox>(*d, "ShowDeleted");
    ASSERT_TRUE(multi && deleted);
    ASSERT_TRUE(click(*multi));
    ASSERT_TRUE(click(*deleted));
    auto close = Named<xpp::XbpPushButton>(*d, "Close");
    ASSERT_TRUE(close && click(*close));
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::dialogTitled("Set Default Options"); }));
    const auto s = state();
    EXPECT_EQ(s.lMultiUser, !s0.lMultiUser);
    EXPECT_EQ(s.lShowDeleted, !s0.lShowDeleted);
    EXPECT_EQ(s.cDBE, s0.cDBE);
    EXPECT_EQ(ini(), before);
    // Compared with the old flags: after Close the info line still shows what it did before the
    // clicks.
    EXPECT_EQ(editor->main->oInfoLine->caption.str(), zy::InfoLineText(s0.lMultiUser, s0.lShowDeleted));
}

// A backslash counts as a separator too, and an empty directory becomes the root "/".
TEST(OptionsDirectory, ASeparatorIsAddedOnlyWhenMissing) {
    EXPECT_EQ(zy::DirectoryWithSeparator("/data"), "/data/");
    EXPECT_EQ(zy::DirectoryWithSeparator("/data/"), "/data/");
    EXPECT_EQ(zy::DirectoryWithSeparator("C:\\DATA\\"), "C:\\DATA\\");
    EXPECT_EQ(zy::DirectoryWithSeparator(""), "/");
}

}  // namespace

namespace {

// The directory as a user edits it: End goes past the last character whatever length the path had, Backspace
// takes that character, typing lengthens the path; and a path cut shorter is saved without blanks.
TEST_F(OptionsDialogTest, TheDirectoryIsEditedAtItsEndAndSavedAsShownWithOneClosingSlash) {
    // Set before the dialog is opened, because its field is filled from the state at that point.
    ASSERT_TRUE(inEditor([] { zy::editorState()->cDirectory = "/srv/data/a/long/way/to/tables/"; }));
    auto d = open();
    ASSERT_TRUE(d);
    auto dir = Named<zy::XbpGet>(*d, "DefDir");
    // The keys below name no window, so the field must have the keyboard first.
    ASSERT_TRUE(dir && GuiDriver::focus(*dir) && xpp::test::waitKeysIn(*dir));
    ASSERT_TRUE(GuiDriver::pressKey(xpp::KEY_END));
    ASSERT_TRUE(GuiDriver::pressKey(xpp::KEY_BS));
    ASSERT_TRUE(inEditor([] {}));
    // Trimmed, since the edit buffer may be padded with blanks.
    EXPECT_EQ(xpp::rtrim(dir->editBuffer()), "/srv/data/a/long/way/to/tables");
    ASSERT_TRUE(GuiDriver::typeText("2//"));
    ASSERT_TRUE(inEditor([] {}));
    EXPECT_EQ(xpp::rtrim(dir->editBuffer()), "/srv/data/a/long/way/to/tables2//");
    auto save = Named<xpp::XbpPushButton>(*d, "Save");
    ASSERT_TRUE(save && click(*save));
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::dialogTitled("Set Default Options"); }));
    // Backspace took the slash and "2//" was typed, leaving "tables2//"; the save reduces the two
    // closing slashes to one.
    EXPECT_EQ(state().cDirectory, "/srv/data/a/long/way/to/tables2/");
    EXPECT_NE(ini().find("DATA_DIR=/srv/data/a/long/way/to/tables2/\r\n"), std::string::npos) << ini();

    // Shorter than it was loaded: Home, Ctrl+Y empties the field, the new path is typed.
    d = open();
    ASSERT_TRUE(d);
    // The first dialog is closed, so its controls are looked up anew in the second.
    dir = Named<zy::XbpGet>(*d, "DefDir");
    ASSERT_TRUE(dir && GuiDriver::focus(*dir) && xpp::test::waitKeysIn(*dir));
    // Ctrl+Y deletes from the cursor onwards, so the cursor must be at the start.
    ASSERT_TRUE(GuiDriver::pressKey(xpp::KEY_HOME));
    ASSERT_TRUE(GuiDriver::pressKey(25));  // Ctrl+Y
    ASSERT_TRUE(GuiDriver::typeText("/srv/data"));
    save = Named<xpp::XbpPushButton>(*d, "Save");
    ASSERT_TRUE(save && click(*save));
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::dialogTitled("Set Default Options"); }));
    EXPECT_EQ(state().cDirectory, "/srv/data/");
    // The line break right after the slash shows that nothing of the 32-character path, not even
    // blanks, follows the new one.
    EXPECT_NE(ini().find("DATA_DIR=/srv/data/\r\n"), std::string::npos) << ini();
}

}  // namespace
