// The DLL window on a record of DLLS, driven as a user drives it: the two program lists, Save, Delete.
#include "app/project/catalogue/dll_def.h"

#include <unistd.h>

#include <fstream>

#include "app/project/catalogue/catalogue_open.h"
#include "catalogue_fixture.h"
#include "platform/gui/app_focus.h"
#include "platform/value/var_bin.h"
#include "support/test_kit.h"

namespace zy::cattest {
namespace {

using xpp::test::GuiDriver;
using xpp::test::listItems;
using Names = std::vector<std::string>;

// Ten columns, right-justified, as IDs are stored in the tables. It must match the stored text
// exactly, blanks included.
const std::string kProject = "         7";

// A row of DLLS as stored, read through a fresh open of the table.
struct Row {
    std::string id, name, comment, programs;
    bool deleted = false;
};

// Packs the names into the binary form of an array, which is how DLLPROGRAM holds a list. ListOf
// is the reverse.
std::string ListText(const Names& names) {
    xpp::Array list;
    for (const auto& n : names) list.push_back(xpp::Value(n));
    return *xpp::var2Bin(xpp::Value::array(std::move(list)));
}

Names ListOf(const std::string& bytes) {
    Names names;
    const xpp::Value v = xpp::bin2Var(bytes);
    // Text that doesn't unpack to an array gives a name no test expects, so the comparison fails
    // with a readable message and is not mistaken for an empty list.
    if (!v.isArray()) return {"<not a list>"};
    for (const auto& n : *v.arr()) names.push_back(n.str());
    return names;
}

// The tests open a window with Open, work the lists with Mark and Press, and then read the row
// with Stored, which opens the table a second time, so they check what reached the table and not
// what the window shows.
class DllDefTest : public CatalogueTest {
  protected:
    // DLLS with the project's DLL "MYDLL" (record 1, holding "a.prg") and another project's DLL (record 2);
    // a work directory with three programs and a text file.
    void SetUp() override {
        CatalogueTest::SetUp();
        work = dir.path() / "work";
        std::filesystem::create_directory(work);
        // The names are created out of alphabetical order, and notes.txt is not a program, so a
        // correct list shows that the window both filters and has its names in order.
        for (const char* f : {"b.prg", "a.prg", "c.prg", "notes.txt"}) std::ofstream(work / f) << "x";
        ASSERT_TRUE(OpenDLLS());
        // The order of the two calls fixes the record numbers 1 and 2 that the tests use.
        AddRow(kProject, "MYDLL", "the tools", ListText({"a.prg"}));
        AddRow("         8", "OTHER", "", "");
        MakeOwner();
    }
    static void AddRow(const std::string& id, const std::string& name, const std::string& comment,
                       const std::string& programs) {
        ASSERT_TRUE(xpp::dbAppend());
        xpp::fieldPut(xpp::fieldPos("ID"), xpp::Value(id));
        xpp::fieldPut(xpp::fieldPos("DLLNAME"), xpp::Value(name));
        xpp::fieldPut(xpp::fieldPos("COMMENT"), xpp::Value(comment));
        xpp::fieldPut(xpp::fieldPos("DLLPROGRAM"), xpp::Value(programs));
        xpp::dbCommit();
        // Gives up the lock that came with the append; otherwise the row would still be held when
        // a window or a child process wants it.
        xpp::dbUnlock();
    }
    // A window on record `recno` (0: a new record).
    std::shared_ptr<DLL_Def> Open(std::uint32_t recno) {
        auto w = std::make_shared<DLL_Def>(owner);
        // These members are set before create, which fills the lists from them and from the
        // current record. WorkDir ends in a slash.
        w->WorkDir = work.string() + "/";
        w->ProjID = kProject;
        w->AppendFlag = recno == 0;
        // The area is selected by name each time, since Stored opens and closes an area of its own
        // and may leave another one current.
        xpp::dbSelectArea("DLLS");
        if (recno != 0) xpp::dbGoto(recno);
        w->create();
        GuiDriver::settle();
        return w;
    }
    Row Stored(std::uint32_t recno) {
        // Deleted rows are made visible first, so that a row can still be read after Delete. The
        // setting is put back to true at the end, whatever it was before, because the tests work
        // with deleted rows hidden.
        xpp::set(xpp::SET_DELETED, xpp::Value(false));
        // A second alias keeps the record pointer of the window's DLLS area where it is.
        Use("DLLS", "STORED");
        xpp::dbGoto(recno);
        // Only the comment is trimmed. The other fields are returned as stored, so a test that
        // wants no trailing blanks trims them itself.
        Row r{xpp::fieldGet(xpp::fieldPos("ID")).str(), xpp::fieldGet(xpp::fieldPos("DLLNAME")).str(),
              xpp::rtrim(xpp::fieldGet(xpp::fieldPos("COMMENT")).str()),
              xpp::fieldGet(xpp::fieldPos("DLLPROGRAM")).str(), xpp::deleted()};
        xpp::dbCloseArea();
        xpp::set(xpp::SET_DELETED, xpp::Value(true));
        return r;
    }
    static void Mark(xpp::XbpListBox& list, const std::vector<int>& items) {
        ASSERT_TRUE(GuiDriver::markListItems(list, items, true));
        // Item numbers count from 1. Waiting for the list to report exactly these items makes sure
        // that the next button press acts on them.
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return list.getData() == items; }));
    }
    static void Press(xpp::XbpPushButton& b) {
        ASSERT_TRUE(GuiDriver::click(b));
        // Drains the queue, so that whatever the click started has run. When the press closes the
        // window, the test still waits for it to be gone.
        GuiDriver::settle();
    }
    Names WorkFiles() const { return Files(work); }

    std::filesystem::path work;
};

