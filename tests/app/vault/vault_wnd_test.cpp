// The vault browser and its snippet editor on a real VAULT table, driven as the user drives them.
#include "app/vault/vault_wnd.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <algorithm>

#include "app/shell/ide_main.h"
#include "app/vault/vault_ed.h"
#include "platform/gui/gui_thread.h"
#include "platform/gui/keys.h"
#include "support/test_kit.h"
#include "tests/app/shell/main_window_fixture.h"
#include "vault_fixture.h"

namespace zy::vaulttest {
namespace {

using xpp::test::typeInto;

// Each test fills a fresh VAULT table, works the browser and its editor through GuiDriver with
// clicks, keys and typing, and then checks the rows shown, the stored records or the clients
// registered with the work area. The table object is declared first, so it goes last: its
// destructor destroys the windows still alive before it closes the work area under them. A test
// that ends an editor from inside the editor first swaps its shared_ptr for a weak_ptr, so that
// the test itself does not keep the window alive while it waits for it to go.
constexpr const char* kLocked = "Record is currently locked! Not updated.";

// The tests name records by number, which is the append order noted at each row. Names and types
// are chosen so that the two orders differ: NAME gives records 2, 4, 1, 3 and TYPE gives 4, 1, 3,
// 2.
const std::vector<Snippet> kSnippets = {
    {"printf", "C", "formatted output", "printf(\"%d\", n);"},  // 1
    {"Alpha", "PRG", "first by name", "? 'alpha'"},             // 2
    {"Zed", "CH", "last by name", "#define ZED"},               // 3
    {"Mid", "A", "first by type", "mid code"},                  // 4
};

// The editor the browser opened, once it is there.
std::shared_ptr<VaultEd> EditorOf(const Vault_wnd& w) {
    // The condition stores the editor as it looks for it. On a timeout the result is null and the
    // test has failed but still runs, so callers assert the pointer before they use it.
    std::shared_ptr<VaultEd> ed;
    EXPECT_TRUE(GuiDriver::pumpUntil([&] { return (ed = w.Editor()) != nullptr; }));
    return ed;
}

// A failed ASSERT here leaves this helper only; the calling test goes on with its next line.
void Click(const std::shared_ptr<xpp::XbpPushButton>& b) {
    ASSERT_TRUE(GuiDriver::click(*b));
    GuiDriver::pumpPending();
}

// Types `text` into an entry field that holds no text and answers what the field holds.
std::string TypeNew(xpp::XbpSle& field, const std::string& text) {
    // typeText names no field, so the keys go wherever the focus is; the field must have it first.
    EXPECT_TRUE(GuiDriver::focus(field));
    EXPECT_TRUE(GuiDriver::typeText(text));
    // Waiting for the full length would time out where the field cuts the text, as with 21
    // characters typed into 20. So it waits for five characters, or all of a shorter text, and
    // leaves the rest to settle.
    GuiDriver::pumpUntil(
        [&] { return xpp::rtrim(field.editBuffer()).size() >= std::min<std::size_t>(text.size(), 5); });
    GuiDriver::settle();
    return xpp::rtrim(field.editBuffer());
}

TEST(VaultBrowser, EachMoveShowsTheCommentsAnotherProgramWroteSince) {
    VaultTable t(kSnippets);
    auto w = OpenBrowser();
    auto& b = *w->oVaultbrowse;
    // Rows count from 1 but columns from 0: column 0 is the name and column 2 the comment.
    const auto comments = [&] {
        std::vector<std::string> shown;
        for (int r = 1; r <= b.rowsShown(); ++r) shown.push_back(xpp::rtrim(b.rowTexts(r).at(2)));
        return shown;
    };
    ASSERT_EQ(ShownNames(*w), (std::vector<std::string>{"Alpha", "Mid", "printf", "Zed"}));
    // The two passes write different texts, so the list cannot pass the second one with what it
    // read in the first.
    for (const int key : {xpp::KEY_DOWN, xpp::KEY_UP}) {
        const std::string text = key == xpp::KEY_DOWN ? "after down" : "after up";
        // All four records change, not just the one the cursor moves to, so a move that reread a
        // single row would fail.
        for (std::uint32_t r = 1; r <= 4; ++r)
            ASSERT_TRUE(SecondProcessComments(t.dir.path().string(), r, text));
        ASSERT_TRUE(GuiDriver::pressKey(b, key));
        GuiDriver::settle();
        EXPECT_EQ(comments(), std::vector<std::string>(4, text));
    }
}

TEST(VaultBrowser, AddTypingAndSaveAppendTheSnippetWithinTheFieldLengthsAndTheListShowsIt) {
    GuiDriver::clearMessageBoxes();  // boxes of tests run before
    VaultTable t(kSnippets);
    auto w = OpenBrowser();
    Click(w->AddButton);
    auto ed = EditorOf(*w);
    ASSERT_TRUE(ed);
    // The new snippet exists only in the editor so far; the table still has four records.
    EXPECT_TRUE(ed->PendingSave);
    EXPECT_EQ(xpp::rtrim(ed->Codename->editBuffer()), "");

    // Each text is one character longer than its field in VaultStructure: 20 for CODENAME, 10 for
    // CODETYPE and 100 for COMMENT.
    const std::string name21(21, 'n'), type11(11, 't'), comment101(101, 'c');
    EXPECT_EQ(TypeNew(*ed->Codename, name21), std::string(20, 'n'));
    EXPECT_EQ(TypeNew(*ed->Codetype, type11), std::string(10, 't'));
    EXPECT_EQ(TypeNew(*ed->Comment, comment101), std::string(100, 'c'));
    ASSERT_TRUE(GuiDriver::focus(*ed->Code));
    ASSERT_TRUE(GuiDriver::typeText("? 1"));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return ed->Code->editBuffer() == "? 1"; }));

    std::weak_ptr<VaultEd> edRef = ed;
    ed.reset();
    // The pointer from lock() lives until the end of this statement, which keeps the editor alive
    // through the click and the events pumped after it, but no longer.
    Click(edRef.lock()->SaveButton);
    ASSERT_TRUE(xpp::test::waitGone(edRef));
    EXPECT_FALSE(w->HasOwned);
    // The append makes record 5, which is the number read back next.
    ASSERT_EQ(t.count(), 5u);
    const Snippet s = t.record(5);
    EXPECT_EQ(s.name, std::string(20, 'n'));
    EXPECT_EQ(s.type, std::string(10, 't'));
    EXPECT_EQ(s.comment, std::string(100, 'c'));
    EXPECT_EQ(s.code, "? 1");
    const auto names = ShownNames(*w);
    EXPECT_NE(std::find(names.begin(), names.end(), std::string(20, 'n')), names.end());
    EXPECT_TRUE(GuiDriver::messageBoxes().empty());
    for (std::uint32_t r = 1; r <= 4; ++r) EXPECT_EQ(t.record(r).name, kSnippets[r - 1].name);
}

