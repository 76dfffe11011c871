// The long passes that build a table's files anew, stopped by their user with Esc under a window manager once
// their progress shows: a pack while its order is built over the records it keeps (on one thread, and with
// the records moved on a thread of their own, whose move the window counts), a structure change and a
// dictionary apply while they copy the records into the new table and while they build its order. Each leaves
// the table, its memo and its index file as they were, no file of its own behind, and no lock.
//
// The test holds the pass on chosen records: an order's key calls a function of the test there, or, in a
// copy, which evaluates nothing of the test's, the pass is held where it reports and looks at the program's
// clock. At the first hold the test moves the clock past the moment; at the last the progress shows and the
// user types Esc.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "app/common/progress_bar.h"
#include "app/tableeditor/browse/structure_editor.h"
#include "platform/dbe/build_workers.h"
#include "platform/dbe/order_functions.h"
#include "platform/dbe/scan_watch.h"
#include "platform/gui/keys.h"
#include "platform/macro/compile.h"
#include "platform/sys/disk_name.h"
#include "platform/sys/events.h"
#include "support/child_locks.h"
#include "support/desktop_session.h"
#include "support/file_bytes.h"
#include "support/manual_clock.h"
#include "support/record_gate.h"
#include "tests/app/common/table_fixture.h"
#include "tests/app/tableeditor/dictionary/apply_dictionary_fixture.h"
#include "tests/desktop/framed_window.h"

using xpp::Value;
using xpp::test::GuiDriver;

