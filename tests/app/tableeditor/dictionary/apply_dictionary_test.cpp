// The dictionary main window's "Apply", driven as a user: the two questions, the folder picker, the
// "Applying dictionary" window with its two bars and path line, Close enabled at the end; and what lands in
// the chosen folder.
#include "app/common/progress_bar.h"
#include "app/filetools/dir_selector.h"
#include "app/tableeditor/dictionary/data_dictionary.h"
#include "app/tableeditor/dictionary/dictionary_tables.h"
#include "platform/gui/xbp_list_box.h"
#include "support/dir_tree.h"
#include "tests/app/tableeditor/browse/dialog_fixture.h"
#include "tests/app/tableeditor/dictionary/apply_fixture.h"
#include "tests/app/tableeditor/dictionary/dictionary_fixture.h"

using xpp::Value;
using xpp::test::GuiDriver;

namespace {

Value N(double n) {
    return Value::number(n, 4, 0);
}
Value C(const std::string& s) {
    return Value(s);
}

class ApplyDictionaryTest : public zytest::EditorDialogTest {
  protected:
    void SetUp() override {
        EditorDialogTest::SetUp();
        GuiDriver::clearMessageBoxes();
        xpp::setDefaultErrorBlock(xpp::makeBlock([this](std::span<const Value> a) -> Value {
            ++errors;
            xpp::breakWith(a.empty() ? Value() : a[0]);
        }));
        folder = home.path().string() + "/";
    }
    void TearDown() override {
        EditorDialogTest::TearDown();
        xpp::setDefaultErrorBlock(Value());
        xpp::dbCloseAll();
    }