TEST(VaultBrowser, ViewAChangeAndTheCloseBoxLeaveTheRecordUnchanged) {
    VaultTable t(kSnippets);
    auto w = OpenBrowser();
    // Taken before the editor opens, so that a write made by merely viewing a record would show as
    // well.
    const auto before = t.files();
    // A new browser stands on the first row in NAME order, Alpha, so View shows record 2.
    Click(w->VeiwButton);
    auto ed = EditorOf(*w);
    ASSERT_TRUE(ed);
    EXPECT_EQ(ed->Codename->editBuffer(), "Alpha") << "shown without trailing blanks";
    EXPECT_EQ(ed->Code->editBuffer(), "? 'alpha'");
    typeInto(*ed->Comment, "changed");
    std::weak_ptr<VaultEd> edRef = ed;
    ed.reset();
    ASSERT_TRUE(GuiDriver::closeWindow(*edRef.lock()));
    ASSERT_TRUE(xpp::test::waitGone(edRef));
    EXPECT_FALSE(w->HasOwned);
    EXPECT_EQ(t.files(), before);
    // RegisteredBrowses counts browses alone and would miss an editor left behind, so the size of
    // the whole client list is checked too.
    EXPECT_EQ(RegisteredBrowses(), 1);
    xpp::dbSelectArea("VAULT");
    EXPECT_EQ(xpp::dbClientList().arr()->size(), 1u) << "the editor deregistered";
}

