// A table window of the table editor over a shared table of 1,000,000 records with an NTX order (--records N
// for another size), its status line, colour blocks and field data links live, against the platform browse
// over the same table and order in the same run: the open to the first page, 1,000 pages down, Ctrl+PgDn
// (the last page) and a thumb jump to the middle (the mean of 50 each), in milliseconds. Target: under 3 ms
// per page and within 1.5 times the platform browse; the open never walks the table (its time does not grow
// with the records). The window's pages, whose rows a shared table reads afresh at every move, against the
// same pages with its rows taken as read ahead: within 1.5 times. Usage: bench_editor_browse [--records N]
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/common/dbe_sys.h"
#include "app/tableeditor/core/editor_state.h"
#include "app/tableeditor/core/xbp_browse_dialog.h"
#include "app/tableeditor/frame/db_app_sys.h"
#include "app/tableeditor/frame/open_file.h"
#include "area_browse.h"
#include "big_table.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/order_functions.h"
#include "platform/gui/app_focus.h"
#include "platform/gui/xbp_browse.h"
#include "platform/gui/xbp_dialog.h"
#include "platform/sys/settings.h"

using namespace xpp;
using bench::msSince;

namespace {

constexpr int kPages = 1000;
constexpr int kJumps = 50;  // a jump is one GUI repaint of ~2 ms: 20 left one busy moment a third of the mean

std::uint32_t gRecords = 1000000;  // set once from the command line

struct Timings {
    double open = 0, page = 0, bottom = 0, middle = 0;
    double status = 0;      // microseconds per status-line rebuild (table window only)
    double pageAsRead = 0;  // the window's page down without its rows read afresh at each move (as before)
    int rows = 0;
};

// 1,000 pages down, then kJumps rounds of Ctrl+PgDn and of the thumb to the middle, each back at the top.
void Moves(XbpBrowse& b, Timings& t) {
    t.rows = b.rowCount();
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kPages; ++i) b.pageDown();
    t.page = msSince(t0) / kPages;
    for (int i = 0; i < kJumps; ++i) {
        b.goTop();
        t0 = std::chrono::steady_clock::now();
        b.goBottom();
        t.bottom += msSince(t0) / kJumps;
        b.goTop();
        t0 = std::chrono::steady_clock::now();
        b.goPosition(50);
        t.middle += msSince(t0) / kJumps;
    }
}

Timings PlatformBrowse(const std::string& file, Size size) {
    Timings t;
    auto t0 = std::chrono::steady_clock::now();
    if (!dbUseArea(true, "DBFNTX", file, "BASE", true)) return t;
    // The table window walks the table in its NTX order (NetUse sets the focus): so does the baseline, as
    // ordListAdd leaves the focus where it was.
    ordListAdd(std::filesystem::path(file).replace_extension(".ntx").string());
    ordSetFocus(1);
    if (ordSetFocus() != "NAME") {
        std::fprintf(stderr, "the baseline has no NAME order\n");
        std::exit(1);
    }
    const auto [dlg, b] = bench::MakeAreaBrowse(size);
    b->create();
    auto rec =
        std::make_shared<XbpColumn>(b, XbpPartRef{}, Point{}, Size{}, PresParams{{PP_COL_DA_COLWIDTH, 80}});
    rec->dataLink = makeBlock([](std::span<const Value>) { return Value(double(recNo())); });
    b->addColumn(rec);
    for (int field = 1; field <= 3; ++field) {
        auto c = std::make_shared<XbpColumn>(b, XbpPartRef{}, Point{}, Size{},
                                             PresParams{{PP_COL_DA_COLWIDTH, 150}});
        c->dataLink = makeBlock([field](std::span<const Value>) { return fieldGet(field); });
        b->addColumn(c);
    }
    b->setLeftFrozen(1);
    b->forceStable();
    t.open = msSince(t0);
    Moves(*b, t);
    dlg->destroy();
    dbCloseArea();
    return t;
}

