/*
 * Tests how a dialog bound to a table loads, saves, adds, deletes and moves, and how it behaves
 * towards other users of the same table. The form remembers its own record in CurrentRec, apart
 * from the record pointer of the work area, and the tests move the two apart to see which one an
 * operation uses. AddRec only sets PendingSave, and the record is appended when getData saves. A
 * LockHolder plays the competing user, a Listener records the notifications, and Boxes answers and
 * collects the messages. In each test the table is opened before the form, because the form takes
 * the current record at creation.
 */
#include "app/forms/veks_dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "form_fixture.h"
#include "platform/gui/desktop.h"
#include "platform/gui/keys.h"
#include "support/lock_holder.h"

namespace zy {
namespace {

using formtest::Form;
using formtest::Listener;
using formtest::OpenForm;
using formtest::Table;
using xpp::test::Closing;
using xpp::test::GuiDriver;
using xpp::test::typeInto;
using zytest::LockHolder;

constexpr const char* kLocked = "Record is currently locked! Not updated.";

// Types into a field as the user would: the first key at position 1 of a full field replaces its text.
std::vector<std::string> BoxTexts() {
    std::vector<std::string> texts;
    for (const auto& b : GuiDriver::messageBoxes()) texts.push_back(b.text);
    return texts;
}

// Guards a test that expects message boxes: it forgets earlier boxes and queues four OK answers in
// advance, so that a box does not wait for a user. It has to exist before the call that may open a
// box.
struct Boxes {
    Boxes() {
        GuiDriver::clearMessageBoxes();
        for (int i = 0; i < 4; ++i) GuiDriver::answerNextMessageBox("OK");
    }
    ~Boxes() { GuiDriver::clearMessageBoxes(); }
};

TEST(VeksDialog, CreateTakesTheCurrentRecordLoadsNothingAndCentres) {
    Table t({"Ann", "Bob", "Cid"});
    xpp::dbGoto(2);
    auto f = OpenForm();
    Closing c{f};
    EXPECT_EQ(f->CurrentRec, 2u);
    // The focus may already be there or may arrive with a later event, so both cases are accepted.
    EXPECT_TRUE(f->name->hasInputFocus() || GuiDriver::pumpUntil([&] { return f->name->hasInputFocus(); }));
    const xpp::Size desk = xpp::appDesktop()->currentSize(), size = f->currentSize();
    // The same integer division as for centring: an odd difference is rounded down, so 101 pixels
    // of free space give position 50.
    EXPECT_EQ(f->currentPos().x, (desk.width - size.width) / 2);
    EXPECT_EQ(f->currentPos().y, (desk.height - size.height) / 2);

    // With lCenter off, the form keeps the position it was created with.
    auto g = OpenForm([](Form& x) { x.lCenter = false; });
    Closing cg{g};
    EXPECT_EQ(g->currentPos().x, 50);
    EXPECT_EQ(g->currentPos().y, 50);
}

TEST(VeksDialog, SetDataShowsTheRecordAndLeavesThePointerWhereItWas) {
    Table t({"Ann", "Bob", "Cid"});
    // The hook moves the pointer to record 3 in the middle of setData. The form must still show
    // record 2 and put the pointer back there.
    auto f = OpenForm([](Form& x) { x.SetHook = [](VeksDialog&) { xpp::dbGoto(3); }; });
    Closing c{f};
    xpp::dbGoto(2);
    f->setData();
    EXPECT_EQ(xpp::rtrim(f->name->editBuffer()), "Bob");
    EXPECT_EQ(xpp::recNo(), 2u);
}

TEST(VeksDialog, SaveWritesEveryControlUnderALockAndReleasesIt) {
    Table t({"Ann", "Bob", "Cid"});
    xpp::dbGoto(2);
    int hooks = 0;
    auto f = OpenForm([&](Form& x) {
        x.withQty = true;
        // GetHook is counted to show that it runs once for a save.
        x.GetHook = [&](VeksDialog&) { ++hooks; };
    });
    Closing c{f};
    f->setData();
    typeInto(*f->name, "Bea");
    xpp::dbGoto(1);  // the save goes to CurrentRec wherever the pointer is
    EXPECT_TRUE(f->getData());
    EXPECT_EQ(t.name(2), "Bea");
    EXPECT_EQ(t.name(1), "Ann");
    EXPECT_EQ(hooks, 1);
    // The lock is checked from both sides: the own lock list is empty, and another holder can
    // really lock the record.
    EXPECT_TRUE(xpp::dbRLockList().arr()->empty());
    EXPECT_TRUE(LockHolder::othersCanLock(t.path, 2));
}

TEST(VeksDialog, ASaveIsRefusedWhileAnotherThreadHoldsTheLock) {
    Table t({"Ann", "Bob", "Cid"});
    xpp::dbGoto(2);
    int hooks = 0;
    auto f = OpenForm([&](Form& x) { x.GetHook = [&](VeksDialog&) { ++hooks; }; });
    Closing c{f};
    auto listener = std::make_shared<Listener>();
    xpp::dbRegisterClient(xpp::Value(xpp::ObjectRef(listener)));
    f->setData();
    typeInto(*f->name, "Bea");
    // The lock lasts as long as this object, so it is still held during getData and is released at
    // the end of the test.
    LockHolder other(t.path, LockHolder::Record, 2);
    ASSERT_TRUE(other.locked());
    Boxes boxes;
    EXPECT_FALSE(f->getData());
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{kLocked});
    EXPECT_EQ(t.name(2), "Bob");
    // The hook does not run when the lock is refused, so it can rely on the record being locked
    // for the save.
    EXPECT_EQ(hooks, 0);
    // Even the refused save sends NOTIFY_RECORD_SAVED. The typed text nevertheless stays in the
    // field, so the user can try again.
    EXPECT_EQ(listener->codes, std::vector<int>{xpp::NOTIFY_RECORD_SAVED});
    EXPECT_EQ(xpp::rtrim(f->name->editBuffer()), "Bea");
}

TEST(VeksDialog, AVetoedSaveWritesNothingAndTellsNobody) {
    Table t({"Ann"});
    // OKExit returning false stops the save before anything is appended. The new record stays
    // pending, and the listener hears nothing.
    auto f = OpenForm([](Form& x) { x.OKExit = [](VeksDialog&) { return false; }; });
    Closing c{f};
    auto listener = std::make_shared<Listener>();
    xpp::dbRegisterClient(xpp::Value(xpp::ObjectRef(listener)));
    f->AddRec();
    typeInto(*f->name, "Zed");
    EXPECT_FALSE(f->getData());
    EXPECT_TRUE(f->PendingSave);
    EXPECT_EQ(xpp::lastRec(), 1u);
    EXPECT_TRUE(listener->codes.empty());
}

TEST(VeksDialog, AddRecThenSaveAppendsAndWritesTheNewRecord) {
    Table t({});
    auto f = OpenForm();
    Closing c{f};
    f->AddRec();
    EXPECT_TRUE(f->PendingSave);
    // AddRec has not touched the table: the record count stays 0 until getData appends the record
    // and makes it CurrentRec.
    EXPECT_EQ(xpp::lastRec(), 0u);
    EXPECT_EQ(xpp::rtrim(f->name->editBuffer()), "");
    typeInto(*f->name, "Dan");
    EXPECT_TRUE(f->getData());
    EXPECT_FALSE(f->PendingSave);
    EXPECT_EQ(xpp::lastRec(), 1u);
    EXPECT_EQ(f->CurrentRec, 1u);
    EXPECT_EQ(t.name(1), "Dan");
    EXPECT_TRUE(LockHolder::othersCanLock(t.path, 1));
}

TEST(VeksDialog, AddRecShowsBlanksAndTheSaveAppendsAfterTheLastRecord) {
    Table u({"Ann", "Bob"});
    auto g = OpenForm();
    Closing cg{g};
    g->AddRec();
    EXPECT_EQ(xpp::recNo(), 1u);  // the pointer is back on the shown record
    typeInto(*g->name, "Eve");
    EXPECT_TRUE(g->getData());
    // The new record comes after the last one, so two records give number 3, although the pointer
    // stood on record 1.
    EXPECT_EQ(g->CurrentRec, 3u);
    EXPECT_EQ(u.name(3), "Eve");
    EXPECT_EQ(u.name(1), "Ann");
}

TEST(VeksDialog, ARefusedAppendKeepsTheNewRecordPendingAndOverwritesNothing) {
    Table t({"Ann", "Bob"});
    auto f = OpenForm();
    Closing c{f};
    f->AddRec();
    typeInto(*f->name, "Eve");
    {
        // A lock on the whole file blocks the append. The inner block limits its life, so the
        // second getData below finds the file free.
        LockHolder other(t.path, LockHolder::File);
        ASSERT_TRUE(other.locked());
        Boxes boxes;
        EXPECT_FALSE(f->getData());
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{kLocked});
        // PendingSave must survive the refusal. If it were cleared, the next save would write
        // "Eve" over the record the form showed before.
        EXPECT_TRUE(f->PendingSave);
        EXPECT_EQ(xpp::lastRec(), 2u);
        EXPECT_EQ(t.name(1), "Ann");
        EXPECT_EQ(t.name(2), "Bob");
    }
    EXPECT_TRUE(f->getData());  // once the other lets go the same values are saved as a new record
    EXPECT_EQ(xpp::lastRec(), 3u);
    EXPECT_EQ(t.name(3), "Eve");
}

