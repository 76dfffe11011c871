// A browse over a table of 1,000,000 records (offscreen; --records N for another size): the first page,
// 1,000 pages down, jumps to the bottom, to the middle and back to the top, each followed by a page down (20
// rounds), in milliseconds. The baseline of the same run is the data work alone (one skip per row plus
// reading the cells) without the browse. Target: under 2 ms per page and per jump on one core. Then pages
// with the rows read afresh at every move, as a shared table's window reads them, against pages without:
// within 1.5 times. Usage:
// bench_browse [--records N]
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "area_browse.h"
#include "big_table.h"
#include "platform/dbe/dbe.h"
#include "platform/gui/xbp_browse.h"
#include "platform/gui/xbp_dialog.h"

using namespace xpp;
using bench::msSince;

namespace {

constexpr int kPages = 1000;
constexpr int kJumps = 20;

// Set once from the command line.
std::uint32_t gRecords = 1000000;

}  // namespace

int main(int argc, char** argv) {
    if (!bench::parseRecords(argc, argv, gRecords)) return 2;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const auto dir = std::filesystem::temp_directory_path() / ("zybrowse" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "million.dbf").string();
    if (!bench::writeTable(file, gRecords)) {
        std::fprintf(stderr, "cannot write %s\n", file.c_str());
        return 1;
    }
    if (!dbUseArea(true, "DBFNTX", file, "BIG", true)) {
        std::fprintf(stderr, "cannot open %s\n", file.c_str());
        return 1;
    }

    const auto [dlg, b] = bench::MakeAreaBrowse(Size{800, 600});

    auto t0 = std::chrono::steady_clock::now();
    b->create();
    auto addCol = [&](int field, int width) {
        auto c = std::make_shared<XbpColumn>(b, XbpPartRef{}, Point{}, Size{},
                                             PresParams{{PP_COL_DA_COLWIDTH, width}});
        c->dataLink = makeBlock([field](std::span<const Value>) { return fieldGet(field); });
        b->addColumn(c);
    };
    auto rec =
        std::make_shared<XbpColumn>(b, XbpPartRef{}, Point{}, Size{}, PresParams{{PP_COL_DA_COLWIDTH, 80}});
    rec->dataLink = makeBlock([](std::span<const Value>) { return Value(double(recNo())); });
    b->addColumn(rec);
    addCol(1, 200);
    addCol(2, 100);
    addCol(3, 150);
    b->setLeftFrozen(1);
    const double firstPage = msSince(t0);
    const int rows = b->rowCount();

    t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kPages; ++i) b->pageDown();
    const double perPage = msSince(t0) / kPages;
    const std::uint32_t after = recNo();

    // The same pages with the browse reading its rows afresh at every move (the table window's rereadBlock:
    // a shared table's record count and current record read again, its read-ahead dropped) against the
    // browse as it was, in interleaved rounds of kPages / 10 pages from the top, medians.
    constexpr int kRereadRounds = 9;
    std::vector<double> plainPages, rereadPages;
    const Value rereadBlock = makeBlock([](std::span<const Value>) { return dbRefresh(), Value(); });
    for (int round = 0; round < kRereadRounds; ++round)
        for (bool reread : {false, true}) {
            b->rereadBlock = reread ? rereadBlock : Value();
            b->goTop();
            const auto t = std::chrono::steady_clock::now();
            for (int i = 0; i < kPages / 10; ++i) b->pageDown();
            (reread ? rereadPages : plainPages).push_back(msSince(t) / (kPages / 10));
        }
    b->rereadBlock = Value();
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const double plainPage = median(plainPages), rereadPage = median(rereadPages);

    // A jump, then a page down from where it landed, in the mean of kJumps rounds (a single one is at the
    // mercy of the scheduler): bottom, middle and back to the top in turn. The slowest mean counts against
    // the target.
    struct Jump {
        double ms = 0, pageMs = 0;
        std::uint32_t recno = 0;
    };
    Jump bottom, middle, back;
    auto jump = [&](Jump& j, auto move) {
        auto t = std::chrono::steady_clock::now();
        move();
        j.ms += msSince(t) / kJumps;
        j.recno = recNo();
        t = std::chrono::steady_clock::now();
        b->pageDown();
        j.pageMs += msSince(t) / kJumps;
    };
    for (int i = 0; i < kJumps; ++i) {
        jump(bottom, [&] { b->goBottom(); });
        jump(middle, [&] { b->goPosition(50); });
        jump(back, [&] { b->goTop(); });
    }
    double slowest = perPage;
    for (const Jump& j : {bottom, middle, back}) slowest = std::max({slowest, j.ms, j.pageMs});

    // Baseline: the same data work without the browse.
    dbGoTop();
    t0 = std::chrono::steady_clock::now();
    std::size_t bytes = 0;
    for (int i = 0; i < kPages; ++i)
        for (int r = 0; r < rows; ++r) {
            bytes += std::to_string(recNo()).size();
            for (int f = 1; f <= 3; ++f) {
                const Value v = fieldGet(f);
                bytes += v.isString() ? v.str().size() : 8;
            }
            dbSkipper(1);
        }
    const double basePerPage = msSince(t0) / kPages;

    std::printf("records                  %u\n", gRecords);
    std::printf("rows per page            %d\n", rows);
    std::printf("first page               %.3f ms\n", firstPage);
    std::printf("page down (x%d)        %.3f ms per page (record %u after)\n", kPages, perPage, after);
    std::printf("go bottom (x%d)           %.3f ms (record %u), page down %.3f ms\n", kJumps, bottom.ms,
                bottom.recno, bottom.pageMs);
    std::printf("go to the middle (x%d)    %.3f ms (record %u), page down %.3f ms\n", kJumps, middle.ms,
                middle.recno, middle.pageMs);
    std::printf("back to the top (x%d)     %.3f ms (record %u), page down %.3f ms\n", kJumps, back.ms,
                back.recno, back.pageMs);
    std::printf("baseline data work       %.3f ms per page (%zu bytes read)\n", basePerPage, bytes);
    std::printf(
        "page down, rows as read  %.3f ms; rows read afresh at each move %.3f ms (%.2fx, target 1.5x): %s\n",
        plainPage, rereadPage, rereadPage / plainPage, rereadPage <= 1.5 * plainPage ? "met" : "NOT met");
    std::printf("target                   under 2 ms per page and jump: %s\n",
                slowest < 2.0 ? "met" : "NOT met");

    b->destroy();
    dlg->destroy();
    dbCloseAll();
    std::filesystem::remove_all(dir);
    return 0;
}