TEST(VaultBrowser, SaveWhileASecondProcessHoldsTheLockSaysSoAndChangesNothing) {
    for (const bool add : {false, true}) {
        SCOPED_TRACE(add ? "after Add, the table's lock" : "after View, the record's lock");
        VaultTable t(kSnippets);
        auto w = OpenBrowser();
        GuiDriver::clearMessageBoxes();
        // The answer is set up before the click that brings the box.
        GuiDriver::answerNextMessageBox("OK");
        Click(add ? w->AddButton : w->VeiwButton);
        auto ed = EditorOf(*w);
        ASSERT_TRUE(ed);
        typeInto(*ed->Codename, "Locked");
        const auto before = t.files();
        // Number 0 holds the table's lock, which stands in the way of the append after Add; number
        // 2 is Alpha, the record that View opened.
        SecondProcessLock lock(t.dir.path().string(), add ? 0 : 2);
        ASSERT_TRUE(lock.held());
        std::weak_ptr<VaultEd> edRef = ed;
        ed.reset();
        Click(edRef.lock()->SaveButton);
        // The editor closes although nothing was saved; what was typed goes with it.
        ASSERT_TRUE(xpp::test::waitGone(edRef));
        const auto boxes = GuiDriver::messageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, kLocked);
        EXPECT_EQ(t.files(), before) << "table, memo and bag untouched";
        EXPECT_EQ(t.count(), 4u);
        EXPECT_EQ(t.record(2).name, "Alpha");
        EXPECT_FALSE(w->HasOwned);
    }
}

TEST(VaultBrowser, DeleteAsksNothingRemovesTheSnippetAndReleasesItsRecord) {
    VaultTable t(kSnippets);
    auto w = OpenBrowser();
    GuiDriver::clearMessageBoxes();
    Click(w->VeiwButton);
    auto ed = EditorOf(*w);
    ASSERT_TRUE(ed);
    std::weak_ptr<VaultEd> edRef = ed;
    ed.reset();
    Click(edRef.lock()->DelButton);
    ASSERT_TRUE(xpp::test::waitGone(edRef));
    EXPECT_TRUE(GuiDriver::messageBoxes().empty());
    // The record is only marked as deleted and keeps its number; it leaves the list because
    // SET_DELETED hides marked records.
    EXPECT_TRUE(t.deleted(2));
    for (std::uint32_t r : {1u, 3u, 4u}) EXPECT_FALSE(t.deleted(r));
    const auto names = ShownNames(*w);
    EXPECT_EQ(std::find(names.begin(), names.end(), "Alpha"), names.end());
    EXPECT_EQ(names.size(), 3u);
    // A lock kept by this process after the delete would make the second process fail here.
    EXPECT_TRUE(SecondProcessCanLock(t.dir.path().string(), 2));
}

// The list's cursor stands on Alpha while the unsaved snippet is in the editor, so a delete that
// went by the cursor would mark record 2.
TEST(VaultBrowser, AddThenDeleteDeletesNothing) {
    VaultTable t(kSnippets);
    auto w = OpenBrowser();
    const auto before = t.files();
    Click(w->AddButton);
    auto ed = EditorOf(*w);
    ASSERT_TRUE(ed);
    std::weak_ptr<VaultEd> edRef = ed;
    ed.reset();
    Click(edRef.lock()->DelButton);
    ASSERT_TRUE(xpp::test::waitGone(edRef));
    EXPECT_EQ(t.files(), before);
    for (std::uint32_t r = 1; r <= 4; ++r) EXPECT_FALSE(t.deleted(r));
    EXPECT_EQ(ShownNames(*w).size(), 4u);
}