TEST(VeksDialog, DeleteRemovesTheShownRecordAndLetsGoOfIt) {
    Table t({"Ann", "Bob", "Cid"});
    xpp::dbGoto(2);
    auto f = OpenForm();
    Closing c{f};
    f->setData();
    zytest::gotoQuietly(3);  // the pointer moved without the form following
    // DelRec works on CurrentRec, which is 2, and not on record 3 under the pointer. Afterwards
    // the form shows the record before the deleted one.
    EXPECT_TRUE(f->DelRec());
    EXPECT_TRUE(t.deleted(2));
    EXPECT_FALSE(t.deleted(3));
    EXPECT_EQ(f->CurrentRec, 1u);
    EXPECT_EQ(xpp::rtrim(f->name->editBuffer()), "Ann");
    EXPECT_TRUE(xpp::dbRLockList().arr()->empty());
    EXPECT_TRUE(LockHolder::othersCanLock(t.path, 2));
}

TEST(VeksDialog, DeleteOfTheFirstRecordShowsTheRecordAtTheTop) {
    Table t({"Ann", "Bob"});
    auto f = OpenForm();
    Closing c{f};
    EXPECT_TRUE(f->DelRec());
    // There is no record before the first, so the step back meets the beginning of the file and
    // the form stays on record 1. Deleting only marks a record, so its name can still be read.
    EXPECT_TRUE(xpp::bof());
    EXPECT_EQ(f->CurrentRec, 1u);
    EXPECT_EQ(xpp::rtrim(f->name->editBuffer()), "Ann");
    EXPECT_TRUE(t.deleted(1));
}

