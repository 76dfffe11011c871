// The external library and external object windows on a row of XLIB or XOBJ, driven as a user drives
// them: one set of cases for both, with their differences in a traits class each.
#include <fstream>

#include "app/project/catalogue/catalogue_open.h"
#include "app/project/catalogue/external_library.h"
#include "app/project/catalogue/external_object.h"
#include "catalogue_fixture.h"
#include "platform/gui/app_focus.h"
#include "platform/gui/keys.h"
#include "platform/gui/typed_callback.h"
#include "support/test_kit.h"

namespace zy::cattest {
namespace {

using xpp::test::GuiDriver;
using Names = std::vector<std::string>;

// Ten characters with the number right-aligned. Stored() hands back the ID untrimmed, so a
// comparison with it needs the blanks too.
const std::string kProject = "         7";

// What the typed tests need to know of one window, held as static members so that T reaches them
// without an object. Both traits classes must offer the same names; Path() and Picker() hide that
// the windows name these controls differently.
struct LibraryWindow {
    using W = External_Library;
    static constexpr const char* kAlias = "XLIB";
    static constexpr const char* kTable = "XLIB.dbf";
    static constexpr const char* kPathField = "DLLNAME";
    static constexpr const char* kTitle = "External_Library";
    static constexpr const char* kPathLabel = "Library Path";
    static constexpr const char* kDialogTitle = "External Library";
    static constexpr const char* kPattern = "*.LIB";
    static constexpr const char* kEmptyPath = "Error- No Library path";
    static constexpr xpp::Size kSize{453, 190};
    static bool Open() { return OpenXLIBS(); }
    static std::shared_ptr<xpp::XbpSle> Path(W& w) { return w.Dllname; }
    static std::shared_ptr<xpp::XbpPushButton> Picker(W& w) { return w.SelectLib; }
    // The tab order from the path field on.
    static std::vector<xpp::XbpWindowRef> TabOrder(W& w) {
        // The test gives the first entry the focus itself, then expects one Tab for each entry
        // after it.
        return {w.Dllname, w.Comment, w.SaveButton, w.DeleteButton};
    }
};

struct ObjectWindow {
    using W = External_Object;
    static constexpr const char* kAlias = "XOBJ";
    static constexpr const char* kTable = "XOBJ.dbf";
    static constexpr const char* kPathField = "OBJNAME";
    static constexpr const char* kTitle = "External_Object";
    static constexpr const char* kPathLabel = "Object FIle Path:";
    static constexpr const char* kDialogTitle = "External Object File";
    static constexpr const char* kPattern = "*.OBJ";
    static constexpr const char* kEmptyPath = "Error- No Object path";
    static constexpr xpp::Size kSize{355, 149};
    static bool Open() { return OpenXOBJS(); }
    static std::shared_ptr<xpp::XbpSle> Path(W& w) { return w.Objname; }
    static std::shared_ptr<xpp::XbpPushButton> Picker(W& w) { return w.SelectObj; }
    static std::vector<xpp::XbpWindowRef> TabOrder(W& w) {
        // Comment comes last here, behind both buttons, while in the library window it follows the
        // path field.
        return {w.Objname, w.SaveButton, w.DeleteButton, w.Comment};
    }
};

// A copy of the stored values, so it outlives the area it was read from. The path keeps the
// field's padding, to be trimmed before comparing it with a literal; the comment arrives trimmed.
struct Row {
    std::string id, path, comment;
    bool deleted = false;
};

// SetUp leaves two rows, so a window opened for a new record gets record 3, the number the tests
// on new rows read back.
template <class T>
class ExternalEntryTest : public CatalogueTest {
  protected:
    using W = typename T::W;
    // The table with this project's entry (record 1) and another project's (record 2).
    void SetUp() override {
        CatalogueTest::SetUp();
        ASSERT_TRUE(T::Open());
        AddRow(kProject, "c:\\libs\\TOOLS", "the tools");
        AddRow("         8", "OTHER", "");
        MakeOwner();
    }
    // Writes through the selected area, so the table must be the current one. A failed append ends
    // this helper only, not the test that called it.
    static void AddRow(const std::string& id, const std::string& path, const std::string& comment) {
        ASSERT_TRUE(xpp::dbAppend());
        xpp::fieldPut(xpp::fieldPos("ID"), xpp::Value(id));
        xpp::fieldPut(xpp::fieldPos(T::kPathField), xpp::Value(path));
        xpp::fieldPut(xpp::fieldPos("COMMENT"), xpp::Value(comment));
        xpp::dbCommit();
        // dbAppend() leaves the new row locked; once released here, the window under test can lock
        // it.
        xpp::dbUnlock();
    }
    // A window on record `recno` (0: a new record), as its opener makes it.
    std::shared_ptr<W> Open(std::uint32_t recno) {
        auto w = std::make_shared<W>(owner);
        w->ProjID = kProject;
        w->AppendFlag = recno == 0;
        // Selected by name because Stored() closes the area it read from, so the current area
        // cannot be relied on.
        xpp::dbSelectArea(T::kAlias);
        // The row has to be current before create(), after which the fields are expected to show
        // its values.
        if (recno != 0) xpp::dbGoto(recno);
        w->create();
        GuiDriver::settle();
        return w;
    }
    // Reads through a second alias, so the window's own area keeps its record pointer and the test
    // sees what reached the table, not what the fields show. Deleted rows are made visible for the
    // read and hidden again afterwards.
    Row Stored(std::uint32_t recno) {
        xpp::set(xpp::SET_DELETED, xpp::Value(false));
        Use(std::string(T::kAlias), "STORED");
        xpp::dbGoto(recno);
        Row r{xpp::fieldGet(xpp::fieldPos("ID")).str(), xpp::fieldGet(xpp::fieldPos(T::kPathField)).str(),
              xpp::rtrim(xpp::fieldGet(xpp::fieldPos("COMMENT")).str()), xpp::deleted()};
        xpp::dbCloseArea();
        xpp::set(xpp::SET_DELETED, xpp::Value(true));
        return r;
    }
    // Returns after the click has been worked off. A message box or file dialog that the button
    // brings up needs its answer queued before the call.
    static void Press(xpp::XbpPushButton& b) {
        ASSERT_TRUE(GuiDriver::click(b));
        GuiDriver::settle();
    }
};

using Windows = ::testing::Types<LibraryWindow, ObjectWindow>;
TYPED_TEST_SUITE(ExternalEntryTest, Windows);

TYPED_TEST(ExternalEntryTest, TheWindowShowsTheRowWithItsLabelsSizesAndTabOrder) {
    using T = TypeParam;
    auto w = this->Open(1);
    xpp::test::Closing closing{w};
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->getTitle(), T::kTitle);
    EXPECT_EQ(w->currentSize().width, T::kSize.width);
    EXPECT_EQ(w->currentSize().height, T::kSize.height);
    ExpectFixedToolWindow(*w);
    EXPECT_EQ(w->Static1->caption.str(), T::kPathLabel);
    EXPECT_EQ(w->Static2->caption.str(), "Comment:");
    EXPECT_EQ(T::Picker(*w)->caption.str(), "...");
    EXPECT_EQ(T::Path(*w)->bufferLength, 65);
    EXPECT_EQ(w->Comment->bufferLength, 100);
    EXPECT_EQ(T::Path(*w)->editBuffer(), "c:\\libs\\TOOLS");
    EXPECT_EQ(w->Comment->editBuffer(), "the tools");
    ASSERT_TRUE(GuiDriver::focus(*T::Path(*w)));
    const auto order = T::TabOrder(*w);
    // Starts at 1 because entry 0 already has the focus. In the library window three Tabs lead
    // over Comment and Save to Delete.
    for (std::size_t n = 1; n < order.size(); ++n) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(GuiDriver::pressKey(xpp::KEY_TAB));
        EXPECT_TRUE(GuiDriver::pumpUntil([&] { return order[n]->hasInputFocus(); }));
    }
}

