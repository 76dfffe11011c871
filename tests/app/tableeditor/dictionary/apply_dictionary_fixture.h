// An editor running in a thread of its own with the four dictionary tables in its program folder, holding a
// dictionary over a target folder, and the means to press the main window's "Apply" and answer its picker.
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>

#include "app/common/progress_bar.h"
#include "app/filetools/dir_selector.h"
#include "app/tableeditor/dictionary/data_dictionary.h"
#include "app/tableeditor/dictionary/dictionary_tables.h"
#include "platform/gui/xbp_list_box.h"
#include "platform/sys/app_info.h"
#include "platform/sys/path.h"
#include "support/child_locks.h"
#include "support/counted_breaks.h"
#include "support/dir_tree.h"
#include "tests/app/tableeditor/browse/dialog_fixture.h"
#include "tests/app/tableeditor/dictionary/apply_fixture.h"
#include "tests/app/tableeditor/dictionary/dictionary_fixture.h"

namespace zytest {

inline xpp::Value DictNumber(double n) {
    return xpp::Value::number(n, 4, 0);
}

// Chooses `path` in the open "Select Directory" picker of an editor thread, as a user does, and presses Ok;
// `ownerIdle` returns once that thread has handled what was done.
inline void PickFolder(const std::string& path, const std::function<bool()>& ownerIdle) {
    std::shared_ptr<xpp::XbpDialog> picker;
    ASSERT_TRUE(xpp::test::GuiDriver::pumpUntil(
        [&] { return (picker = xpp::test::GuiDriver::dialogTitled("Select Directory")) != nullptr; }));
    const auto dirs = xpp::test::findControl<zy::DirSelector>(picker->drawingArea());
    ASSERT_TRUE(dirs);
    const xpp::XbpTreeItemRef item = WalkTo(*dirs->dirTree, path, ownerIdle);
    ASSERT_TRUE(item) << path;
    ASSERT_TRUE(xpp::test::GuiDriver::clickItem(*dirs->dirTree, *item));
    ASSERT_TRUE(xpp::test::GuiDriver::pumpUntil([&] { return dirs->dirTree->selectedItem() == item; }));
    const auto ok = xpp::test::controlNamed<xpp::XbpPushButton>(picker->drawingArea(), "Ok");
    ASSERT_TRUE(ok && xpp::test::GuiDriver::click(*ok));
    ASSERT_TRUE(xpp::test::waitGone(*picker));
}

class ApplyDictionaryTest : public EditorDialogTest {
  protected:
    void SetUp() override {
        EditorDialogTest::SetUp();
        xpp::test::GuiDriver::clearMessageBoxes();
        xpp::setDefaultErrorBlock(countingBreak(errors));
        folder = home.path().string() + "/";
    }
    void TearDown() override {
        EditorDialogTest::TearDown();
        xpp::setDefaultErrorBlock(xpp::Value());
        xpp::dbCloseAll();
    }