TEST_F(DllDefTest, ANewDllOffersTheProgramsSortedAndSavesTheMovedOnesInListOrder) {
    auto w = Open(0);
    xpp::test::Closing closing{w};
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->getTitle(), "DLL_Def");
    EXPECT_EQ(w->currentSize().width, 427);
    EXPECT_EQ(w->currentSize().height, 363);
    ExpectFixedToolWindow(*w);
    // SetUp wrote two rows, so the row appended on opening is number 3.
    EXPECT_EQ(w->CurrentRec, 3u) << "bound to the appended record";
    EXPECT_EQ(w->Dllname->bufferLength, 100);
    EXPECT_EQ(w->Comment->bufferLength, 100);
    Names captions;
    for (const auto& s : {w->Static1, w->Static2, w->Static3, w->Static4})
        captions.push_back(s->caption.str());
    for (const auto& b : {w->ToDll, w->FromDll, w->SaveButton, w->DelButton})
        captions.push_back(b->caption.str());
    EXPECT_EQ(captions, (Names{"Dll Name:", "Comment:", "All Programs", "Programs For DLL", ">", "<", "Save",
                               "Delete"}));
    EXPECT_EQ(listItems(*w->AllProg), (Names{"a.prg", "b.prg", "c.prg"}));
    EXPECT_EQ(listItems(*w->DllPrograms), Names{});

    // Nothing marked: nothing moves either way.
    Press(*w->ToDll);
    // With nothing marked both buttons must do nothing; the lists are compared afterwards to show
    // it.
    Press(*w->FromDll);
    EXPECT_EQ(listItems(*w->AllProg), (Names{"a.prg", "b.prg", "c.prg"}));
    // Items 1 and 3 are a.prg and c.prg. Both have to move in one press, although taking out the
    // first shifts the position of the other.
    Mark(*w->AllProg, {1, 3});
    Press(*w->ToDll);
    EXPECT_EQ(listItems(*w->AllProg), Names{"b.prg"});
    // No mark may remain, or the next press would move b.prg without the user having chosen it.
    EXPECT_EQ(w->AllProg->getData(), std::vector<int>{});
    EXPECT_EQ(listItems(*w->DllPrograms), (Names{"a.prg", "c.prg"}));

    xpp::test::typeInto(*w->Dllname, "AVERYLONGDLLNAME.DLL");
    xpp::test::typeInto(*w->Comment, "built at night");
    Press(*w->SaveButton);
    ASSERT_TRUE(xpp::test::waitGone(std::weak_ptr<DLL_Def>(w)));
    const Row r = Stored(3);
    EXPECT_EQ(r.id, kProject);
    // The entry field takes up to 100 characters but DLLNAME holds 15, so the 20 typed characters
    // are cut after "AVERYLONGDLLNAM".
    EXPECT_EQ(r.name, "AVERYLONGDLLNAM");
    EXPECT_EQ(r.comment, "built at night");
    EXPECT_EQ(ListOf(r.programs), (Names{"a.prg", "c.prg"}));
    EXPECT_EQ(Boxes(), "");
}