TYPED_TEST(ExternalEntryTest, APickedPathIsStoredWithTheCommentAndTheProjectIdOneTooLongIsRefused) {
    using T = TypeParam;
    zytest::TempDir files;
    // The folder name alone is too long: 70 characters, a separator and the 7 of FAR.LIB make 78
    // before the temporary directory is counted. The path picked later must fit into 65, which
    // leaves 56 for that directory after a separator and NEAR.LIB.
    const std::filesystem::path folder = files.path() / std::string(70, 'd');
    std::filesystem::create_directory(folder);
    const std::string tooLong = (folder / "FAR.LIB").string();
    const std::string picked = (files.path() / "NEAR.LIB").string();
    std::ofstream(tooLong) << "x";
    std::ofstream(picked) << "x";
    auto w = this->Open(0);
    xpp::test::Closing closing{w};
    // The row is appended on opening, before anything is saved: two rows from SetUp, then this
    // one.
    EXPECT_EQ(w->CurrentRec, 3u);
    // Cut to the field's 65 characters the path would name another file: refused with the reason.
    GuiDriver::answerNextFileDialog({tooLong});
    GuiDriver::answerNextMessageBox("OK");
    this->Press(*T::Picker(*w));
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return GuiDriver::messageBoxes().size() == 1; }));
    EXPECT_EQ(this->Boxes(), "[" + tooLong + " has " + std::to_string(tooLong.size()) +
                                 " characters; the field holds at most 65. Choose a shorter path.]");
    EXPECT_EQ(T::Path(*w)->editBuffer(), "");
    GuiDriver::clearMessageBoxes();

    // The refused pick has already left a dialog in the list, so only growth by one shows that
    // this press opened its own.
    const std::size_t dialogsBefore = GuiDriver::fileDialogs().size();
    GuiDriver::answerNextFileDialog({picked});
    this->Press(*T::Picker(*w));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return !T::Path(*w)->editBuffer().empty(); }));
    EXPECT_TRUE(GuiDriver::pumpUntil([&] { return T::Path(*w)->hasInputFocus(); }));
    const auto dialogs = GuiDriver::fileDialogs();
    ASSERT_EQ(dialogs.size(), dialogsBefore + 1);
    EXPECT_EQ(dialogs.back().title, T::kDialogTitle);
    ASSERT_FALSE(dialogs.back().filters.empty());
    EXPECT_NE(dialogs.back().filters.front().find(T::kPattern), std::string::npos);
    xpp::test::typeInto(*w->Comment, "linked in");
    this->Press(*w->SaveButton);
    ASSERT_TRUE(xpp::test::waitGone(std::weak_ptr<typename T::W>(w)));
    const Row r = this->Stored(3);
    EXPECT_EQ(r.id, kProject);
    EXPECT_EQ(xpp::rtrim(r.path), picked);
    EXPECT_EQ(r.comment, "linked in");
    EXPECT_EQ(this->Boxes(), "");
}