    // Dictionary "D1" (FOXCDX) over the target folder's PEOPLE.DBF, one field added and two orders, and a
    // table NEWT.DBF that the folder lacks; "D0" with no file.
    void makeDictionary(const std::string& directory) {
        CreateDictionaryTables(folder);
        AddDictRows(folder, "Dictionary",
                    {{xpp::Value("D0"), xpp::Value("Empty"), xpp::Value(directory), xpp::Value("FOXCDX"),
                      DictNumber(0)},
                     {xpp::Value("D1"), xpp::Value("People"), xpp::Value(directory), xpp::Value("FOXCDX"),
                      DictNumber(2)}});
        AddDictRows(
            folder, "Files",
            {{xpp::Value("D1"), xpp::Value("PEOPLE.DBF")}, {xpp::Value("D1"), xpp::Value("NEWT.DBF")}});
        std::vector<std::vector<xpp::Value>> rows;
        auto fields = peopleFields();
        fields.push_back({"EXTRA", "C", 5, 0});
        for (const auto& f : fields)
            rows.push_back({xpp::Value("D1"), xpp::Value("PEOPLE.DBF"), xpp::Value(f.name),
                            xpp::Value(f.type), DictNumber(f.len), DictNumber(f.dec)});
        rows.push_back({xpp::Value("D1"), xpp::Value("NEWT.DBF"), xpp::Value("CODE"), xpp::Value("C"),
                        DictNumber(6), DictNumber(0)});
        AddDictRows(folder, "Structure", rows);
        AddDictRows(folder, "Indexes",
                    {{xpp::Value("D1"), xpp::Value("PEOPLE.DBF"), xpp::Value("PEOPLE.CDX"),
                      xpp::Value("NAME"), xpp::Value("UPPER(NAME)"), false, false, xpp::Value("")},
                     {xpp::Value("D1"), xpp::Value("PEOPLE.DBF"), xpp::Value("PEOPLE.CDX"),
                      xpp::Value("CODE"), xpp::Value("CODE"), false, true, xpp::Value("")},
                     {xpp::Value("D1"), xpp::Value("NEWT.DBF"), xpp::Value("NEWT.CDX"), xpp::Value("CODE"),
                      xpp::Value("CODE"), false, false, xpp::Value("")}});
    }
    void startEditor() {
        editor = std::make_unique<EditorThread>(xpp::Value(data.path().string() + "/"), xpp::Value(),
                                                xpp::Value("DBFNTX"));
        ASSERT_TRUE(editor->main);
    }
    std::shared_ptr<xpp::XbpDialog> waitDialog(const std::string& title) {
        std::shared_ptr<xpp::XbpDialog> d;
        EXPECT_TRUE(xpp::test::GuiDriver::pumpUntil([&] {
            return (d = xpp::test::GuiDriver::dialogTitled(title)) != nullptr;
        })) << title
            << boxesSeen();
        return d;
    }
    // The message boxes shown so far, for a failure's report.
    static std::string boxesSeen() {
        std::string seen;
        for (const auto& box : xpp::test::GuiDriver::messageBoxes())
            seen += "\nbox: " + box.text + " [" + box.answer + "]";
        return seen;
    }
    template <class T>
    static std::shared_ptr<T> named(const xpp::XbpDialog& d, const std::string& name) {
        return xpp::test::controlNamed<T>(d.drawingArea(), name);
    }
    // Opens the main window, marks the dictionary of list item `item` and presses "Apply".
    std::shared_ptr<xpp::XbpDialog> pressApply(int item) {
        EXPECT_TRUE(PostToOwner(editor->main, [] { zy::dict::DataDictionary(); }));
        main = waitDialog("Data Dictionaries");
        if (!main) return nullptr;
        auto list = xpp::test::findControl<xpp::XbpListBox>(main->drawingArea());
        EXPECT_TRUE(list && xpp::test::GuiDriver::markListItems(*list, {item}) && inEditor([] {}));
        auto apply = named<xpp::XbpPushButton>(*main, "Apply");
        EXPECT_TRUE(apply && xpp::test::GuiDriver::click(*apply));
        return main;
    }
    // The reference FoxPro table as PEOPLE.DBF (a name that FILE_NAME holds) with its memo and index file.
    static std::string copyPeople(const TempDir& target) {
        for (const char* ext : {"fpt", "cdx", "dbf"})
            std::filesystem::copy_file(fixturePath(std::string("cdxpeople.") + ext),
                                       target.file(std::string("PEOPLE.") + ext));
        return target.file("PEOPLE.dbf");
    }
    // Chooses `path` in the open folder picker and presses Ok.
    void pick(const std::string& path) {
        PickFolder(path, [this] { return inEditor([] {}); });
    }
    // Answers both questions Yes, presses "Apply" on the dictionary of list item `item`, picks the folder
    // `path` and waits until the run is done: the window "Applying dictionary" offers its Close. Answers the
    // window, or nullptr (the test failed) when it or its Close never came.
    std::shared_ptr<xpp::XbpDialog> applyUntilDone(int item, const std::string& path) {
        xpp::test::GuiDriver::answerNextMessageBox("Yes");
        xpp::test::GuiDriver::answerNextMessageBox("Yes");
        if (!pressApply(item)) return nullptr;
        pick(path);
        const auto dlg = waitDialog("Applying dictionary");
        const auto close = dlg ? named<xpp::XbpPushButton>(*dlg, "Close") : nullptr;
        EXPECT_TRUE(close) << "the window has its Close";
        if (!close || !xpp::test::GuiDriver::pumpUntil([&] { return close->isEnabled(); })) {
            ADD_FAILURE() << "the run ends and Close is offered";
            return nullptr;
        }
        return dlg;
    }
    void closeMain() {
        if (!main) return;
        if (auto close = named<xpp::XbpPushButton>(*main, "Close")) xpp::test::GuiDriver::click(*close);
        EXPECT_TRUE(xpp::test::waitGone(*main));
    }

    std::string folder;
    std::shared_ptr<xpp::XbpDialog> main;
    std::atomic<int> errors{0};
};

}  // namespace zytest