TEST_F(DllDefTest, ReopenedListsAreSortedTheStoredOrderIsTheListsAndAnEmptyListIsAnEmptyText) {
    {
        SCOPED_TRACE("stored out of order, one program gone from the folder");
        xpp::dbGoto(1);
        // The table is opened shared, so the row has to be locked before a field is written.
        ASSERT_TRUE(xpp::dbRLock());
        xpp::fieldPut(xpp::fieldPos("DLLPROGRAM"), xpp::Value(ListText({"c.prg", "gone.prg", "a.prg"})));
        xpp::dbCommit();
        xpp::dbUnlock();
    }
    auto w = Open(1);
    xpp::test::Closing closing{w};
    EXPECT_EQ(w->Dllname->editBuffer(), "MYDLL");
    EXPECT_EQ(w->Comment->editBuffer(), "the tools");
    // The left list holds the folder's programs less the ones this DLL already has: a, b and c
    // without a and c leaves b.prg.
    EXPECT_EQ(listItems(*w->AllProg), Names{"b.prg"});
    // gone.prg no longer exists in the folder but stays in the list; dropping it would change the
    // stored list without the user asking.
    EXPECT_EQ(listItems(*w->DllPrograms), (Names{"a.prg", "c.prg", "gone.prg"}));
    // "c.prg" goes back and comes again: it lands at the end.
    Mark(*w->DllPrograms, {2});
    Press(*w->FromDll);
    EXPECT_EQ(listItems(*w->AllProg), (Names{"b.prg", "c.prg"}));
    Mark(*w->AllProg, {2});
    Press(*w->ToDll);
    EXPECT_EQ(listItems(*w->DllPrograms), (Names{"a.prg", "gone.prg", "c.prg"}));
    Press(*w->SaveButton);
    ASSERT_TRUE(xpp::test::waitGone(std::weak_ptr<DLL_Def>(w)));
    // The order stored is that of the list on screen, with c.prg last, not the alphabetical one.
    EXPECT_EQ(ListOf(Stored(1).programs), (Names{"a.prg", "gone.prg", "c.prg"}));

    auto again = Open(1);
    xpp::test::Closing closingAgain{again};
    // The same three names are sorted again on opening, so the order just saved does not show
    // here.
    EXPECT_EQ(listItems(*again->DllPrograms), (Names{"a.prg", "c.prg", "gone.prg"}));
    Mark(*again->DllPrograms, {1, 2, 3});
    Press(*again->FromDll);
    // Moved names are added behind b.prg in the order they had, and the list is not sorted again.
    // gone.prg is offered like the others.
    EXPECT_EQ(listItems(*again->AllProg), (Names{"b.prg", "a.prg", "c.prg", "gone.prg"}));
    Press(*again->SaveButton);
    ASSERT_TRUE(xpp::test::waitGone(std::weak_ptr<DLL_Def>(again)));
    // The raw text is compared, not ListOf: an empty list must be stored as no text at all and not
    // as a packed array without elements.
    EXPECT_EQ(Stored(1).programs, "");
    EXPECT_EQ(Stored(1).id, kProject);
}

TEST_F(DllDefTest, AProgramOfAnotherDllIsOfferedAndAnUnreadableListIsReported) {
    xpp::dbGoto(2);
    ASSERT_TRUE(xpp::dbRLock());
    // Plain text in place of a packed list. The row is written directly, as the window itself
    // would not store such a value.
    xpp::fieldPut(xpp::fieldPos("DLLPROGRAM"), xpp::Value(std::string("not a list")));
    xpp::dbCommit();
    xpp::dbUnlock();
    {
        // A new DLL first, while row 2 is already unreadable. No answer is queued, and the later
        // check of the boxes allows for one message only, so this window must open without a
        // complaint.
        auto w = Open(0);
        xpp::test::Closing closing{w};
        EXPECT_EQ(listItems(*w->AllProg), (Names{"a.prg", "b.prg", "c.prg"})) << "a.prg is MYDLL's";
    }
    // Queued before Open, because the message comes up while the window is being created.
    GuiDriver::answerNextMessageBox("OK");
    auto w = Open(2);
    xpp::test::Closing closing{w};
    EXPECT_EQ(Boxes(), "[ERROR- The DLL's program list could not be read]");
    // The window still opens, with an empty list in place of the unreadable one.
    EXPECT_EQ(listItems(*w->DllPrograms), Names{});
}