namespace {

constexpr std::uint32_t kEscKeysym = 0xff1b;
constexpr std::uint32_t kRecords = 5000;
constexpr std::uint64_t kNtxRecordLock = 1000000000ull;  // where DBFNTX locks a record for other processes

// Whether an Esc typed into `part` or any of its controls waits for the editor's thread.
bool EscQueued(const xpp::XbpPartHandler& part) {
    const auto isEsc = [](const Value& k) { return k.isNumber() && int(k.num()) == xpp::KEY_ESC; };
    if (xpp::holdsAppEvent(&part, xpp::EVENT_KEYBOARD, isEsc)) return true;
    for (const auto& c : part.childList())
        if (c && EscQueued(*c)) return true;
    return false;
}

// The names in `dir`, sorted.
std::vector<std::string> Listing(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Every file of a folder, by name, with its bytes.
struct FolderBytes {
    explicit FolderBytes(const std::filesystem::path& dir) : names(Listing(dir)) {
        for (const std::string& n : names) bytes.push_back(zytest::readBytes((dir / n).string()));
    }
    std::vector<std::string> names, bytes;
};

// Every file as it was: the same names, each with the same bytes; and no lock left on the table's files.
void ExpectAsBefore(const std::filesystem::path& dir, const FolderBytes& before, const std::string& table,
                    zytest::FlockSeen tableLock) {
    const FolderBytes now(dir);
    EXPECT_EQ(now.names, before.names) << "no file of the run is left and none is gone";
    for (std::size_t i = 0; i < before.names.size() && now.names == before.names; ++i)
        EXPECT_TRUE(now.bytes[i] == before.bytes[i]) << before.names[i] << " is as it was";
    EXPECT_EQ(zytest::flockSeenByChild(table), tableLock);
    for (const std::string& n : before.names) {
        if (const std::string path = (dir / n).string(); path != table) {
            EXPECT_NE(zytest::flockSeenByChild(path), zytest::FlockSeen::Exclusive) << n;
        }
    }
    EXPECT_FALSE(zytest::rangeLockedForChild(table, kNtxRecordLock, kRecords + 1))
        << "no record lock is left";
}

// T.DBF: NAME C 10, AMOUNT N 8, NOTE M; "N<r>", r and "Memo <r>" in record r.
std::string MakeTable(const std::string& file) {
    std::vector<std::vector<Value>> recs;
    for (std::uint32_t r = 1; r <= kRecords; ++r)
        recs.push_back(
            {Value("N" + std::to_string(r)), Value(double(r)), Value("Memo " + std::to_string(r))});
    zytest::makeTable(file, {{"NAME", "C", 10, 0}, {"AMOUNT", "N", 8, 0}, {"NOTE", "M", 10, 0}}, recs);
    return file;
}

// Makes KEYGATE() (it gives "") ask `gate` on each record it is evaluated on.
void UseGate(const std::shared_ptr<zytest::RecordGate>& gate) {
    xpp::registerFunction("KEYGATE", [gate](std::span<const Value>) {
        gate->pass(xpp::recNo());
        return Value(std::string());
    });
}

// The threads of the builds for the test (on one the keys are made in the editor's thread, where the key's
// function holds the pass; on several cores the engine may hand keys that read the record alone to threads of
// its own); the machine's number comes back when the test ends.
struct BuildThreads {
    explicit BuildThreads(int workers) { xpp::setBuildWorkers(workers); }
    ~BuildThreads() { xpp::setBuildWorkers(0); }
    BuildThreads(const BuildThreads&) = delete;
    BuildThreads& operator=(const BuildThreads&) = delete;
};

class DesktopLongPassStopTest : public zytest::ApplyDictionaryTest {
  protected:
    void SetUp() override {
        zytest::DesktopSession::start();
        ApplyDictionaryTest::SetUp();
    }
    // With the pass held at the gate's first hold: the clock past the moment, and the pass on to the second
    // hold, past a report of its moves, where its progress shows (`shown`, awaited with a deadline).
    bool progressShows(zytest::ManualClockScope& clock, zytest::RecordGate& gate,
                       const std::function<bool()>& shown) {
        clock->advance(1.0);
        gate.release(1);
        if (!gate.heldAt(2)) return false;
        return GuiDriver::pumpUntil(shown);
    }
    // Esc typed by the user into the window `d` once it has the keyboard, and the pass let go once the
    // editor's thread has the key waiting.
    static void escWhileHeld(zytest::RecordGate& gate, const xpp::XbpDialog& d) {
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return zytest::hasKeyboardOnScreen(d); }))
            << "the window has the keyboard";
        zytest::DesktopSession::start().typeAsUser({kEscKeysym});
        EXPECT_TRUE(GuiDriver::pumpUntil([&] { return EscQueued(d); })) << "Esc reaches the editor";
        gate.release(2);
    }
    // The table window's table as the editor holds it.
    struct Held {
        bool shared = false;
        int orders = 0, focus = 0;
        std::uint32_t recno = 0;
        std::string tags;
    };
    Held held() {
        Held h;
        EXPECT_TRUE(inEditor([&] {
            const Value s = xpp::dbInfo(5);
            h.shared = s.isLogical() && s.log();
            h.orders = xpp::ordCount();
            h.focus = xpp::ordNumber();
            h.recno = xpp::recNo();
            for (int n = 1; n <= h.orders; ++n) h.tags += xpp::ordName(n) + " ";
        }));
        return h;
    }
    void expectHeldAsBefore(const Held& before) {
        const Held now = held();
        EXPECT_TRUE(now.shared);
        EXPECT_EQ(now.orders, before.orders);
        EXPECT_EQ(now.tags, before.tags);
        EXPECT_EQ(now.focus, before.focus) << "the controlling order is back";
        EXPECT_EQ(now.recno, before.recno) << "the table stands where it stood";
    }
};

// A pack on one thread moves the kept records and then builds the order; on two the records move on a
// thread of their own while the order is built on the editor's, and the window hears their move from there.
struct PackCase {
    const char* name;
    int workers;
    // The bar's reports at the second hold: those made since the window showed at the first report of the
    // order's build. On one thread the move reported before the clock passed the moment; on two it comes
    // in (four reports) with that first report.
    double barAtSecondHold;
    friend void PrintTo(const PackCase& c, std::ostream* os) { *os << c.name; }
};

class DesktopPackStopTest : public DesktopLongPassStopTest, public ::testing::WithParamInterface<PackCase> {};

