// A user working a dictionary over a folder of real tables from its files window: Scan, a new file by name,
// field rows typed into the structure browse, index definitions typed into "Create Index", then "Apply" from
// the main window with its questions and folder picker.
#pragma once

#include <string>
#include <vector>

#include "app/tableeditor/dictionary/index_def_dialog.h"
#include "app/tableeditor/dictionary/new_file_form.h"
#include "platform/gui/keys.h"
#include "support/list_items.h"
#include "tests/app/tableeditor/dictionary/apply_dictionary_fixture.h"
#include "tests/app/tableeditor/dictionary/scan_fixture.h"

namespace zytest {

class DictionaryUserTest : public DictionaryScanTest {
  protected:
    // "Scan" of the whole folder, its progress window closed at its end; the file list then shows `expected`.
    void scanTheFolder(const std::vector<std::string>& expected) {
        press("Scan", {"No", "Yes", "Yes"});
        const auto progress = waitDialog("Scan Progress");
        ASSERT_TRUE(progress);
        const auto close = named<xpp::XbpPushButton>(*progress, "Close");
        ASSERT_TRUE(close && xpp::test::GuiDriver::pumpUntil([&] { return close->isEnabled(); }));
        ASSERT_TRUE(closeWith(*progress, "Close"));
        ASSERT_EQ(xpp::test::listItems(*fileList), expected);
    }

    void addNewFile(const std::string& name) {
        press("File Insert", {});
        const auto form = waitDialog("Add New File");
        ASSERT_TRUE(form && inEditor([] {}));
        const auto field = named<xpp::XbpSle>(*form, "Filename");
        ASSERT_TRUE(field && xpp::test::GuiDriver::typeText(*field, name) && inEditor([] {}));
        ASSERT_TRUE(closeWith(*form, "Save"));
    }

    // Inserts a field row for the marked file and types its four cells, each ended with Enter.
    void addField(int row, const std::vector<std::string>& cells) {
        using xpp::test::GuiDriver;
        press("Field Insert", {"Yes"});
        ASSERT_TRUE(inEditor([] {}));
        ASSERT_TRUE(GuiDriver::clickCell(*structure, row, 1) && inEditor([] {}));
        for (std::size_t col = 1; col <= cells.size(); ++col) {
            SCOPED_TRACE(cells[col - 1]);
            const std::string& typed = cells[col - 1];
            // The first key opens the cell's editor, which takes the rest.
            ASSERT_TRUE(GuiDriver::typeText(*structure, typed.substr(0, 1)) && inEditor([] {}));
            ASSERT_TRUE(GuiDriver::typeText(typed.substr(1)));
            ASSERT_TRUE(GuiDriver::pressKey(xpp::KEY_ENTER) && inEditor([] {}));
            if (col == cells.size()) break;
            // The editor moves on to the next cell and opens there; Esc closes it unchanged.
            ASSERT_TRUE(GuiDriver::pumpUntil([&] { return structure->colPos() == int(col) + 1; }));
            ASSERT_TRUE(inEditor([] {}) && inEditor([] {}));
            ASSERT_TRUE(GuiDriver::pressKey(xpp::KEY_ESC) && inEditor([] {}));
        }
    }

    // An index definition for the marked file typed into "Create Index": `key`, then the tag for an engine
    // with tags, else the NTX file `ntxFile` answered in the save dialog; Unique when asked.
    void addIndexDefinition(const std::string& key, const std::string& tag, const std::string& ntxFile,
                            bool unique = false) {
        using xpp::test::GuiDriver;
        press("Index Insert", {});
        const auto d = std::dynamic_pointer_cast<zy::dict::IndexDefDialog>(waitDialog("Create Index"));
        ASSERT_TRUE(d && inEditor([] {}));
        ASSERT_TRUE(GuiDriver::typeText(*d->oIndexKey, key) && inEditor([] {}));
        if (d->oTagName->isEnabled()) {
            ASSERT_TRUE(GuiDriver::typeText(*d->oTagName, tag) && inEditor([] {}));
        } else {
            GuiDriver::answerNextFileDialog({ntxFile});
        }
        if (unique) {
            ASSERT_TRUE(GuiDriver::click(*d->oUnique) && inEditor([] {}));
        }
        ASSERT_TRUE(closeWith(*d, "Create"));
    }

    // Marks dictionary item 2 in the main window, presses "Apply", answers both questions with Yes and picks
    // `target`; the run then goes on by itself.
    void startApply(const std::string& target) {
        ASSERT_TRUE(mark(*named<xpp::XbpListBox>(*main, "Dictionaries"), 2));
        xpp::test::GuiDriver::answerNextMessageBox("Yes");
        xpp::test::GuiDriver::answerNextMessageBox("Yes");
        ASSERT_TRUE(click(*main, "Apply"));
        PickFolder(target, [this] { return inEditor([] {}); });
    }

    // startApply, then closes the progress window at the end of the run.
    void applyTo(const std::string& target) {
        ASSERT_NO_FATAL_FAILURE(startApply(target));
        const auto progress = waitDialog("Applying dictionary");
        ASSERT_TRUE(progress);
        const auto close = named<xpp::XbpPushButton>(*progress, "Close");
        ASSERT_TRUE(close && xpp::test::GuiDriver::pumpUntil([&] { return close->isEnabled(); }));
        ASSERT_TRUE(closeWith(*progress, "Close"));
    }
};

}  // namespace zytest