TEST_F(DllDefTest, ABlankNameIsRefusedAndTheWindowStays) {
    auto w = Open(0);
    xpp::test::Closing closing{w};
    // Three blanks are typed, not nothing, so a check for an empty buffer alone would let them
    // through.
    ASSERT_TRUE(GuiDriver::typeText(*w->Dllname, "   "));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return w->Dllname->editBuffer() == "   "; }));
    Mark(*w->AllProg, {2});
    Press(*w->ToDll);
    GuiDriver::answerNextMessageBox("OK");
    Press(*w->SaveButton);
    EXPECT_EQ(Boxes(), "[Error- No DLL name]");
    EXPECT_EQ(w->status(), xpp::XBP_STAT_CREATE);
    // The focus goes back to the name, the field the user has to fill in.
    EXPECT_TRUE(GuiDriver::pumpUntil([&] { return w->Dllname->hasInputFocus(); }));
    const Row r = Stored(3);
    // The row was appended when the window opened, but its ID is written only by a successful
    // Save, so a refused one leaves it blank.
    EXPECT_EQ(xpp::rtrim(r.id), "");
    EXPECT_EQ(r.programs, "");
}

TEST_F(DllDefTest, TheCloseBoxLeavesTheNewBlankRowWithoutAnId) {
    auto w = Open(0);
    xpp::test::Closing closing{w};
    xpp::test::typeInto(*w->Dllname, "NEWDLL");
    ASSERT_TRUE(GuiDriver::closeWindow(*w));
    ASSERT_TRUE(xpp::test::waitGone(std::weak_ptr<DLL_Def>(w)));
    const Row r = Stored(3);
    EXPECT_EQ(xpp::rtrim(r.id), "");
    EXPECT_EQ(xpp::rtrim(r.name), "");
    // Closing the window does not take back the append: the blank row stays and is not deleted.
    EXPECT_FALSE(r.deleted);
}

// A file the test makes in the process's current directory and erases again.
struct CurrentDirFile {
    // The destructor erases the file on each way out of the test, a failed assertion included, so
    // nothing is left in the directory the tests run from.
    explicit CurrentDirFile(std::string n) : name(std::move(n)) { std::ofstream(name) << "x"; }
    ~CurrentDirFile() { std::filesystem::remove(name); }
    std::string name;
};

TEST_F(DllDefTest, DeleteAnsweredYesErasesTheStoredDllsFilesInTheWorkDirectoryOnly) {
    // The stored name is unique to this process, so the same-named file in the current directory is ours.
    const std::string name = "Z" + std::to_string(::getpid() % 100000000);
    xpp::dbGoto(1);
    ASSERT_TRUE(xpp::dbRLock());
    xpp::fieldPut(xpp::fieldPos("DLLNAME"), xpp::Value(name));
    xpp::dbCommit();
    xpp::dbUnlock();
    // The library is created with a small extension, while DllFileNames gives .LIB in capitals, so
    // Delete has to find it whatever its case. The OTHER files would be hit if the name typed
    // below were used.
    for (const std::string& f : Names{name + ".DLL", name + ".lib", "OTHER.DLL", "OTHER.LIB"})
        std::ofstream(work / f) << "x";
    CurrentDirFile same(name + ".DLL");
    auto w = Open(1);
    xpp::test::Closing closing{w};
    // The typed name is not saved: the files go by the stored one.
    xpp::test::typeInto(*w->Dllname, "../OTHER");

    GuiDriver::answerNextMessageBox("No");
    Press(*w->DelButton);
    EXPECT_EQ(w->status(), xpp::XBP_STAT_CREATE);
    EXPECT_EQ(Stored(1).id, kProject);
    // Four files from SetUp and the four created here: after No, none is erased.
    EXPECT_EQ(WorkFiles().size(), 8u);

    GuiDriver::answerNextMessageBox("Yes");
    Press(*w->DelButton);
    ASSERT_TRUE(xpp::test::waitGone(std::weak_ptr<DLL_Def>(w)));
    const auto boxes = GuiDriver::messageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, "This will delete this DLL and LIB. Continue?");
    EXPECT_EQ(boxes[1].title, "Delete DLL");
    EXPECT_EQ(boxes[1].owner, "DLL_Def");
    // Capitals sort before small letters, hence OTHER at the front. Both files of the stored name
    // are gone and the rest remain.
    EXPECT_EQ(WorkFiles(), (Names{"OTHER.DLL", "OTHER.LIB", "a.prg", "b.prg", "c.prg", "notes.txt"}));
    EXPECT_TRUE(std::filesystem::exists(same.name)) << "the current directory's file stays";
    const Row r = Stored(1);
    // The ID is overwritten with the tombstone and the row is marked deleted as well, so code that
    // looks at either one passes over it.
    EXPECT_EQ(r.id, "XXXXXXXXXX");
    EXPECT_TRUE(r.deleted);
    EXPECT_EQ(Stored(2).id, "         8");
    EXPECT_FALSE(Stored(2).deleted);
}