TEST_P(DesktopPackStopTest, EscStopsAPackWhileItBuildsTheOrderOverTheKeptRecordsAndEveryFileStaysAsItWas) {
    const BuildThreads threads(GetParam().workers);
    const std::string file = MakeTable(data.file("T.DBF"));
    const std::string index = data.file("K.NTX");
    // The check before the pack makes the key on records 500 and 2500 first; the pack's build of the order
    // over the records it keeps makes it there again, the first time before its first report.
    const auto gate =
        std::make_shared<zytest::RecordGate>(std::vector<zytest::RecordGate::Hold>{{500, 2}, {2500, 2}});
    UseGate(gate);
    zytest::ManualClockScope clock;
    start(file, [&] {
        ASSERT_TRUE(zytest::orderedWithDeletions(index, "", "NAME+KEYGATE()", {10u, 4000u}, 7));
    });
    const Held before = held();
    ASSERT_EQ(before.orders, 1);
    const FolderBytes filesBefore(data.path());

    gate->arm();
    for (const char* answer : {"Yes", "Yes", "OK"}) GuiDriver::answerNextMessageBox(answer);
    ASSERT_TRUE(GuiDriver::pressKey(*browse, xpp::keyAlt('K')));
    ASSERT_TRUE(gate->heldAt(1)) << boxesSeen();
    EXPECT_NE(Listing(data.path()), filesBefore.names) << "the kept records are in the pack's own file";
    // The move is done once the pack's copy of the table has its header, written last with the records
    // kept.
    EXPECT_TRUE(GuiDriver::pumpUntil([&] {
        const std::string journal = zytest::readBytes(file + ".pk~");
        std::uint32_t count = 0;
        for (int i = 3; i >= 0 && journal.size() > 8; --i) count = count * 256 + std::uint8_t(journal[4 + i]);
        return count == kRecords - 2;
    })) << "the kept records moved";
    std::shared_ptr<xpp::XbpDialog> packing;
    ASSERT_TRUE(progressShows(clock, *gate, [&] {
        packing = GuiDriver::dialogTitled("Packing");
        return packing && packing->isVisible();
    })) << "the \"Packing\" window shows";
    auto bar = xpp::test::controlNamed<zy::ProgressBar>(packing->drawingArea(), "Records");
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->counter(), GetParam().barAtSecondHold) << "the bar counts the records moved";
    auto stop = xpp::test::controlNamed<xpp::XbpPushButton>(packing->drawingArea(), "Stop");
    ASSERT_TRUE(stop && GuiDriver::pumpUntil([&] { return stop->hasInputFocus(); }));
    // What the user sees while the pass runs: the window drawn, its bar and its button.
    QImage shot;
    EXPECT_TRUE(GuiDriver::pumpUntil([&] {
        shot = zytest::grabScreen(zytest::framedWindow(*packing).outer());
        std::set<QRgb> colours;
        for (int y = 0; y < shot.height(); y += 2)
            for (int x = 0; x < shot.width(); x += 2) colours.insert(shot.pixel(x, y));
        return colours.size() > 8;
    })) << "the \"Packing\" window is drawn";
    EXPECT_TRUE(shot.save(QString::fromStdString(GuiDriver::screenshotPath(
                              std::string("desktop_packing_window_") + GetParam().name + ".png")),
                          "PNG"));
    escWhileHeld(*gate, *packing);
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return GuiDriver::messageBoxes().size() == 3; }));
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::dialogTitled("Packing"); }));
    ASSERT_TRUE(inEditor([] {}));

    const auto boxes = GuiDriver::messageBoxes();
    EXPECT_EQ(boxes[2].title, "Pack");
    EXPECT_EQ(boxes[2].text, "Stopped: the table was not packed");
    const Held after = held();
    EXPECT_TRUE(after.shared);
    EXPECT_EQ(after.orders, 1);
    EXPECT_EQ(after.focus, 1) << "the controlling order is back";
    ExpectAsBefore(data.path(), filesBefore, file, zytest::FlockSeen::Shared);
    EXPECT_EQ(errors.load(), 0);
}