TEST(VaultBrowser, ViewTwiceGivesOneEditorThatFollowsTheList) {
    VaultTable t(kSnippets);
    auto w = OpenBrowser();
    Click(w->VeiwButton);
    auto ed = EditorOf(*w);
    ASSERT_TRUE(ed);
    // With an editor open, neither button makes another, and Add does not turn the open one into a
    // new snippet: PendingSave stays false.
    Click(w->VeiwButton);
    Click(w->AddButton);
    EXPECT_EQ(w->Editor(), ed);
    EXPECT_FALSE(ed->PendingSave);
    // Entries whose window is gone lock to null, and a dynamic_cast of null is null, so they add
    // nothing to the count.
    int editors = 0;
    for (const auto& sibling : VeksDialog::Siblings())
        editors += dynamic_cast<VaultEd*>(sibling.lock().get()) != nullptr;
    EXPECT_EQ(editors, 1);

    typeInto(*ed->Comment, "typed, not saved");
    // Down through the list by keys (order NAME: Alpha, Mid, printf, Zed); typing not saved is dropped.
    for (const char* expected : {"Mid", "printf", "Zed"}) {
        ASSERT_TRUE(GuiDriver::pressKey(*w->oVaultbrowse, xpp::KEY_DOWN));
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return ed->Codename->editBuffer() == expected; })) << expected;
    }
    // The typed comment belonged to Alpha, record 2; moving on to Mid must not have written it.
    EXPECT_EQ(t.record(2).comment, "first by name");
    ASSERT_TRUE(GuiDriver::pressKey(*w->oVaultbrowse, xpp::KEY_UP));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return ed->Codename->editBuffer() == "printf"; }));
    // CurrentRec holds the record number, not the row: printf is third in the list but was
    // appended first.
    EXPECT_EQ(ed->CurrentRec, 1u);
}

TEST(VaultBrowser, TheWheelOverTheListGivesItTheFocusAndMovesItsCursor) {
    VaultTable t(kSnippets);
    auto w = OpenBrowser();
    auto& list = *w->oVaultbrowse;
    // The focus is put on a button first; otherwise the list could have it already and the check
    // below would prove nothing.
    ASSERT_TRUE(GuiDriver::focus(*w->NameButton));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return w->NameButton->hasInputFocus(); }));
    ASSERT_EQ(list.rowPos(), 1);  // Alpha, then Mid, printf, Zed
    ASSERT_TRUE(GuiDriver::wheel(list, 1));
    const int rows =
        std::min(4, 1 + std::max(1, xpp::guiCall([] { return QApplication::wheelScrollLines(); })));
    EXPECT_TRUE(GuiDriver::pumpUntil([&] { return list.hasInputFocus(); })) << "the list has the focus";
    EXPECT_TRUE(GuiDriver::pumpUntil([&] { return list.rowPos() == rows; }));
    EXPECT_FALSE(w->NameButton->hasInputFocus());
    xpp::dbSelectArea("VAULT");
    EXPECT_EQ(xpp::rtrim(list.rowTexts(list.rowPos())[0]), xpp::rtrim(xpp::fieldGet(1).str()))
        << "the table stands on the row the cursor is on";
}

