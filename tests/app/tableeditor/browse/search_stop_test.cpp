// A long search in a running editor, stopped by its user: "Set" of a filter that no record passes over a
// shared table shows the "Searching" window once the search has run a moment, Esc in it stops the search,
// and the table is back where it was, without the filter, and the editor answers.
//
// The filter calls a function of the test that holds the search on two records, so that the test moves the
// program's clock past the moment and presses Esc while the search is known to run.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "app/common/progress_bar.h"
#include "platform/dbe/filter_functions.h"
#include "platform/gui/xbp_check_box.h"
#include "platform/macro/compile.h"
#include "support/file_bytes.h"
#include "support/manual_clock.h"
#include "support/record_gate.h"
#include "tests/app/tableeditor/browse/dialog_fixture.h"

using xpp::test::GuiDriver;

namespace {

constexpr int kF6 = xpp::KEY_F1 + 5;
constexpr int kRecords = 5000;
constexpr std::uint32_t kStart = 7;  // where the table stands before "Set"

class SearchStopTest : public zytest::EditorDialogTest {
  protected:
    std::string makeTable() {
        std::vector<std::string> names;
        for (int r = 1; r <= kRecords; ++r) names.push_back("N" + std::to_string(r));
        return makeNames("T.DBF", names);
    }
    // Makes the filter's function SEARCHGATE() ask `gate` (it gives .F.), and the key function KEYGATE() too
    // (it gives "").
    static void useGate(const std::shared_ptr<zytest::RecordGate>& gate) {
        xpp::registerFunction("SEARCHGATE", [gate](std::span<const xpp::Value>) {
            gate->pass(xpp::recNo());
            return xpp::Value(false);
        });
        xpp::registerFunction("KEYGATE", [gate](std::span<const xpp::Value>) {
            gate->pass(xpp::recNo());
            return xpp::Value(std::string());
        });
    }
    // With the search held on the first of its holds: moves the clock past the moment and lets the search go
    // on to the second hold, where the "Searching" window shows with the focus on "Stop"; answers that
    // button (null on a failure, which has been reported).
    std::shared_ptr<xpp::XbpPushButton> searchingShows(zytest::ManualClockScope& clock,
                                                       zytest::RecordGate& gate,
                                                       const std::string& title = "Searching") {
        EXPECT_TRUE(gate.heldAt(1));
        EXPECT_FALSE(GuiDriver::dialogTitled(title));  // not within the moment
        clock->advance(1.0);
        gate.release(1);
        EXPECT_TRUE(gate.heldAt(2));
        if (!GuiDriver::pumpUntil([&] { return GuiDriver::dialogTitled(title) != nullptr; })) {
            ADD_FAILURE() << "no \"" << title << "\" window";
            return nullptr;
        }
        auto searching = GuiDriver::dialogTitled(title);
        auto stop = xpp::test::controlNamed<xpp::XbpPushButton>(searching->drawingArea(), "Stop");
        if (!stop || !GuiDriver::pumpUntil([&] { return stop->hasInputFocus(); })) {
            ADD_FAILURE() << "\"Stop\" has no focus";
            return nullptr;
        }
        // The bar shows the records passed over: the search told two of its reports, the window showed at
        // the second.
        auto bar = xpp::test::controlNamed<zy::ProgressBar>(searching->drawingArea(), "Records");
        EXPECT_TRUE(bar && bar->counter() == 1);
        return stop;
    }
};

TEST_F(SearchStopTest, EscInTheSearchingWindowStopsAFilterSetAndPutsTheTableBack) {
    zytest::ManualClockScope clock;
    // The filter's search passes over records 2, 3, ...; the search asks its watch every 1,024 of them. It
    // holds before the second question (the clock then moves past the moment, so the window shows at it),
    // and again before the third (which finds the Esc pressed meanwhile).
    auto gate = std::make_shared<zytest::RecordGate>(std::vector<zytest::RecordGate::Hold>{{1500}, {2500}});
    gate->arm();
    useGate(gate);
    start(makeTable(), [] { xpp::dbGoto(kStart); });
    ASSERT_EQ(recNo(), kStart);

    auto d = openDialog(kF6, "Set Scope/Filter");
    ASSERT_TRUE(d);
    auto filterBox = xpp::test::controlNamed<xpp::XbpCheckBox>(d->drawingArea(), "Filter:");
    ASSERT_TRUE(filterBox && GuiDriver::click(*filterBox) && inEditor([] {}));
    auto filter = xpp::test::controlNamed<xpp::XbpWindow>(d->drawingArea(), "Filter");
    ASSERT_TRUE(filter && GuiDriver::pumpUntil([&] { return filter->hasInputFocus(); }));
    ASSERT_TRUE(GuiDriver::typeText(*filter, "SEARCHGATE()") && inEditor([] {}));
    GuiDriver::clearMessageBoxes();
    auto set = xpp::test::controlNamed<xpp::XbpPushButton>(d->drawingArea(), "Set");
    ASSERT_TRUE(set && GuiDriver::click(*set));

    const auto stop = searchingShows(clock, *gate);
    ASSERT_TRUE(stop);
    GuiDriver::settle();
    GuiDriver::screenshot(*GuiDriver::dialogTitled("Searching"), GuiDriver::screenshotPath("searching.png"));
    ASSERT_TRUE(GuiDriver::pressKey(*stop, xpp::KEY_ESC));
    gate->release(2);

    ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::dialogTitled("Searching"); }));
    std::string filterNow = "?";
    std::uint32_t recno = 0;
    ASSERT_TRUE(inEditor([&] {
        filterNow = xpp::dbFilter();
        recno = xpp::recNo();
    }));
    EXPECT_EQ(filterNow, "");
    EXPECT_EQ(recno, kStart);
    EXPECT_TRUE(GuiDriver::messageBoxes().empty());
    // The editor answers: its filter dialog opens again and closes.
    d = openDialog(kF6, "Set Scope/Filter");
    ASSERT_TRUE(d);
    ASSERT_TRUE(click(*d, "Close"));
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::dialogTitled("Set Scope/Filter"); }));
}