Timings EditorWindow(const std::string& file, const std::shared_ptr<zy::XbpMainDialog>& main, Size& size) {
    Timings t;
    auto t0 = std::chrono::steady_clock::now();
    auto w = zy::OpenTableWindow(main, file, "DBFNTX", false, false);
    if (!w) return t;
    auto b = std::dynamic_pointer_cast<XbpBrowse>(zy::editorState()->oFocusBrowse);
    t.open = msSince(t0);
    size = b->currentSize();
    if (w->statusText().rfind("TAG: NAME,", 0) != 0) {
        std::fprintf(stderr, "the table window does not walk the NAME order: %s\n", w->statusText().c_str());
        std::exit(1);
    }
    // What one notification costs the window: the status line rebuilt (and sent only when changed).
    constexpr int kStatus = 100000;
    const auto ts = std::chrono::steady_clock::now();
    for (int i = 0; i < kStatus; ++i) w->notify(EVENT_DB_NOTIFY, NOTIFY_MOVED, {});
    t.status = msSince(ts) * 1000.0 / kStatus;
    Moves(*b, t);
    // The same pages with the browse taking its rows as the skips give them (read ahead), as it did before
    // it read them afresh at every move.
    const Value reread = b->rereadBlock;
    b->rereadBlock = Value();
    b->goTop();
    t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kPages; ++i) b->pageDown();
    t.pageAsRead = msSince(t0) / kPages;
    b->rereadBlock = reread;
    zy::CloseBrowseWindow(w);
    return t;
}

void Print(const char* what, const Timings& t) {
    std::printf(
        "%-24s open %.3f ms, %d rows, page down %.3f ms, Ctrl+PgDn %.3f ms, thumb to the middle %.3f ms\n",
        what, t.open, t.rows, t.page, t.bottom, t.middle);
}

}  // namespace

int main(int argc, char** argv) {
    if (!bench::parseRecords(argc, argv, gRecords)) return 2;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const auto dir = std::filesystem::temp_directory_path() / ("zyeditbrowse" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    setenv("ZYUTILITY_HOME", dir.string().c_str(), 1);
    zy::dbeSys();
    const std::string file = (dir / "MILLION.DBF").string();
    if (!bench::writeTable(file, gRecords)) {
        std::fprintf(stderr, "cannot write %s\n", file.c_str());
        return 1;
    }
    if (!dbUseArea(true, "DBFNTX", file, "MAKE", false)) {
        std::fprintf(stderr, "cannot open %s\n", file.c_str());
        return 1;
    }
    ordCreate((dir / "MILLION.NTX").string(), "NAME", "NAME");
    dbCloseArea();
    set(SET_EXCLUSIVE, Value("OFF"));

    auto state = std::make_shared<zy::EditorState>();
    zy::setEditorState(state);
    auto main = zy::DBAppSys({});
    // Interleaved rounds, medians: the machine's load varies from second to second, and nine rounds keep one
    // busy round from deciding the median.
    constexpr int kRounds = 9;
    std::vector<Timings> eds, bases;
    for (int r = 0; r < kRounds; ++r) {
        Size size{800, 600};
        eds.push_back(EditorWindow(file, main, size));
        bases.push_back(PlatformBrowse(file, size));  // a browse of the same size
    }
    const auto median = [](std::vector<Timings> v, double Timings::*m) {
        std::sort(v.begin(), v.end(), [m](const Timings& a, const Timings& b) { return a.*m < b.*m; });
        return v[v.size() / 2].*m;
    };
    const auto medians = [&](const std::vector<Timings>& v) {
        Timings t;
        t.rows = v.front().rows;
        for (double Timings::*m : {&Timings::open, &Timings::page, &Timings::bottom, &Timings::middle})
            t.*m = median(v, m);
        return t;
    };
    const Timings editor = medians(eds), base = medians(bases);

    std::printf("records                  %u (medians of %d interleaved rounds)\n", gRecords, kRounds);
    Print("platform browse", base);
    Print("table window", editor);
    std::printf("status line per notice   %.2f us (two notices per row moved)\n",
                median(eds, &Timings::status));
    const double asRead = median(eds, &Timings::pageAsRead);
    std::printf(
        "window page down         %.3f ms with its rows read afresh at each move, %.3f ms without (%.2fx, "
        "target 1.5x): %s\n",
        editor.page, asRead, editor.page / asRead, editor.page <= 1.5 * asRead ? "met" : "NOT met");
    const double worst = std::max({editor.page, editor.bottom, editor.middle});
    const double ratio =
        std::max({editor.page / base.page, editor.bottom / base.bottom, editor.middle / base.middle});
    std::printf("slowest editor move      %.3f ms (target under 3 ms): %s\n", worst,
                worst < 3.0 ? "met" : "NOT met");
    std::printf("worst ratio to baseline  %.2f (target within 1.5): %s\n", ratio,
                ratio <= 1.5 ? "met" : "NOT met");

    main->destroy();
    zy::setEditorState(nullptr);
    dbCloseAll();
    std::filesystem::remove_all(dir);
    return 0;
}
