// Long runs of the table editor stopped by their user with Esc under a window manager: a bulk replace keeps
// the records it changed before the stop and leaves no lock; an index creation leaves no index file made
// half and every file it would have touched as it was.
//
// Each run is held on one record by the test (a function in an order's key) while the program's clock moves
// past the moment and the user types Esc, so that the stop meets a run that is known to go on.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "app/common/progress_bar.h"
#include "app/forms/controls.h"
#include "platform/dbe/build_workers.h"
#include "platform/dbe/order_functions.h"
#include "platform/gui/keys.h"
#include "platform/gui/xbp_sle.h"
#include "platform/macro/compile.h"
#include "platform/sys/events.h"
#include "support/child_locks.h"
#include "support/desktop_session.h"
#include "support/file_bytes.h"
#include "support/manual_clock.h"
#include "tests/app/tableeditor/tools/index_tools_fixture.h"
#include "tests/desktop/framed_window.h"

using xpp::Value;
using xpp::test::GuiDriver;

namespace {

constexpr std::uint32_t kEscKeysym = 0xff1b;
constexpr std::uint64_t kNtxRecordLock = 1000000000ull;  // where DBFNTX locks a record for other processes

// Holds the editor's thread once, at the first call of hold() after arm(), until the test lets it go.
class OneHold {
  public:
    void arm() {
        std::lock_guard lock(mutex_);
        armed_ = true;
    }
    // In the editor's thread.
    void hold() {
        std::unique_lock lock(mutex_);
        if (!armed_ || held_) return;
        held_ = true;
        changed_.notify_all();
        changed_.wait_for(lock, std::chrono::seconds(60), [&] { return released_; });
    }
    // In the test: waits (with a deadline) until the thread holds.
    bool held() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(60), [&] { return held_; });
    }
    void release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    // A failed case must not leave the editor waiting.
    ~OneHold() { release(); }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool armed_ = false, held_ = false, released_ = false;
};

// Whether an Esc typed into `part` or any of its controls, or its close box, waits for the editor's thread.
bool StopQueued(const xpp::XbpPartHandler& part) {
    const auto isEsc = [](const Value& k) { return k.isNumber() && int(k.num()) == xpp::KEY_ESC; };
    if (xpp::holdsAppEvent(&part, xpp::EVENT_KEYBOARD, isEsc) || xpp::holdsAppEvent(&part, xpp::EVENT_CLOSE))
        return true;
    for (const auto& c : part.childList())
        if (c && StopQueued(*c)) return true;
    return false;
}

class DesktopLongRunStopTest : public zytest::IndexToolsTest {
  protected:
    void SetUp() override {
        zytest::DesktopSession::start();
        IndexToolsTest::SetUp();
    }
    // With the run held: the clock past the moment, Esc typed by the user into the active window `d`, and
    // the run let go once the editor's thread has the key waiting.
    void stopWhileHeld(zytest::ManualClockScope& clock, OneHold& hold, const xpp::XbpDialog& d) {
        clock->advance(1.0);
        // A key typed through the X server goes where the server sends the keys: into `d` once the window
        // manager has given it the keyboard, which comes after the window opened or a box over it closed.
        EXPECT_TRUE(GuiDriver::pumpUntil([&] { return zytest::hasKeyboardOnScreen(d); }))
            << "the window has the keyboard; it is in " << GuiDriver::whereKeysAre();
        zytest::DesktopSession::start().typeAsUser({kEscKeysym});
        EXPECT_TRUE(GuiDriver::pumpUntil([&] { return StopQueued(d); })) << "Esc reaches the editor";
        hold.release();
    }
};

// NAME C 10, AMOUNT N 8, NOTE M: "N<r>", r and "Memo <r>" in record r.
struct Record {
    std::string name, note;
    double amount = 0;
};

std::vector<Record> ReadBack(const std::string& file, std::uint32_t count) {
    std::vector<Record> out;
    xpp::dbSelectArea(0);
    EXPECT_TRUE(xpp::dbUseArea(false, "DBFNTX", file, "READBACK", true, true));
    for (std::uint32_t r = 1; r <= count; ++r) {
        xpp::dbGoto(r);
        out.push_back({xpp::rtrim(xpp::fieldGet(1).strOrEmpty()), xpp::fieldGet(3).strOrEmpty(),
                       xpp::fieldGet(2).num()});
    }
    xpp::dbCloseArea();
    return out;
}

