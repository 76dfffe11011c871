// An editor running in its own thread with the four dictionary tables in its program folder, holding three
// dictionaries, and the means to open the dictionary windows in it and look at what they show and store.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "app/tableeditor/dictionary/data_dictionary.h"
#include "platform/gui/xbp_combo_box.h"
#include "platform/gui/xbp_list_box.h"
#include "platform/sys/error.h"
#include "support/counted_breaks.h"
#include "support/gui_kit.h"
#include "support/list_items.h"
#include "tests/app/tableeditor/browse/dialog_fixture.h"
#include "tests/app/tableeditor/dictionary/dictionary_fixture.h"

namespace zytest {

inline xpp::Value N(double n) {
    return xpp::Value::number(n, 4, 0);
}
inline xpp::Value C(const char* s) {
    return xpp::Value(std::string(s));
}

class DictionaryWindowTest : public EditorDialogTest {
  protected:
    void SetUp() override {
        EditorDialogTest::SetUp();
        // The program's error handler, as a user's "Cancel" answers it: counted, then a break.
        xpp::setDefaultErrorBlock(countingBreak(errors));
        xpp::test::GuiDriver::clearMessageBoxes();
        folder = home.path().string() + "/";
    }
    void TearDown() override {
        second.reset();
        EditorDialogTest::TearDown();
        xpp::setDefaultErrorBlock(xpp::Value());
        xpp::dbCloseAll();
    }

    // The four tables with three dictionaries: B (one file), A (two files) and C (none), in that record
    // order.
    void makeDictionaries() {
        CreateDictionaryTables(folder);
        AddDictRows(folder, "Dictionary",
                    {{C("B"), C("Bee tables"), C("/data/b"), C("DBFCDX"), N(1)},
                     {C("A"), C("Accounts"), C("/data/a/"), C("DBFNTX"), N(2)},
                     {C("C"), C("Cee"), C("/data/c"), C("FOXCDX"), N(0)}});
        AddDictRows(folder, "Files",
                    {{C("A"), C("ORDERS.DBF")}, {C("B"), C("CUSTOMER.DBF")}, {C("A"), C("CUSTOMER.DBF")}});
        AddDictRows(folder, "Structure",
                    {{C("A"), C("CUSTOMER.DBF"), C("NAME"), C("C"), N(20), N(0)},
                     {C("B"), C("CUSTOMER.DBF"), C("CODE"), C("C"), N(5), N(0)},
                     {C("A"), C("ORDERS.DBF"), C("NUMBER"), C("N"), N(8), N(0)},
                     {C("A"), C("CUSTOMER.DBF"), C("CITY"), C("C"), N(15), N(0)}});
        AddDictRows(folder, "Indexes",
                    {{C("A"), C("CUSTOMER.DBF"), C("CUSTOMER.NTX"), C(""), C("NAME"), false, false, C("")},
                     {C("B"), C("CUSTOMER.DBF"), C("CUSTOMER.CDX"), C("CODE"), C("CODE"), false, true, C("")},
                     {C("A"), C("ORDERS.DBF"), C("ORDERS.CDX"), C("NUMBER"), C("STR(NUMBER,8,0)"), true,
                      false, C("NUMBER > 0")}});
    }