TEST_F(SearchStopTest, StopInTheSearchingWindowStopsAMoveToTheBottomUnderAFilterAndTheRecordStays) {
    zytest::ManualClockScope clock;
    // Ctrl+PgDn searches from the last record up; the filter shows the first hundred records, more than the
    // window has rows, so that nothing but that search passes the holds. They fall between the search's
    // reports as in a search down.
    auto gate = std::make_shared<zytest::RecordGate>(std::vector<zytest::RecordGate::Hold>{{3500}, {2500}});
    useGate(gate);
    const std::string filter = "RECNO() <= 100 .OR. SEARCHGATE()";
    start(makeTable(), [&filter] {
        xpp::dbSetFilter(xpp::evalMacro("{||" + filter + "}"), filter);
        xpp::dbGoto(2);
    });
    ASSERT_EQ(recNo(), 2u);
    gate->arm();
    GuiDriver::clearMessageBoxes();
    ASSERT_TRUE(GuiDriver::pressKey(*browse, xpp::KEY_CTRL_PGDN));
    const auto stop = searchingShows(clock, *gate);
    ASSERT_TRUE(stop);
    ASSERT_TRUE(GuiDriver::click(*stop));
    gate->release(2);

    ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::dialogTitled("Searching"); }));
    std::string filterNow;
    std::uint32_t recno = 0;
    ASSERT_TRUE(inEditor([&] {
        filterNow = xpp::dbFilter();
        recno = xpp::recNo();
    }));
    EXPECT_EQ(filterNow, filter);
    EXPECT_EQ(recno, 2u);
    EXPECT_TRUE(GuiDriver::messageBoxes().empty());
}

TEST_F(SearchStopTest, EscInThePackingWindowStopsAPackBeforeAnyRecordMovesAndEveryFileStaysAsItWas) {
    zytest::ManualClockScope clock;
    // Before the records move, the pack makes the order's key on every record that stays; the key's
    // function holds that pass as the filter's holds a search.
    auto gate = std::make_shared<zytest::RecordGate>(std::vector<zytest::RecordGate::Hold>{{1500}, {2500}});
    useGate(gate);
    const std::string file = makeTable();
    const std::string index = data.file("K.NTX");
    start(file, [&] {
        ASSERT_TRUE(zytest::orderedWithDeletions(index, "K", "NAME+KEYGATE()", {10u, 4000u}, kStart));
    });
    const auto listing = [this] {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(data.path()))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> filesBefore = listing();
    const std::string tableBefore = zytest::readBytes(file), indexBefore = zytest::readBytes(index);

    gate->arm();
    GuiDriver::clearMessageBoxes();
    for (const char* answer : {"Yes", "Yes", "OK"}) GuiDriver::answerNextMessageBox(answer);
    ASSERT_TRUE(GuiDriver::pressKey(*browse, xpp::keyAlt('K')));
    const auto stop = searchingShows(clock, *gate, "Packing");
    ASSERT_TRUE(stop);
    ASSERT_TRUE(GuiDriver::pressKey(*stop, xpp::KEY_ESC));
    gate->release(2);
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return GuiDriver::messageBoxes().size() == 3; }));
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::dialogTitled("Packing"); }));
    ASSERT_TRUE(inEditor([] {}));

    const auto boxes = GuiDriver::messageBoxes();
    EXPECT_EQ(boxes[2].title, "Pack");
    EXPECT_EQ(boxes[2].text, "Stopped: the table was not packed");
    EXPECT_EQ(zytest::readBytes(file), tableBefore);
    EXPECT_EQ(zytest::readBytes(index), indexBefore);
    EXPECT_EQ(listing(), filesBefore) << "no file of the pack is left";
    // The window has its table back as it held it: shared, with its order controlling, on its record.
    bool shared = false, deleted = false;
    int order = 0;
    std::uint32_t records = 0, at = 0;
    ASSERT_TRUE(inEditor([&] {
        const xpp::Value s = xpp::dbInfo(5);
        shared = s.isLogical() && s.log();
        order = xpp::ordNumber();
        records = xpp::lastRec();
        at = xpp::recNo();
        xpp::dbGoto(4000);
        deleted = xpp::deleted();
        xpp::dbGoto(at);
    }));
    EXPECT_TRUE(shared);
    EXPECT_EQ(order, 1);
    EXPECT_EQ(records, std::uint32_t(kRecords));
    EXPECT_TRUE(deleted);
}