TEST(VeksDialog, DeleteWhileANewRecordIsPendingOnlyDropsIt) {
    Table t({"Ann", "Bob", "Cid"});
    xpp::dbGoto(2);
    auto f = OpenForm();
    Closing c{f};
    f->AddRec();
    typeInto(*f->name, "New");
    // The pending record does not exist in the table yet, so there is nothing to delete. The
    // result is false, the typed values are dropped, and the form shows its old record again.
    EXPECT_FALSE(f->DelRec());
    EXPECT_FALSE(f->PendingSave);
    for (std::uint32_t r = 1; r <= 3; ++r) EXPECT_FALSE(t.deleted(r)) << r;
    EXPECT_EQ(xpp::lastRec(), 3u);
    EXPECT_EQ(xpp::rtrim(f->name->editBuffer()), "Bob");
}

TEST(VeksDialog, DeleteVetoAndRefusedLockChangeNothing) {
    Table t({"Ann", "Bob"});
    auto f = OpenForm([](Form& x) { x.ConfirmDelete = [](VeksDialog&) { return false; }; });
    Closing c{f};
    EXPECT_FALSE(f->DelRec());
    EXPECT_FALSE(t.deleted(1));
    // Without a callback no question is asked, so the next DelRec gets as far as the lock.
    f->ConfirmDelete = nullptr;
    LockHolder other(t.path, LockHolder::Record, 1);
    ASSERT_TRUE(other.locked());
    Boxes boxes;
    EXPECT_FALSE(f->DelRec());
    EXPECT_FALSE(t.deleted(1));
    // A refused lock on delete is reported only by the result false. A refused save, in contrast,
    // shows a message.
    EXPECT_TRUE(BoxTexts().empty());
}