TYPED_TEST(ExternalEntryTest, ACancelledPickKeepsTheTextAndTheCloseBoxWritesNothing) {
    using T = TypeParam;
    auto w = this->Open(0);
    xpp::test::Closing closing{w};
    xpp::test::typeInto(*T::Path(*w), "typed.lib");
    GuiDriver::answerNextFileDialog({});
    this->Press(*T::Picker(*w));
    EXPECT_EQ(T::Path(*w)->editBuffer(), "typed.lib");
    ASSERT_TRUE(GuiDriver::closeWindow(*w));
    ASSERT_TRUE(xpp::test::waitGone(std::weak_ptr<typename T::W>(w)));
    // The row has existed since the window opened; the close box leaves it blank and undeleted
    // instead of taking it back.
    const Row r = this->Stored(3);
    EXPECT_EQ(xpp::rtrim(r.id), "") << "a blank row no project lists";
    EXPECT_EQ(xpp::rtrim(r.path), "");
    EXPECT_FALSE(r.deleted);
}

TYPED_TEST(ExternalEntryTest, ABlankPathIsRefusedAndTheWindowStays) {
    using T = TypeParam;
    auto w = this->Open(1);
    xpp::test::Closing closing{w};
    // The x replaces the path shown, Backspace removes it and two blanks follow, so Save meets a
    // field that holds blanks rather than one that is empty.
    xpp::test::typeInto(*T::Path(*w), "x");
    ASSERT_TRUE(GuiDriver::pressKey(*T::Path(*w), xpp::KEY_BS));
    ASSERT_TRUE(GuiDriver::typeText("  "));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return T::Path(*w)->editBuffer() == "  "; }));
    GuiDriver::answerNextMessageBox("OK");
    this->Press(*w->SaveButton);
    GuiDriver::answerNextMessageBox("Yes");
    this->Press(*w->DeleteButton);
    // One box comes from Save and one from Delete. Although Delete is answered Yes, no third box
    // is expected, the row keeps its old path and the window stays.
    EXPECT_EQ(this->Boxes(), std::string("[") + T::kEmptyPath +
                                 "][This will remove the External Library from the Project. Continue?]");
    EXPECT_EQ(w->status(), xpp::XBP_STAT_CREATE);
    const Row r = this->Stored(1);
    EXPECT_EQ(xpp::rtrim(r.path), "c:\\libs\\TOOLS");
    EXPECT_FALSE(r.deleted);
}