// What the browse shows: the texts of every visible row and the cursor's row.
struct Page {
    std::vector<std::vector<std::string>> rows;
    int rowPos = 0;
    bool operator==(const Page&) const = default;
    friend void PrintTo(const Page& p, std::ostream* os) {
        *os << "rows";
        for (const auto& r : p.rows) *os << " " << (r.empty() ? std::string("-") : r[0]);
        *os << ", cursor on row " << p.rowPos;
    }
};

TEST_F(SearchStopTest, AStoppedPgDnUnderAFilterLeavesThePageOfBeforeWholeAndTheRecordUnderTheCursor) {
    zytest::ManualClockScope clock;
    // The filter shows the first records and then none until the holds: two pages. The first PgDn (not held)
    // shows the second page, the cursor on its first row; the second has to search past them, is held and
    // stopped. Without care the browse would be filled again around the cursor's record with the cursor on
    // its last row (another page), or with the rows the stopped move left (part of a page).
    int rows = 0;
    auto gate = std::make_shared<zytest::RecordGate>(std::vector<zytest::RecordGate::Hold>{{1500}, {2500}});
    useGate(gate);
    start(makeTable());
    ASSERT_TRUE(inEditor([&rows, this] { rows = browse->rowCount(); }));
    ASSERT_GE(rows, 4);
    const int shown = 2 * rows;
    const std::string filter = "RECNO() <= " + std::to_string(shown) + " .OR. SEARCHGATE()";
    ASSERT_TRUE(inEditor([&] {
        xpp::dbSetFilter(xpp::evalMacro("{||" + filter + "}"), filter);
        browse->goTop().refreshAll().forceStable();
    }));
    const auto page = [this] {
        Page p;
        EXPECT_TRUE(inEditor([&] {
            for (int r = 1; r <= browse->rowCount(); ++r) p.rows.push_back(browse->rowTexts(r));
            p.rowPos = browse->rowPos();
        }));
        return p;
    };
    ASSERT_TRUE(GuiDriver::pressKey(*browse, xpp::KEY_PGDN));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return recNo() == std::uint32_t(rows + 1); }));
    const Page before = page();
    ASSERT_EQ(before.rows.front().at(0), std::to_string(rows + 1)) << "the second page of the filter";
    ASSERT_EQ(before.rows.back().at(0), std::to_string(shown));
    ASSERT_EQ(before.rowPos, 1);

    gate->arm();
    GuiDriver::clearMessageBoxes();
    ASSERT_TRUE(GuiDriver::pressKey(*browse, xpp::KEY_PGDN));
    const auto stop = searchingShows(clock, *gate);
    ASSERT_TRUE(stop);
    ASSERT_TRUE(GuiDriver::pressKey(*stop, xpp::KEY_ESC));
    gate->release(2);
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::dialogTitled("Searching"); }));

    EXPECT_EQ(page(), before);
    EXPECT_EQ(recNo(), std::uint32_t(rows + 1));
    EXPECT_TRUE(GuiDriver::messageBoxes().empty());
    // The browse goes on from there: Down moves the cursor one row down on the same page.
    ASSERT_TRUE(GuiDriver::pressKey(*browse, xpp::KEY_DOWN));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return recNo() == std::uint32_t(rows + 2); }));
    const Page after = page();
    EXPECT_EQ(after.rows, before.rows);
    EXPECT_EQ(after.rowPos, 2);
}

}  // namespace