TEST_F(DllDefTest, DeleteWithTheRowLockedElsewhereSaysSoAndErasesNothing) {
    for (const char* f : {"MYDLL.DLL", "MYDLL.LIB"}) std::ofstream(work / f) << "x";
    zytest::ChildHolding holder("catalogue_hold", dir.path().string(), HoldEnv("DLLS.dbf", "record", 1));
    ASSERT_TRUE(holder.held());
    auto w = Open(1);
    xpp::test::Closing closing{w};
    // The answers are used in this order: Yes to the question, then OK to the message about the
    // lock.
    GuiDriver::answerNextMessageBox("Yes");
    GuiDriver::answerNextMessageBox("OK");
    Press(*w->DelButton);
    EXPECT_EQ(Boxes(),
              "[This will delete this DLL and LIB. Continue?][Record is currently locked! Not updated.]");
    EXPECT_EQ(w->status(), xpp::XBP_STAT_CREATE);
    // The files are still there, so the row must be locked before anything is erased; otherwise a
    // row would remain whose files are gone.
    EXPECT_EQ(WorkFiles(), (Names{"MYDLL.DLL", "MYDLL.LIB", "a.prg", "b.prg", "c.prg", "notes.txt"}));
    EXPECT_EQ(holder.release(), 0);
    const Row r = Stored(1);
    EXPECT_EQ(r.id, kProject);
    EXPECT_FALSE(r.deleted);
}

TEST_F(DllDefTest, SaveWithTheRowLockedElsewhereSaysSoWritesNothingAndSavesOnceFree) {
    // Read before the child takes its lock, to have the values that the refused Save must leave
    // alone.
    const Row before = Stored(1);
    zytest::ChildHolding holder("catalogue_hold", dir.path().string(), HoldEnv("DLLS.dbf", "record", 1));
    ASSERT_TRUE(holder.held());
    auto w = Open(1);
    xpp::test::Closing closing{w};
    xpp::test::typeInto(*w->Dllname, "RENAMED");
    // a.prg already belongs to MYDLL, so the first item offered is b.prg.
    Mark(*w->AllProg, {1});
    Press(*w->ToDll);
    GuiDriver::answerNextMessageBox("OK");
    Press(*w->SaveButton);
    EXPECT_EQ(Boxes(), "[Record is currently locked! Not updated.]");
    EXPECT_EQ(w->status(), xpp::XBP_STAT_CREATE);
    EXPECT_EQ(w->Dllname->editBuffer(), "RENAMED") << "the typed values stay";
    EXPECT_EQ(holder.release(), 0);
    const Row held = Stored(1);
    EXPECT_EQ(held.name, before.name);
    EXPECT_EQ(held.programs, before.programs);

    // The same window saves again without anything being typed anew, and no answer is queued
    // because no message is expected this time.
    Press(*w->SaveButton);
    ASSERT_TRUE(xpp::test::waitGone(std::weak_ptr<DLL_Def>(w)));
    const Row r = Stored(1);
    EXPECT_EQ(xpp::rtrim(r.name), "RENAMED");
    EXPECT_EQ(ListOf(r.programs), (Names{"a.prg", "b.prg"}));
}

// Works on plain strings, so it needs neither a table nor a window. The results decide which files
// Delete erases.
TEST(DllFileNames, TheStoredNameReducedToItsBaseNameGivesTheDllAndItsImportLibrary) {
    struct Case {
        std::string stored, dll, lib;
    };
    // The name is trimmed and cut to what follows the last slash or backslash. An ending .dll in
    // any case is kept for the DLL and replaced for the library: Tools.Dll gives Tools.Dll and
    // Tools.LIB. CORE.LIB has no such ending, so the DLL becomes CORE.LIB.DLL, while the library
    // stays CORE.LIB. If nothing is left, as with "sub/", both names are empty and not a bare
    // extension.
    const Case cases[] = {
        {"MYDLL        ", "MYDLL.DLL", "MYDLL.LIB"},
        {"mydll.dll", "mydll.dll", "mydll.LIB"},
        {"Tools.Dll", "Tools.Dll", "Tools.LIB"},
        {"..\\..\\x\\EVIL", "EVIL.DLL", "EVIL.LIB"},
        {"/etc/passwd", "passwd.DLL", "passwd.LIB"},
        {"CORE.LIB", "CORE.LIB.DLL", "CORE.LIB"},
        {"", "", ""},
        {"   ", "", ""},
        {"sub/", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        const DllFiles f = DllFileNames(c.stored);
        EXPECT_EQ(f.dll, c.dll);
        EXPECT_EQ(f.lib, c.lib);
    }
}

}  // namespace
}  // namespace zy::cattest