TYPED_TEST(ExternalEntryTest, DeleteAnsweredYesRemovesTheRowAndLeavesTheFile) {
    using T = TypeParam;
    zytest::TempDir files;
    const std::string file = files.file("KEEP.LIB");
    std::ofstream(file) << "x";
    {
        xpp::dbSelectArea(T::kAlias);
        xpp::dbGoto(1);
        // AddRow() released the row, so it has to be locked again before its path is written.
        ASSERT_TRUE(xpp::dbRLock());
        xpp::fieldPut(xpp::fieldPos(T::kPathField), xpp::Value(file));
        xpp::dbCommit();
        xpp::dbUnlock();
    }
    auto w = this->Open(1);
    xpp::test::Closing closing{w};
    GuiDriver::answerNextMessageBox("No");
    this->Press(*w->DeleteButton);
    EXPECT_EQ(w->status(), xpp::XBP_STAT_CREATE);
    EXPECT_FALSE(this->Stored(1).deleted);
    GuiDriver::answerNextMessageBox("Yes");
    this->Press(*w->DeleteButton);
    ASSERT_TRUE(xpp::test::waitGone(std::weak_ptr<typename T::W>(w)));
    const auto boxes = GuiDriver::messageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    // Both windows ask in the same words, so the text is not in the traits. Entry 0 is the
    // question answered No, entry 1 the one answered Yes.
    EXPECT_EQ(boxes[1].text, "This will remove the External Library from the Project. Continue?");
    EXPECT_EQ(boxes[1].title, "Delete DLL");
    EXPECT_EQ(boxes[1].owner, T::kTitle);
    const Row r = this->Stored(1);
    // The ID is overwritten besides the row being marked deleted, so the row no longer carries the
    // project's number.
    EXPECT_EQ(r.id, "XXXXXXXXXX");
    EXPECT_TRUE(r.deleted);
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_FALSE(this->Stored(2).deleted);
}

TYPED_TEST(ExternalEntryTest, SaveAndDeleteWithTheRowLockedElsewhereSaySoAndKeepTheWindow) {
    using T = TypeParam;
    const Row before = this->Stored(1);
    // The row stays locked until release(). The window is opened in between, so showing a locked
    // row must work; only writing it is refused.
    zytest::ChildHolding holder("catalogue_hold", this->dir.path().string(), HoldEnv(T::kTable, "record", 1));
    ASSERT_TRUE(holder.held());
    auto w = this->Open(1);
    xpp::test::Closing closing{w};
    xpp::test::typeInto(*T::Path(*w), "changed.lib");
    // Answers are queued in the order the boxes appear: OK for the refused save, then Yes for the
    // question and OK for the refused delete.
    GuiDriver::answerNextMessageBox("OK");
    this->Press(*w->SaveButton);
    GuiDriver::answerNextMessageBox("Yes");
    GuiDriver::answerNextMessageBox("OK");
    this->Press(*w->DeleteButton);
    EXPECT_EQ(this->Boxes(),
              "[Record is currently locked! Not updated.]"
              "[This will remove the External Library from the Project. Continue?]"
              "[Record is currently locked! Not updated.]");
    EXPECT_EQ(w->status(), xpp::XBP_STAT_CREATE);
    EXPECT_EQ(T::Path(*w)->editBuffer(), "changed.lib");
    EXPECT_EQ(holder.release(), 0);
    const Row held = this->Stored(1);
    EXPECT_EQ(held.id, before.id);
    EXPECT_EQ(held.path, before.path);
    EXPECT_FALSE(held.deleted);
    // The same window saves without the path being typed again, so the two refusals must have left
    // it usable.
    this->Press(*w->SaveButton);
    ASSERT_TRUE(xpp::test::waitGone(std::weak_ptr<typename T::W>(w)));
    EXPECT_EQ(xpp::rtrim(this->Stored(1).path), "changed.lib");
}

}  // namespace
}  // namespace zy::cattest