INSTANTIATE_TEST_SUITE_P(Threads, DesktopPackStopTest,
                         ::testing::Values(PackCase{"one_thread", 1, 2.0}, PackCase{"move_beside", 2, 6.0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Where a structure change or a dictionary apply is stopped. In the build of the new table's order, the
// order's key holds the run on two records: at the first the clock moves past the moment, at the second the
// bar shows and the user types Esc. In the copy of the records, which evaluates nothing of the test's, the
// run is held where it reports, as it looks at the program's clock before its progress shows: at the first
// report of the copy the clock moves past the moment and the user types Esc.
struct StopPoint {
    const char* name;
    std::vector<zytest::RecordGate::Hold> holds;
    bool atReports;        // the gate holds the run at its reports, else in the order's key
    bool firstOrderBuilt;  // a structure change has built the first of its two orders at the first hold
    double barAtLeast;     // the bar's count once the progress shows
    friend void PrintTo(const StopPoint& p, std::ostream* os) { *os << p.name; }
};

// The record the copies stand on at their first report, after that many records.
constexpr std::uint32_t kFirstCopyReport = xpp::ScanCounter::kEvery;

const auto kStopPoints = ::testing::Values(
    StopPoint{"order_build", {{1500, 1}, {2500, 1}}, false, true, 1500},
    StopPoint{"record_copy", {{kFirstCopyReport, 1}}, true, false, double(kFirstCopyReport)});

class DesktopRebuildStopTest : public DesktopLongPassStopTest,
                               public ::testing::WithParamInterface<StopPoint> {
  protected:
    // The gate of the row: in the order's key, or at the run's readings of the clock.
    std::shared_ptr<zytest::RecordGate> gateOfRow(zytest::ManualClockScope& clock) {
        auto gate = std::make_shared<zytest::RecordGate>(GetParam().holds);
        UseGate(gate);
        if (GetParam().atReports) clock->onRead([gate] { gate->pass(xpp::recNo()); });
        return gate;
    }
    // With the run held at the first hold (the new table made; `firstOrder`, when given, the new file of the
    // first order, there as the row says): the clock past the moment, the run on to the row's last hold,
    // where the bar shows with its count; then Esc typed into `window` and the run let go.
    void stopAtTheRowsPoint(zytest::ManualClockScope& clock, zytest::RecordGate& gate,
                            const xpp::XbpDialog& window, const std::string& newTable,
                            const std::string& firstOrder, const std::shared_ptr<zy::ProgressBar>& bar) {
        ASSERT_TRUE(gate.heldAt(1)) << boxesSeen();
        EXPECT_TRUE(std::filesystem::exists(newTable)) << "the records go into the new table";
        if (!firstOrder.empty()) {
            EXPECT_EQ(std::filesystem::exists(firstOrder), GetParam().firstOrderBuilt) << firstOrder;
        }
        clock->advance(1.0);
        if (GetParam().holds.size() > 1) {
            gate.release(1);
            ASSERT_TRUE(gate.heldAt(2));
        }
        EXPECT_TRUE(GuiDriver::pumpUntil([&] {
            return bar->isVisible() && bar->counter() >= GetParam().barAtLeast;
        })) << "the bar shows what the run passed over: "
            << bar->counter();
        escWhileHeld(gate, window);
    }
};

TEST_P(DesktopRebuildStopTest, EscStopsAStructureChangeAndEveryFileStaysAsItWas) {
    const BuildThreads oneThread(1);
    const std::string file = MakeTable(data.file("T.DBF"));
    const std::string index = data.file("K.NTX");
    zytest::ManualClockScope clock;
    const auto gate = gateOfRow(clock);
    start(file, [&] {
        xpp::ordCreate(data.file("A.NTX"), "", "STR(AMOUNT,8)");
        xpp::ordCreate(index, "", "NAME+KEYGATE()");
        xpp::ordSetFocus(2);
        xpp::dbGoto(7);
    });
    const Held before = held();
    ASSERT_EQ(before.orders, 2);
    const FolderBytes filesBefore(data.path());

    auto button = xpp::test::findControl<xpp::XbpPushButton>(
        editor->main->oToolBar, [](const auto& b) { return b.caption.isNumber() && b.caption.num() == 208; });
    ASSERT_TRUE(button && GuiDriver::click(*button));
    const auto d = waitDialog("Modify Table Structure");
    ASSERT_TRUE(d);
    const auto stru = std::dynamic_pointer_cast<zy::StructureEditor>(d);
    ASSERT_TRUE(stru);
    ASSERT_TRUE(inEditor([&] {
        for (auto& row : stru->rows)
            if (xpp::rtrim(row.name) == "NAME") row.len = 12;
        xpp::test::findControl<xpp::XbpBrowse>(stru->drawingArea())->refreshAll().forceStable();
    }));
    gate->arm();
    for (const char* answer : {"Yes", "OK"}) GuiDriver::answerNextMessageBox(answer);
    auto modify = named<xpp::XbpPushButton>(*d, "Modify");
    ASSERT_TRUE(modify && GuiDriver::click(*modify));
    // The records are copied into the new table first, then its orders are built: the table is not touched.
    stopAtTheRowsPoint(clock, *gate, *d, data.file("T~.DBF"), data.file("A~.NTX"), stru->bar());
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return GuiDriver::messageBoxes().size() == 2; }));
    ASSERT_TRUE(inEditor([] {}));

    const auto boxes = GuiDriver::messageBoxes();
    EXPECT_EQ(boxes[0].text, "Modify structure?");
    EXPECT_EQ(boxes[1].title, "Modify");
    EXPECT_EQ(boxes[1].text, "Stopped: the structure was not changed");
    EXPECT_TRUE(d->isVisible()) << "the structure editor stays for another try";
    expectHeldAsBefore(before);
    ExpectAsBefore(data.path(), filesBefore, file, zytest::FlockSeen::Shared);
    ASSERT_TRUE(click(*d, "Close"));
    ASSERT_TRUE(xpp::test::waitGone(*d));
    EXPECT_EQ(errors.load(), 0);
}