TEST_F(DesktopLongRunStopTest, EscStopsABulkReplaceKeepingTheRecordsChangedBeforeAndLeavingNoLock) {
    constexpr std::uint32_t kRecords = 6000, kHeld = 3000;
    const std::string file = data.file("T.DBF");
    const std::string index = data.file("AMOUNT.NTX");
    {
        std::vector<std::vector<Value>> recs;
        for (std::uint32_t r = 1; r <= kRecords; ++r)
            recs.push_back(
                {Value("N" + std::to_string(r)), Value(double(r)), Value("Memo " + std::to_string(r))});
        zytest::makeTable(file, {{"NAME", "C", 10, 0}, {"AMOUNT", "N", 8, 0}, {"NOTE", "M", 10, 0}}, recs);
    }
    // The order's key function holds the pass where the order takes record kHeld's new key.
    const auto hold = std::make_shared<OneHold>();
    xpp::registerFunction("KEYHOLD", [hold](std::span<const Value>) {
        if (xpp::recNo() == kHeld) hold->hold();
        return Value(std::string());
    });
    zytest::ManualClockScope clock;
    start(file, [&] {
        xpp::ordCreate(index, "", "STR(AMOUNT,8)+KEYHOLD()");
        xpp::ordSetFocus(0);
        xpp::dbGoTop();
    });
    ASSERT_TRUE(GuiDriver::focus(*browse));
    ASSERT_TRUE(GuiDriver::pressKey(*browse, xpp::KEY_RIGHT));  // the AMOUNT column
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return browse->colPos() == 3; }));

    auto d = openDialog(xpp::keyAlt('R'), "Bulk Replace Data");
    ASSERT_TRUE(d);
    auto with = zy::kit::Find<xpp::XbpSle>(*d, "With");
    ASSERT_TRUE(with);
    xpp::test::typeInto(*with, "0");
    auto bar = zy::kit::Find<zy::ProgressBar>(*d, "Progress");
    ASSERT_TRUE(bar);
    GuiDriver::answerNextMessageBox("Yes");
    GuiDriver::answerNextMessageBox("OK");
    hold->arm();
    auto replace = zy::kit::Find<xpp::XbpPushButton>(*d, "Replace");
    ASSERT_TRUE(replace && GuiDriver::click(*replace));

    ASSERT_TRUE(hold->held()) << "the pass reaches the held record";
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return bar->isVisible(); })) << "the progress shows";
    EXPECT_GE(bar->counter(), double(kHeld)) << "the bar counts the records passed";
    stopWhileHeld(clock, *hold, *d);
    ASSERT_TRUE(xpp::test::waitEnded(*d));

    const auto boxes = GuiDriver::messageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "AMOUNT with 0?");
    EXPECT_EQ(boxes[1].title, "Bulk Replace");
    // The records changed are the first ones of the pass, up to where it stopped, and the message counts
    // them.
    const std::vector<Record> now = ReadBack(file, kRecords);
    std::uint32_t changed = 0;
    for (std::uint32_t r = 1; r <= kRecords; ++r) {
        const Record& rec = now[r - 1];
        EXPECT_EQ(rec.name, "N" + std::to_string(r));
        EXPECT_EQ(rec.note, "Memo " + std::to_string(r)) << "the memo of record " << r;
        if (rec.amount == 0 && changed == r - 1)
            ++changed;
        else
            EXPECT_EQ(rec.amount, double(r)) << "record " << r;
    }
    EXPECT_GT(changed, kHeld);
    EXPECT_LT(changed, kRecords) << "the pass stopped";
    EXPECT_EQ(boxes[1].text, "Stopped: " + std::to_string(changed) + " of " + std::to_string(kRecords) +
                                 " records were updated");
    EXPECT_FALSE(zytest::rangeLockedForChild(file, kNtxRecordLock, kRecords + 1)) << "no lock is left";
    // The order file holds every record once, in key order, with the key its record has now.
    xpp::dbSelectArea(0);
    ASSERT_TRUE(xpp::dbUseArea(false, "DBFNTX", file, "ORDERED", true, true));
    xpp::ordListAdd(index);
    std::set<std::uint32_t> seen;
    double previous = -1;
    for (xpp::dbGoTop(); !xpp::eof(); xpp::dbSkip()) {
        const double amount = xpp::fieldGet(2).num();
        EXPECT_LE(previous, amount) << "record " << xpp::recNo() << " in key order";
        previous = amount;
        EXPECT_TRUE(seen.insert(xpp::recNo()).second) << "record " << xpp::recNo() << " twice";
    }
    xpp::dbCloseArea();
    EXPECT_EQ(seen.size(), std::size_t(kRecords));
    EXPECT_EQ(recNo(), 1u) << "the pointer is back where the command started";
    EXPECT_EQ(errors.load(), 0);
}

// An order created in the index manager, held on record kHeld by its key's function, and stopped there.
struct CreateCase {
    const char* engine;
    const char* ownBag;   // the file of the order the table has open before
    const char* madeBag;  // where the new order would go
    bool askedForFile;    // an NTX file is chosen in a file dialog; a CDX tag is named in the form
};