TEST(VeksDialog, SkipSavesThenMovesAndStopsOnTheLastRecord) {
    Table t({"Ann", "Bob", "Cid"});
    auto f = OpenForm();
    Closing c{f};
    f->setData();
    typeInto(*f->name, "Amy");
    // The edit is saved into record 1 before the move. Five steps from there would pass the end,
    // so the form stops on record 3.
    f->skip(5);
    EXPECT_EQ(t.name(1), "Amy");
    EXPECT_EQ(f->CurrentRec, 3u);
    EXPECT_EQ(xpp::rtrim(f->name->editBuffer()), "Cid");
    f->DbGoTop();
    EXPECT_EQ(f->CurrentRec, 1u);
    f->DBGoBottom();
    EXPECT_EQ(xpp::rtrim(f->name->editBuffer()), "Cid");
}

TEST(VeksDialog, ASecondWindowFollowsSavesAndMoves) {
    Table t({"Ann", "Bob", "Cid"});
    // Use_Notify makes a form follow the moves of the shared record pointer, so one dbGoto takes
    // both windows along.
    auto a = OpenForm([](Form& x) { x.Use_Notify = true; });
    Closing ca{a};
    auto b = OpenForm([](Form& x) { x.Use_Notify = true; });
    Closing cb{b};
    xpp::dbGoto(2);  // both follow the move
    EXPECT_EQ(a->CurrentRec, 2u);
    EXPECT_EQ(b->CurrentRec, 2u);
    EXPECT_EQ(xpp::rtrim(b->name->editBuffer()), "Bob");

    typeInto(*a->name, "Bea");
    EXPECT_TRUE(a->getData());
    EXPECT_EQ(xpp::rtrim(b->name->editBuffer()), "Bea");  // told NOTIFY_RECORD_SAVED, b re-reads

    b->Notify(xpp::EVENT_DB_NOTIFY, xpp::Value(99));  // other codes do nothing
    EXPECT_EQ(b->CurrentRec, 2u);
}

TEST(VeksDialog, BeforeAMoveChangedValuesAreWrittenIntoTheFormsRecordOnly) {
    Table t({"Ann", "Bob", "Cid", "Dot"});
    int hooks = 0;
    auto f = OpenForm([&](Form& x) {
        x.Use_Notify = true;
        x.GetHook = [&](VeksDialog&) { ++hooks; };
    });
    Closing c{f};
    f->setData();
    typeInto(*f->name, "Amy");
    xpp::dbSkip(1);  // the form's record is under the pointer: written, then the form follows
    EXPECT_EQ(t.name(1), "Amy");
    // Saving because of a move also runs GetHook, just as a call of getData does.
    EXPECT_EQ(hooks, 1);
    EXPECT_EQ(f->CurrentRec, 2u);
    EXPECT_EQ(xpp::rtrim(f->name->editBuffer()), "Bob");
    EXPECT_TRUE(xpp::dbRLockList().arr()->empty());

    // The form is on record 2 and the pointer goes silently to 3. The following skip ends on 4,
    // and the edit has to find its way back to record 2.
    typeInto(*f->name, "Bil");
    zytest::gotoQuietly(3);  // moved the way a browse moves, the form not told
    xpp::dbSkip(1);
    EXPECT_EQ(t.name(3), "Cid");  // never the form's values over another record
    EXPECT_EQ(t.name(2), "Bil");  // but into its own
    EXPECT_EQ(f->CurrentRec, 4u);
    EXPECT_EQ(xpp::rtrim(f->name->editBuffer()), "Dot");
}