TEST(VaultBrowser, NameAndTypeReorderTheListOnTheSameSnippet) {
    VaultTable t(kSnippets);
    auto w = OpenBrowser();
    Click(w->VeiwButton);
    auto ed = EditorOf(*w);
    ASSERT_TRUE(ed);
    ASSERT_TRUE(GuiDriver::pressKey(*w->oVaultbrowse, xpp::KEY_DOWN));  // Mid
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return ed->Codename->editBuffer() == "Mid"; }));

    Click(w->typebutton);
    // The key is the type padded to 10 characters, then the name, so C with its blanks sorts
    // before CH: A Mid, C printf, CH Zed, PRG Alpha.
    EXPECT_EQ(ShownNames(*w), (std::vector<std::string>{"Mid", "printf", "Zed", "Alpha"}));
    xpp::dbSelectArea("VAULT");
    // Only the order changes. The table stays on record 4, which is now the first row, and the
    // cursor must be on that row.
    EXPECT_EQ(xpp::recNo(), 4u);
    EXPECT_EQ(xpp::rtrim(w->oVaultbrowse->rowTexts(w->oVaultbrowse->rowPos())[0]), "Mid");
    EXPECT_EQ(ed->Codename->editBuffer(), "Mid");

    Click(w->NameButton);
    // Back in NAME order Mid is the second row, so the cursor has to move with its record again.
    EXPECT_EQ(ShownNames(*w), (std::vector<std::string>{"Alpha", "Mid", "printf", "Zed"}));
    EXPECT_EQ(xpp::recNo(), 4u);
    EXPECT_EQ(xpp::rtrim(w->oVaultbrowse->rowTexts(w->oVaultbrowse->rowPos())[0]), "Mid");
    EXPECT_EQ(ed->CurrentRec, 4u);
}

TEST(VaultBrowser, ClosingAndReopeningLeavesOneBrowseRegistered) {
    VaultTable t(kSnippets);
    // Three rounds, since a registration left behind by one closed browser would add to the next
    // one's count.
    for (int i = 0; i < 3; ++i) {
        auto w = OpenBrowser();
        EXPECT_EQ(RegisteredBrowses(), 1);
        Click(w->CloseButton);
        ASSERT_TRUE(xpp::test::waitGone(*w));
        EXPECT_EQ(RegisteredBrowses(), 0);
    }
    auto w = OpenBrowser();
    // The same through the window's close box instead of its Close button.
    ASSERT_TRUE(GuiDriver::closeWindow(*w));
    ASSERT_TRUE(xpp::test::waitGone(*w));
    auto again = OpenBrowser();
    EXPECT_EQ(RegisteredBrowses(), 1);
}

TEST(VaultBrowser, RecordsSavedByASecondProcessAppearAfterARefresh) {
    VaultTable t(kSnippets);
    auto w = OpenBrowser();
    ASSERT_TRUE(SecondProcessAppends(t.dir.path().string(), "Beta"));
    // The second process appends without a notice to this one, so the list is told to read again.
    // Beta sorts between Alpha and Mid.
    w->oVaultbrowse->RefreshAll();
    EXPECT_EQ(ShownNames(*w), (std::vector<std::string>{"Alpha", "Beta", "Mid", "printf", "Zed"}));
}

TEST(VaultBrowser, TheWindowsOwnNotifyRereadsTheList) {
    VaultTable t(kSnippets);
    auto w = OpenBrowser();
    ASSERT_TRUE(SecondProcessAppends(t.dir.path().string(), "Beta"));
    w->Notify(xpp::EVENT_DB_NOTIFY, xpp::Value(13));
    EXPECT_EQ(ShownNames(*w), (std::vector<std::string>{"Alpha", "Beta", "Mid", "printf", "Zed"}));
    // The browser still stands on Alpha, record 2; CurrentRec does not take the 13 passed in.
    EXPECT_EQ(w->CurrentRec, 2u);
}

TEST(VaultBrowser, AnEditorThatFollowsTheListDropsItsPendingSnippet) {
    VaultTable t(kSnippets);
    auto w = OpenBrowser();
    Click(w->AddButton);
    auto ed = EditorOf(*w);
    ASSERT_TRUE(ed);
    ASSERT_TRUE(ed->PendingSave);
    ASSERT_TRUE(GuiDriver::pressKey(*w->oVaultbrowse, xpp::KEY_DOWN));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return ed->Codename->editBuffer() == "Mid"; }));
    // With the flag cleared, Save writes into the record shown, Mid, instead of appending. That is
    // why the count stays at 4 and record 4 gets the comment.
    EXPECT_FALSE(ed->PendingSave);
    typeInto(*ed->Comment, "middle");
    std::weak_ptr<VaultEd> edRef = ed;
    ed.reset();
    Click(edRef.lock()->SaveButton);
    ASSERT_TRUE(xpp::test::waitGone(edRef));
    EXPECT_EQ(t.count(), 4u) << "no copy appended";
    EXPECT_EQ(t.record(4).comment, "middle");
}