INSTANTIATE_TEST_SUITE_P(Points, DesktopRebuildStopTest, kStopPoints,
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(DesktopRebuildStopTest, EscStopsADictionaryApplyAndPutsTheTableBack) {
    const BuildThreads oneThread(1);
    zytest::TempDir target;
    const std::string file = MakeTable(target.file("T.DBF"));
    {
        // The table's order file as it is before the run.
        xpp::dbSelectArea(0);
        ASSERT_TRUE(xpp::dbUseArea(false, "DBFNTX", file, "BEFORE", false, false));
        xpp::ordCreate(target.file("T.NTX"), "", "NAME");
        xpp::dbCloseArea();
    }
    // The dictionary over the table's folder: one field more, and its order with the gate in its key.
    const std::string dir = target.path().string();
    zytest::CreateDictionaryTables(folder);
    zytest::AddDictRows(folder, "Dictionary",
                        {{Value("D1"), Value("Stop"), Value(dir), Value("DBFNTX"), zytest::DictNumber(1)}});
    zytest::AddDictRows(folder, "Files", {{Value("D1"), Value("T.DBF")}});
    std::vector<std::vector<Value>> rows;
    for (const auto& [name, type, len] : std::vector<std::tuple<const char*, const char*, int>>{
             {"NAME", "C", 10}, {"AMOUNT", "N", 8}, {"NOTE", "M", 10}, {"EXTRA", "C", 5}})
        rows.push_back({Value("D1"), Value("T.DBF"), Value(name), Value(type), zytest::DictNumber(len),
                        zytest::DictNumber(0)});
    zytest::AddDictRows(folder, "Structure", rows);
    zytest::AddDictRows(folder, "Indexes",
                        {{Value("D1"), Value("T.DBF"), Value("T.NTX"), Value(""), Value("NAME+KEYGATE()"),
                          false, false, Value("")}});
    const FolderBytes filesBefore(target.path());

    zytest::ManualClockScope clock;
    const auto gate = gateOfRow(clock);
    startEditor();
    gate->arm();
    for (const char* answer : {"Yes", "Yes", "OK"}) GuiDriver::answerNextMessageBox(answer);
    ASSERT_TRUE(pressApply(1));
    pick(dir);
    const auto dlg = waitDialog("Applying dictionary");
    ASSERT_TRUE(dlg);
    const auto records = named<zy::ProgressBar>(*dlg, "Records");
    ASSERT_TRUE(records);
    stopAtTheRowsPoint(clock, *gate, *dlg, target.file("T~.DBF"), "", records);
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return GuiDriver::messageBoxes().size() == 3; })) << boxesSeen();
    ASSERT_TRUE(xpp::test::waitGone(*dlg)) << "a stopped run ends its window";
    ASSERT_TRUE(inEditor([] {}));

    EXPECT_EQ(GuiDriver::messageBoxes()[2].text,
              "Stopped at " + xpp::shownDiskName(file) + ". Every table of this run is as it was.");
    ExpectAsBefore(target.path(), filesBefore, file, zytest::FlockSeen::None);
    closeMain();
    EXPECT_EQ(errors.load(), 0);
}

}  // namespace