TEST_F(DesktopLongRunStopTest, EscStopsAnIndexCreationAndLeavesEveryIndexFileAsItWas) {
    constexpr std::uint32_t kRecords = 5000, kHeld = 1500;
    // The keys are made in the editor's thread, where the key function holds the build (on several cores
    // the engine may hand keys that read the record alone to threads of its own).
    struct OneWorker {
        OneWorker() { xpp::setBuildWorkers(1); }
        ~OneWorker() { xpp::setBuildWorkers(0); }
    } oneWorker;
    for (const CreateCase& c : {CreateCase{"DBFNTX", "ID.NTX", "UPNAME.NTX", true},
                                CreateCase{"DBFCDX", "T.CDX", "T.CDX", false}}) {
        SCOPED_TRACE(c.engine);
        const std::filesystem::path dir = data.path() / c.engine;
        std::filesystem::create_directories(dir);
        std::vector<std::string> names;
        for (std::uint32_t r = 1; r <= kRecords; ++r) names.push_back("n" + std::to_string(r));
        const std::string file = makeTable(std::string(c.engine) + "/T.DBF", names);
        const std::string own = (dir / c.ownBag).string();
        const std::string made = (dir / c.madeBag).string();
        const auto hold = std::make_shared<OneHold>();
        xpp::registerFunction("KEYHOLD", [hold](std::span<const Value>) {
            if (xpp::recNo() == kHeld) hold->hold();
            return Value(std::string());
        });
        zytest::ManualClockScope clock;
        start(
            file,
            [&] {
                xpp::ordCreate(std::string(c.engine) == "DBFNTX" ? own : std::string(), "ID", "STR(ID,8,0)");
                xpp::ordSetFocus(1);
                xpp::dbGoto(7);
            },
            c.engine);
        const std::string ownBefore = zytest::readBytes(own);
        ASSERT_FALSE(ownBefore.empty());

        auto m = openManager();
        ASSERT_TRUE(m);
        auto d = openCreate(*m);
        ASSERT_TRUE(d);
        ASSERT_TRUE(GuiDriver::typeText(*d->oIndexKey, "UPPER(NAME)+KEYHOLD()"));
        if (!c.askedForFile) {
            ASSERT_TRUE(GuiDriver::typeText(*d->oTagName, "UPNAME"));
        }
        ASSERT_TRUE(inEditor([] {}));
        if (c.askedForFile) GuiDriver::answerNextFileDialog({made});
        GuiDriver::answerNextMessageBox("OK");
        hold->arm();
        ASSERT_TRUE(GuiDriver::click(*d->oPBCreate));
        ASSERT_TRUE(hold->held()) << "the build reaches the held record; boxes: "
                                  << ::testing::PrintToString(boxTexts());
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return d->oCreate->isVisible(); })) << "the progress shows";
        stopWhileHeld(clock, *hold, *d);
        ASSERT_TRUE(GuiDriver::pumpUntil([] { return GuiDriver::messageBoxes().size() == 1; }));
        ASSERT_TRUE(inEditor([] {}));
        EXPECT_EQ(GuiDriver::messageBoxes()[0].text, "Stopped: the index was not created");
        EXPECT_TRUE(d->isVisible()) << "the creation dialog stays for another try";

        // No file was made or changed; the table has its order of before, controlling, on its record.
        EXPECT_EQ(zytest::readBytes(own), ownBefore);
        if (made != own) {
            EXPECT_FALSE(std::filesystem::exists(made));
        }
        int orders = -1, focus = -1;
        std::uint32_t at = 0;
        std::string tags;
        ASSERT_TRUE(inEditor([&] {
            orders = xpp::ordCount();
            focus = xpp::ordNumber();
            at = xpp::recNo();
            for (int n = 1; n <= orders; ++n) tags += xpp::ordName(n) + " ";
        }));
        EXPECT_EQ(orders, 1);
        EXPECT_EQ(focus, 1);
        EXPECT_EQ(tags, "ID ");
        EXPECT_EQ(at, 7u);
        ASSERT_TRUE(click(*d, "Cancel"));
        ASSERT_TRUE(xpp::test::waitEnded(*d));
        ASSERT_TRUE(click(*m, "Exit"));
        ASSERT_TRUE(xpp::test::waitEnded(*m));
        // Another program reads the order file whole: every record once, in key order.
        ASSERT_TRUE(inEditor([] { xpp::dbCloseAll(); }));
        closeLeftWindows();
        editor.reset();
        xpp::dbSelectArea(0);
        ASSERT_TRUE(xpp::dbUseArea(false, c.engine, file, "READBACK", true, true));
        if (std::string(c.engine) == "DBFNTX") xpp::ordListAdd(own);
        xpp::ordSetFocus(1);
        std::uint32_t keys = 0;
        for (xpp::dbGoTop(); !xpp::eof(); xpp::dbSkip()) EXPECT_EQ(xpp::recNo(), ++keys);
        EXPECT_EQ(keys, kRecords);
        EXPECT_EQ(xpp::ordCount(), 1);
        xpp::dbCloseArea();
        GuiDriver::clearMessageBoxes();
    }
    EXPECT_EQ(errors.load(), 0);
}

}  // namespace