    // Dictionary "D1" (FOXCDX) over the target folder's PEOPLE.DBF, one field added and two orders, and a
    // table NEWT.DBF that the folder lacks; "D0" with no file.
    void makeDictionary(const std::string& directory) {
        zytest::CreateDictionaryTables(folder);
        zytest::AddDictRows(folder, "Dictionary",
                            {{C("D0"), C("Empty"), C(directory), C("FOXCDX"), N(0)},
                             {C("D1"), C("People"), C(directory), C("FOXCDX"), N(2)}});
        zytest::AddDictRows(folder, "Files", {{C("D1"), C("PEOPLE.DBF")}, {C("D1"), C("NEWT.DBF")}});
        std::vector<std::vector<Value>> rows;
        auto fields = zytest::peopleFields();
        fields.push_back({"EXTRA", "C", 5, 0});
        for (const auto& f : fields)
            rows.push_back({C("D1"), C("PEOPLE.DBF"), C(f.name), C(f.type), N(f.len), N(f.dec)});
        rows.push_back({C("D1"), C("NEWT.DBF"), C("CODE"), C("C"), N(6), N(0)});
        zytest::AddDictRows(folder, "Structure", rows);
        zytest::AddDictRows(
            folder, "Indexes",
            {{C("D1"), C("PEOPLE.DBF"), C("PEOPLE.CDX"), C("NAME"), C("UPPER(NAME)"), false, false, C("")},
             {C("D1"), C("PEOPLE.DBF"), C("PEOPLE.CDX"), C("CODE"), C("CODE"), false, true, C("")},
             {C("D1"), C("NEWT.DBF"), C("NEWT.CDX"), C("CODE"), C("CODE"), false, false, C("")}});
    }
    void startEditor() {
        editor = std::make_unique<zytest::EditorThread>(Value(data.path().string() + "/"), Value(),
                                                        Value("DBFNTX"));
        ASSERT_TRUE(editor->main);
    }
    std::shared_ptr<xpp::XbpDialog> waitDialog(const std::string& title) {
        std::shared_ptr<xpp::XbpDialog> d;
        EXPECT_TRUE(GuiDriver::pumpUntil([&] { return (d = GuiDriver::dialogTitled(title)) != nullptr; }))
            << title << boxesSeen();
        return d;
    }
    // The message boxes shown so far, for a failure's report.
    static std::string boxesSeen() {
        std::string seen;
        for (const auto& box : GuiDriver::messageBoxes())
            seen += "\nbox: " + box.text + " [" + box.answer + "]";
        return seen;
    }
    template <class T>
    static std::shared_ptr<T> named(const xpp::XbpDialog& d, const std::string& name) {
        return xpp::test::controlNamed<T>(d.drawingArea(), name);
    }
    // Opens the main window, marks the dictionary of list item `item` and presses "Apply".
    std::shared_ptr<xpp::XbpDialog> pressApply(int item) {
        EXPECT_TRUE(zytest::PostToOwner(editor->main, [] { zy::dict::DataDictionary(); }));
        main = waitDialog("Data Dictionaries");
        if (!main) return nullptr;
        auto list = xpp::test::findControl<xpp::XbpListBox>(main->drawingArea());
        EXPECT_TRUE(list && GuiDriver::markListItems(*list, {item}) && inEditor([] {}));
        auto apply = named<xpp::XbpPushButton>(*main, "Apply");
        EXPECT_TRUE(apply && GuiDriver::click(*apply));
        return main;
    }
    // The reference FoxPro table as PEOPLE.DBF (a name that FILE_NAME holds) with its memo and index file.
    static std::string copyPeople(const zytest::TempDir& target) {
        for (const char* ext : {"fpt", "cdx", "dbf"})
            std::filesystem::copy_file(zytest::fixturePath(std::string("cdxpeople.") + ext),
                                       target.file(std::string("PEOPLE.") + ext));
        return target.file("PEOPLE.dbf");
    }
    // Chooses `path` in the open folder picker and presses Ok.
    void pick(const std::string& path) {
        const auto picker = waitDialog("Select Directory");
        ASSERT_TRUE(picker);
        const auto dirs = xpp::test::findControl<zy::DirSelector>(picker->drawingArea());
        ASSERT_TRUE(dirs);
        GuiDriver::settle();
        const xpp::XbpTreeItemRef item = zytest::WalkTo(*dirs->dirTree, path);
        ASSERT_TRUE(item) << path;
        ASSERT_TRUE(GuiDriver::clickItem(*dirs->dirTree, *item));
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return dirs->dirTree->selectedItem() == item; }));
        const auto ok = named<xpp::XbpPushButton>(*picker, "Ok");
        ASSERT_TRUE(ok && GuiDriver::click(*ok));
        ASSERT_TRUE(xpp::test::waitGone(*picker));
    }
    void closeMain() {
        if (!main) return;
        if (auto close = named<xpp::XbpPushButton>(*main, "Close")) GuiDriver::click(*close);
        EXPECT_TRUE(xpp::test::waitGone(*main));
    }

    std::string folder;
    std::shared_ptr<xpp::XbpDialog> main;
    std::atomic<int> errors{0};
};

}  // namespace