    // Starts an editor (no table open).
    void startEditor() {
        editor = std::make_unique<EditorThread>(xpp::Value(data.path().string() + "/"), xpp::Value(),
                                                xpp::Value("DBFNTX"));
        ASSERT_TRUE(editor->main);
    }
    // Starts a second editor beside the first.
    void startSecond() {
        second = std::make_unique<EditorThread>(xpp::Value(data.path().string() + "/"), xpp::Value(),
                                                xpp::Value("DBFNTX"));
        ASSERT_TRUE(second->main);
    }
    // Runs DataDictionary in the editor and waits for its window.
    std::shared_ptr<xpp::XbpDialog> openDictionary() {
        EXPECT_TRUE(PostToOwner(editor->main, [] { zy::dict::DataDictionary(); }));
        return waitDialog("Data Dictionaries");
    }
    static std::shared_ptr<xpp::XbpDialog> waitDialog(const std::string& title) {
        std::shared_ptr<xpp::XbpDialog> d;
        EXPECT_TRUE(xpp::test::GuiDriver::pumpUntil([&] {
            return (d = xpp::test::GuiDriver::dialogTitled(title)) != nullptr;
        })) << title;
        return d;
    }
    // Clicks the control named `name` of `d` and waits for the dialog titled `title`.
    std::shared_ptr<xpp::XbpDialog> openFrom(const xpp::XbpDialog& d, const std::string& name,
                                             const std::string& title) {
        auto b = named<xpp::XbpPushButton>(d, name);
        EXPECT_TRUE(b) << name;
        if (!b || !xpp::test::GuiDriver::click(*b)) return nullptr;
        return waitDialog(title);
    }
    // Clicks `name` and waits until `d` is gone and the editor has done what follows its closing.
    bool closeWith(const xpp::XbpDialog& d, const std::string& name) {
        auto b = named<xpp::XbpPushButton>(d, name);
        return b && xpp::test::GuiDriver::click(*b) && gone(d);
    }
    // Waits until `d` is gone and the editor has done what follows its closing.
    bool gone(const xpp::XbpDialog& d) {
        return xpp::test::waitGone(d) && inEditor([] {});
    }
    template <class T>
    static std::shared_ptr<T> named(const xpp::XbpDialog& d, const std::string& name) {
        return xpp::test::controlNamed<T>(d.drawingArea(), name);
    }
    // Marks item n of a list with a click and waits until the editor has handled it.
    bool mark(xpp::XbpListBox& list, int n) {
        return xpp::test::GuiDriver::markListItems(list, {n}) && inEditor([] {});
    }
    // The ID of the current Dictionary row, read in the editor ("" when the table is not open).
    std::string currentId() {
        std::string id;
        EXPECT_TRUE(inEditor([&] {
            if (xpp::select("Dictionary") == 0) return;
            const int before = xpp::select();
            xpp::dbSelectArea("Dictionary");
            id = xpp::rtrim(xpp::fieldGet(1).str());
            xpp::dbSelectArea(before);
        }));
        return id;
    }
    // Rows of a table on disk (the dictionary closed), as DictRows gives them, each trimmed.
    std::vector<std::vector<std::string>> disk(const std::string& name, bool withDeleted = false) {
        auto rows = DictRows(folder, name, withDeleted);
        for (auto& r : rows)
            for (auto& f : r) f = xpp::rtrim(f);
        return rows;
    }
    // The rows of `name` on disk whose first field (ID) is `id`.
    std::vector<std::vector<std::string>> diskOf(const std::string& name, const std::string& id) {
        std::vector<std::vector<std::string>> out;
        for (auto& r : disk(name))
            if (r[0] == id) out.push_back(r);
        return out;
    }

    std::string folder;
    std::atomic<int> errors{0};
    std::unique_ptr<EditorThread> second;
};

// A dictionary's files window open over its main window and header editor.
class DictionaryFilesWindowTest : public DictionaryWindowTest {
  protected:
    // Opens the main window, marks dictionary item `row`, its header editor and its files window.
    void openFiles(int row) {
        startEditor();
        main = openDictionary();
        ASSERT_TRUE(main);
        ASSERT_TRUE(mark(*named<xpp::XbpListBox>(*main, "Dictionaries"), row));
        header = openFrom(*main, "Edit", "Dictionaries Info");
        ASSERT_TRUE(header);
        files = openFrom(*header, "Edit Files", "File Details");
        ASSERT_TRUE(files);
        fileList = named<xpp::XbpListBox>(*files, "Files");
        indexList = named<xpp::XbpListBox>(*files, "Indexes");
        structure = named<xpp::XbpBrowse>(*files, "Structure");
        ASSERT_TRUE(fileList && indexList && structure);
    }
    // Closes the three windows (the tables with them).
    void closeAll() {
        ASSERT_TRUE(closeWith(*files, "Close"));
        ASSERT_TRUE(closeWith(*header, "Close"));
        ASSERT_TRUE(closeWith(*main, "Close"));
    }
    // The Structure rows of one dictionary's file on disk: name, type, length, decimals.
    std::vector<std::vector<std::string>> fieldsOf(const std::string& id, const std::string& file) {
        std::vector<std::vector<std::string>> out;
        for (auto& r : diskOf("Structure", id))
            if (r[1] == file) out.push_back({r[2], r[3], r[4], r[5]});
        return out;
    }

    std::shared_ptr<xpp::XbpDialog> main, header, files;
    std::shared_ptr<xpp::XbpListBox> fileList, indexList;
    std::shared_ptr<xpp::XbpBrowse> structure;
};

}  // namespace zytest
