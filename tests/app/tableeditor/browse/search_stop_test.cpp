// A long search in a running editor, stopped by its user: "Set" of a filter that no record passes over a
// shared table shows the "Searching" window once the search has run a moment, Esc in it stops the search,
// and the table is back where it was, without the filter, and the editor answers.
//
// The filter calls a function of the test that holds the search on two records, so that the test moves the
// program's clock past the moment and presses Esc while the search is known to run.
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "app/common/progress_bar.h"
#include "platform/dbe/filter_functions.h"
#include "platform/gui/xbp_check_box.h"
#include "platform/macro/compile.h"
#include "support/manual_clock.h"
#include "tests/app/tableeditor/browse/dialog_fixture.h"

using xpp::test::GuiDriver;

namespace {

constexpr int kF6 = xpp::KEY_F1 + 5;
constexpr int kRecords = 5000;
constexpr std::uint32_t kStart = 7;  // where the table stands before "Set"

// Holds the editor's search on the records it is given, each until the test lets it go on.
class SearchGate {
  public:
    explicit SearchGate(std::vector<std::uint32_t> holds) : holds_(std::move(holds)) {}
    // In the editor's thread, for the filter: holds on a held record, then answers .F.
    bool pass(std::uint32_t recno) {
        std::unique_lock lock(mutex_);
        for (std::size_t i = 0; i < holds_.size(); ++i) {
            if (holds_[i] != recno || released_ > i) continue;
            held_ = i + 1;
            changed_.notify_all();
            changed_.wait_for(lock, std::chrono::seconds(60), [&] { return released_ > i; });
        }
        return false;
    }
    // In the test: waits (with a deadline) until the search holds on the n-th record (1-based).
    bool heldAt(std::size_t n) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(60), [&] { return held_ >= n; });
    }
    void release(std::size_t n) {
        std::lock_guard lock(mutex_);
        released_ = n;
        changed_.notify_all();
    }
    // Lets every hold go (a failed case must not leave the editor waiting).
    ~SearchGate() { release(holds_.size()); }

  private:
    std::vector<std::uint32_t> holds_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t held_ = 0, released_ = 0;
};

class SearchStopTest : public zytest::EditorDialogTest {
  protected:
    std::string makeTable() {
        std::vector<std::string> names;
        for (int r = 1; r <= kRecords; ++r) names.push_back("N" + std::to_string(r));
        return makeNames("T.DBF", names);
    }
};

TEST_F(SearchStopTest, EscInTheSearchingWindowStopsAFilterSetAndPutsTheTableBack) {
    zytest::ManualClockScope clock;
    // The filter's search passes over records 2, 3, ...; the search asks its watch every 1,024 of them. It
    // holds before the second question (the clock then moves past the moment, so the window shows at it),
    // and again before the third (which finds the Esc pressed meanwhile).
    auto gate = std::make_shared<SearchGate>(std::vector<std::uint32_t>{1500, 2500});
    xpp::registerFunction(
        "SEARCHGATE", [gate](std::span<const xpp::Value>) { return xpp::Value(gate->pass(xpp::recNo())); });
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

    ASSERT_TRUE(gate->heldAt(1));
    EXPECT_FALSE(GuiDriver::dialogTitled("Searching"));  // not within the moment
    clock->advance(1.0);
    gate->release(1);
    ASSERT_TRUE(gate->heldAt(2));
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return GuiDriver::dialogTitled("Searching") != nullptr; }));
    auto searching = GuiDriver::dialogTitled("Searching");
    auto stop = xpp::test::controlNamed<xpp::XbpPushButton>(searching->drawingArea(), "Stop");
    ASSERT_TRUE(stop && GuiDriver::pumpUntil([&] { return stop->hasInputFocus(); }));
    // The bar shows the records passed over: the search told two of its reports, the window showed at the
    // second.
    auto bar = xpp::test::controlNamed<zy::ProgressBar>(searching->drawingArea(), "Records");
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->counter(), 1);
    GuiDriver::settle();
    GuiDriver::screenshot(*searching, GuiDriver::screenshotPath("searching.png"));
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

}  // namespace