TEST(VeksDialog, BeforeAMoveALockHeldElsewhereWritesNothingAndSaysSo) {
    Table t({"Ann", "Bob"});
    Boxes boxes;
    auto f = OpenForm([](Form& x) { x.Use_Notify = true; });
    Closing c{f};
    f->setData();
    typeInto(*f->name, "Amy");
    LockHolder other(t.path, LockHolder::Record, 1);
    ASSERT_TRUE(other.locked());
    // The refused lock does not stop the move. The form follows to record 2, and the text typed
    // for record 1 is replaced by "Bob".
    xpp::dbSkip(1);
    EXPECT_EQ(t.name(1), "Ann");
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{kLocked}));
    EXPECT_EQ(xpp::rtrim(f->name->editBuffer()), "Bob");
}

// Before a move, an unsaved edit goes into the form's record wherever another window left the pointer
// quietly, the pointer stays where that window left it (nobody is told of a move), and a refused lock is
// told to the user. A new record still pending is not the form's record: nothing is written for it.
TEST(VeksDialog, BeforeAMoveTheEditGoesIntoTheFormsRecordWhereverThePointerIs) {
    struct Case {
        const char* name;
        std::uint32_t quietlyAt;  // 0: the pointer stays on the form's record
        bool lockedElsewhere;
        bool pendingNew;
        std::function<void()> move;
        std::vector<std::string> names;  // the table afterwards
        std::vector<std::string> boxes;
        std::uint32_t shown;  // the form's record afterwards
    };
    // Each case starts with the form on record 2 and "Bil" typed into its name. A quiet move to 4
    // followed by a skip of -1 ends on 3, which shows that the skip counts from the pointer and
    // not from the form's record.
    const std::vector<Case> cases = {
        {"pointer on the form's record",
         0,
         false,
         false,
         [] { xpp::dbSkip(1); },
         {"Ann", "Bil", "Cid", "Dot"},
         {},
         3},
        {"pointer moved quietly, then a skip",
         4,
         false,
         false,
         [] { xpp::dbSkip(-1); },
         {"Ann", "Bil", "Cid", "Dot"},
         {},
         3},
        {"pointer moved quietly, then a move to the top",
         4,
         false,
         false,
         [] { xpp::dbGoTop(); },
         {"Ann", "Bil", "Cid", "Dot"},
         {},
         1},
        {"pointer moved quietly, the form's record locked elsewhere",
         4,
         true,
         false,
         [] { xpp::dbSkip(-1); },
         {"Ann", "Bob", "Cid", "Dot"},
         {kLocked},
         3},
        {"a new record pending", 0, false, true, [] { xpp::dbGoto(4); }, {"Ann", "Bob", "Cid", "Dot"}, {}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Table t({"Ann", "Bob", "Cid", "Dot"});
        Boxes boxes;
        auto f = OpenForm([](Form& x) { x.Use_Notify = true; });
        Closing close{f};
        // The form is already open and follows this announced move, which is how it comes to
        // record 2.
        xpp::dbGoto(2);
        ASSERT_EQ(f->CurrentRec, 2u);
        // AddRec blanks the fields, so it has to come before the typing.
        if (c.pendingNew) f->AddRec();
        typeInto(*f->name, "Bil");
        if (c.quietlyAt) {
            // The quiet move comes after the typing, since an announced one would already save the
            // edit.
            zytest::gotoQuietly(c.quietlyAt);
        }
        // Held by pointer because only one case needs the lock and because it must be released
        // before the final check that others can lock record 2.
        std::unique_ptr<LockHolder> other;
        if (c.lockedElsewhere) {
            other = std::make_unique<LockHolder>(t.path, LockHolder::Record, 2);
            ASSERT_TRUE(other->locked());
        }
        // Registered last and removed right after the move, so it hears the codes of this one move
        // only.
        auto watcher = std::make_shared<Listener>();
        xpp::dbRegisterClient(xpp::Value(watcher));
        c.move();
        xpp::dbDeregisterClient(xpp::Value(watcher));
        other.reset();
        GuiDriver::settle();
        // Records count from 1 and the expected names from 0.
        for (std::uint32_t r = 1; r <= 4; ++r) EXPECT_EQ(t.name(r), c.names[r - 1]) << "record " << r;
        EXPECT_EQ(BoxTexts(), c.boxes);
        EXPECT_EQ(f->CurrentRec, c.shown);
        EXPECT_EQ(xpp::recNo(), c.shown);
        // Exactly one pair of codes: saving into record 2 and returning to the pointer's place
        // must not be announced as moves of their own.
        EXPECT_EQ(watcher->codes, (std::vector<int>{xpp::NOTIFY_BEFORE_MOVE, xpp::NOTIFY_MOVED}))
            << "the other clients see one move";
        EXPECT_TRUE(xpp::dbRLockList().arr()->empty());
        EXPECT_TRUE(LockHolder::othersCanLock(t.path, 2));
    }
}

TEST(VeksDialog, WithItsOwnOperationRunningOnlySavesAndChangesOfItsRecordReload) {
    Table t({"Ann", "Bob"});
    auto f = OpenForm();  // Use_Notify false
    Closing c{f};
    f->setData();
    // The text "xxx" is a marker that exists only in the field. If it is gone after a
    // notification, the form has reloaded its record.
    f->name->setData(std::string("xxx"));
    // Notify is called directly, so the result depends only on the code, the form's settings and
    // the pointer.
    f->Notify(xpp::EVENT_DB_NOTIFY, xpp::Value(xpp::NOTIFY_MOVED));
    EXPECT_EQ(f->name->editBuffer(), "xxx");
    f->Notify(xpp::EVENT_DB_NOTIFY, xpp::Value(xpp::NOTIFY_RECORD_SAVED));
    EXPECT_EQ(xpp::rtrim(f->name->editBuffer()), "Ann");
    // The pointer is now on record 2 while the form shows record 1, so the saved record is not the
    // form's own.
    zytest::gotoQuietly(2);
    f->name->setData(std::string("xxx"));
    f->Notify(xpp::EVENT_DB_NOTIFY, xpp::Value(xpp::NOTIFY_RECORD_SAVED));
    EXPECT_EQ(f->name->editBuffer(), "xxx");  // another record: nothing
}

TEST(VeksDialog, DestroyDeregistersAndLeavesSiblings) {
    Table t({"Ann"});
    auto f = OpenForm([](Form& x) { x.Use_Notify = true; });
    // The list of siblings holds weak references, so each one is locked before it is compared with
    // the form.
    const auto has = [&] {
        for (const auto& s : VeksDialog::Siblings())
            if (s.lock() == f) return true;
        return false;
    };
    EXPECT_TRUE(has());
    EXPECT_EQ(xpp::dbClientList().arr()->size(), 1u);
    ASSERT_TRUE(GuiDriver::closeWindow(*f));
    // Closing is carried out through events, so the test waits until the window has gone before it
    // looks at the lists.
    ASSERT_TRUE(xpp::test::waitGone(*f));
    EXPECT_FALSE(has());
    EXPECT_TRUE(xpp::dbClientList().arr()->empty());
    EXPECT_TRUE(f->DbArea.empty());
    // The variable f keeps the object alive after its window is destroyed. With DbArea empty it
    // has no table to work on, and both calls return false.
    EXPECT_FALSE(f->getData());
    EXPECT_FALSE(f->DelRec());
}

}  // namespace
}  // namespace zy