TEST(VaultBrowser, AnEditorOutlivingItsBrowserStillSavesAndDeregisters) {
    VaultTable t(kSnippets);
    auto w = OpenBrowser();
    Click(w->VeiwButton);
    auto ed = EditorOf(*w);
    ASSERT_TRUE(ed);
    Click(w->CloseButton);
    ASSERT_TRUE(xpp::test::waitGone(*w));
    // Drops the test's own hold on the browser, so the editor has to work without help from it.
    w.reset();
    EXPECT_EQ(ed->status(), xpp::XBP_STAT_CREATE);
    typeInto(*ed->Comment, "saved alone");
    std::weak_ptr<VaultEd> edRef = ed;
    ed.reset();
    Click(edRef.lock()->SaveButton);
    ASSERT_TRUE(xpp::test::waitGone(edRef));
    EXPECT_EQ(t.record(2).comment, "saved alone");
    xpp::dbSelectArea("VAULT");
    // The list is empty only if both the browse and the editor have deregistered.
    EXPECT_TRUE(xpp::dbClientList().arr()->empty());
}

TEST(VaultMenu, TheMenuItemOpensOneBrowserAndAfterItsCloseANewOne) {
    VaultTable t(kSnippets);
    zy::shelltest::MainWindow main(t.dir.path().string());
    // A closed window can still be held by a pointer, as `first` holds one below, so only windows
    // in the created state count.
    auto browsers = [] {
        int n = 0;
        for (const auto& sibling : VeksDialog::Siblings())
            if (auto d = sibling.lock())
                n += dynamic_cast<Vault_wnd*>(d.get()) != nullptr && d->status() == xpp::XBP_STAT_CREATE;
        return n;
    };
    ASSERT_TRUE(GuiDriver::pickMenu(*main.main, "~Vault/~Vault"));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return browsers() == 1; }));
    auto first = std::dynamic_pointer_cast<Vault_wnd>(main->VaultOpener().oDlg());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->title, "Valult_wnd");
    ASSERT_TRUE(GuiDriver::pickMenu(*main.main, "~Vault/~Vault"));
    // One browser is already there, so waiting for a count of one would succeed at once; settling
    // gives a wrongly opened second one time to appear.
    GuiDriver::settle();
    EXPECT_EQ(browsers(), 1);
    EXPECT_EQ(main->VaultOpener().oDlg(), first);
    EXPECT_EQ(RegisteredBrowses(), 1);

    Click(first->CloseButton);
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return browsers() == 0; }));
    EXPECT_FALSE(main->VaultOpener().IsOpen());
    EXPECT_EQ(RegisteredBrowses(), 0);
    ASSERT_TRUE(GuiDriver::pickMenu(*main.main, "~Vault/~Vault"));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return browsers() == 1; }));
    // `first` still owns the closed window, so the new one cannot have the same address and the
    // comparison is sound.
    EXPECT_NE(main->VaultOpener().oDlg(), first);
    EXPECT_EQ(RegisteredBrowses(), 1);
}

TEST(VaultBrowser, ScreenshotsOfTheBrowserAndTheEditor) {
    VaultTable t(kSnippets);
    auto w = OpenBrowser();
    Click(w->VeiwButton);
    auto ed = EditorOf(*w);
    ASSERT_TRUE(ed);
    GuiDriver::settle();
    EXPECT_TRUE(GuiDriver::screenshot(*w, xpp::test::GuiDriver::screenshotPath("vault_browser.png")));
    EXPECT_TRUE(GuiDriver::screenshot(*ed, xpp::test::GuiDriver::screenshotPath("vault_editor.png")));
}

}  // namespace
}  // namespace zy::vaulttest