TEST_F(ApplyDictionaryTest, ApplyAsksPicksShowsBothBarsAndThePathAndWaitsForClose) {
    zytest::TempDir target;
    const std::string people = copyPeople(target);
    const auto before = zytest::readRecords(people, "FOXCDX");
    makeDictionary(target.path().string());
    startEditor();
    GuiDriver::answerNextMessageBox("Yes");
    GuiDriver::answerNextMessageBox("Yes");
    ASSERT_TRUE(pressApply(2));
    pick(target.path().string());
    const auto dlg = waitDialog("Applying dictionary");
    ASSERT_TRUE(dlg);
    const auto close = named<xpp::XbpPushButton>(*dlg, "Close");
    ASSERT_TRUE(close);
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return close->isEnabled(); }));
    const auto tables = named<zy::ProgressBar>(*dlg, "Tables");
    const auto records = named<zy::ProgressBar>(*dlg, "Records");
    const auto path = named<xpp::XbpStatic>(*dlg, "Path");
    ASSERT_TRUE(tables && records && path);
    EXPECT_TRUE(tables->isVisible());
    EXPECT_TRUE(records->isVisible());
    EXPECT_EQ(tables->counter(), 3);  // one step per table from 1
    // Files in index order: NEWT.DBF before PEOPLE.DBF.
    EXPECT_EQ(path->caption.str(), target.path().string() + "/PEOPLE.DBF");
    const auto boxes = GuiDriver::messageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Apply dictionary structure?");
    EXPECT_EQ(boxes[1].text, "Apply changes to " + target.path().string() + ", Are you sure?");

    ASSERT_TRUE(GuiDriver::click(*close));
    ASSERT_TRUE(xpp::test::waitGone(*dlg));
    closeMain();
    EXPECT_EQ(errors, 0);

    // The table kept its records by field name with the new field; the missing one was made with its order.
    const auto after = zytest::readRecords(people, "FOXCDX");
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].deleted, before[i].deleted);
        EXPECT_EQ(after[i].values.at("NOTES"), before[i].values.at("NOTES"));
        EXPECT_EQ(after[i].values.at("EXTRA"), "");
    }
    ASSERT_TRUE(xpp::dbUseArea(true, "FOXCDX", people, "CHECK", true, true));
    EXPECT_EQ(xpp::ordCount(), 2);
    xpp::dbCloseArea();
    ASSERT_TRUE(xpp::dbUseArea(true, "FOXCDX", target.file("NEWT.DBF"), "NEWT", true, true));
    EXPECT_EQ(xpp::lastRec(), 0u);
    EXPECT_EQ(xpp::ordKey(1), "CODE");
    xpp::dbCloseArea();
    EXPECT_EQ(zytest::tildeNames(target), std::vector<std::string>{});
}

TEST_F(ApplyDictionaryTest, DictionaryWithoutFilesSaysSoAndClosesItsWindowAtOnce) {
    zytest::TempDir target;
    makeDictionary(target.path().string());
    startEditor();
    GuiDriver::answerNextMessageBox("Yes");
    GuiDriver::answerNextMessageBox("Yes");
    GuiDriver::answerNextMessageBox("OK");
    ASSERT_TRUE(pressApply(1));
    pick(target.path().string());
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return GuiDriver::messageBoxes().size() == 3; }));
    EXPECT_EQ(GuiDriver::messageBoxes()[2].text, "No files for this dictioanry");
    ASSERT_TRUE(inEditor([] {}));  // the run has ended: the editor takes work again
    EXPECT_FALSE(GuiDriver::dialogTitled("Applying dictionary"));
    closeMain();
    EXPECT_TRUE(std::filesystem::is_empty(target.path()));
}

TEST_F(ApplyDictionaryTest, NoToEitherQuestionChangesNothing) {
    zytest::TempDir target;
    const std::string people = copyPeople(target);
    const auto files = zytest::filesOf(target);
    makeDictionary(target.path().string());
    startEditor();
    GuiDriver::answerNextMessageBox("No");
    ASSERT_TRUE(pressApply(2));
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return GuiDriver::messageBoxes().size() == 1; }));
    ASSERT_TRUE(inEditor([] {}));
    EXPECT_FALSE(GuiDriver::dialogTitled("Select Directory"));

    GuiDriver::answerNextMessageBox("Yes");
    GuiDriver::answerNextMessageBox("No");
    auto apply = named<xpp::XbpPushButton>(*main, "Apply");
    ASSERT_TRUE(apply && GuiDriver::click(*apply));
    pick(target.path().string());
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return GuiDriver::messageBoxes().size() == 3; }));
    ASSERT_TRUE(inEditor([] {}));
    EXPECT_FALSE(GuiDriver::dialogTitled("Applying dictionary"));
    closeMain();
    EXPECT_EQ(zytest::changedFiles(files, zytest::filesOf(target)), std::vector<std::string>{});
}
