// Orders built as the index manager builds them (a counting key block around the compiled key, advancing a
// shown progress bar once per key evaluation) against a plain scan of the same table, and the rebuild of two
// orders as "Reindex" does it. Targets: each order within 4x the plain scan, the rebuild within 8x. Usage:
// bench_index_tools [records] (default 1,000,000). Run it on one core (`taskset -c 0`) with
// QT_QPA_PLATFORM=offscreen.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "app/common/progress_bar.h"
#include "app/tableeditor/tools/index_create.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/order_functions.h"
#include "platform/gui/xbp_dialog.h"
#include "platform/macro/compile.h"
#include "platform/sys/file_ops.h"
#include "platform/sys/program_exit.h"
#include "platform/sys/settings.h"
#include "platform/value/date.h"

using namespace xpp;

namespace {

// The best of three runs of `fn` (each followed by `after`, untimed), in milliseconds.
double millis(const std::function<void()>& fn, const std::function<void()>& after = {}) {
    double best = 1e18;
    for (int run = 0; run < 3; ++run) {
        const auto t0 = std::chrono::steady_clock::now();
        fn();
        best = std::min(
            best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        if (after) after();
    }
    return best;
}

Value row(const char* name, const char* type, int len, int dec = 0) {
    return Value::array({Value(name), Value(type), Value(len), Value(dec)});
}

// The order of `key` into `bag`, as "Create" builds it.
void build(const std::string& bag, const std::string& key, const std::shared_ptr<zy::ProgressBar>& bar) {
    bar->minimum(Value(1));
    bar->maximum(Value(double(lastRec())));
    bar->current(Value(1));
    ordCondSet("", false);
    ordCreate(bag, "", key, zy::tools::CountingKeyBlock(key, bar));
}

// The same through a counting block the engine cannot see into: every key evaluated by the interpreter.
void buildOpaque(const std::string& bag, const std::string& key,
                 const std::shared_ptr<zy::ProgressBar>& bar) {
    bar->minimum(Value(1));
    bar->maximum(Value(double(lastRec())));
    bar->current(Value(1));
    const BlockRef compiled = compile(key);
    ordCondSet("", false);
    ordCreate(bag, "", key, makeBlock([compiled, bar](std::span<const Value> a) {
                  bar->increment();
                  return compiled->eval(a);
              }));
}

}  // namespace

int main(int argc, char** argv) {
    const long records = argc > 1 ? std::atol(argv[1]) : 1000000;
    std::string tmpl = (std::filesystem::temp_directory_path() / "zyindexXXXXXX").string();
    if (!mkdtemp(tmpl.data())) return 1;
    const std::filesystem::path dir = tmpl;
    set(SET_EXCLUSIVE, Value(true));

    const std::string table = (dir / "big.dbf").string();
    dbCreate(table,
             Value::array(
                 {row("ID", "N", 8), row("NAME", "C", 20), row("AMOUNT", "N", 12, 2), row("DAT", "D", 8)}),
             "DBFNTX");
    dbUseArea(true, "DBFNTX", table, "BIG", false);
    for (long i = 1; i <= records; ++i) {
        dbAppend();
        const std::uint32_t h = std::uint32_t(i) * 2654435761u;
        fieldPut(1, Value(double(i)));
        fieldPut(2, Value("name" + std::to_string(h % 100000)));
        fieldPut(3, Value(double(h % 1000000) / 100.0));
        fieldPut(4, Value(makeDate(1990 + int(h % 30), 1 + int(h % 12), 1 + int(h % 28))));
    }
    dbCommit();

    auto dlg = std::make_shared<XbpDialog>(XbpPartRef{}, XbpPartRef{}, Point{100, 100}, Size{400, 120});
    dlg->title = "Indexing";
    dlg->create();
    auto bar = std::make_shared<zy::ProgressBar>(dlg->drawingArea(), XbpPartRef{}, Point{10, 40},
                                                 Size{300, 22}, PresParams{}, false);
    bar->create();

    double total = 0;
    const double plain = millis([&] {
        for (dbGoTop(); !eof(); dbSkip(1)) total += fieldGet(3).num();
    });
    std::printf("%ld records\n%-20s %9.1f ms\n", records, "plain scan", plain);
    bool ok = true;
    for (const char* key : {"UPPER(NAME)", "DTOS(DAT)+NAME", "STR(AMOUNT,12,2)", "STR(ID,8,0)+NAME"}) {
        const std::string bag = (dir / "key.ntx").string();
        const auto drop = [&] {
            ordListClear();
            fErase(bag);
        };
        const double t = millis([&] { build(bag, key, bar); }, drop);
        const double opaque = millis([&] { buildOpaque(bag, key, bar); }, drop);
        const bool within = t <= 4 * plain;
        ok = ok && within;
        std::printf("%-20s %9.1f ms  %5.2fx of the plain scan  %s  (opaque counting block: %.2fx)\n", key, t,
                    t / plain, within ? "ok" : "OVER 4x", opaque / plain);
    }
    // Reindex of two orders: the files erased, each order built again through the counting block.
    const std::string a = (dir / "A.NTX").string(), b = (dir / "B.NTX").string();
    build(a, "UPPER(NAME)", bar);
    build(b, "STR(AMOUNT,12,2)", bar);
    const double reindex = millis([&] {
        ordListClear();
        fErase(a);
        build(a, "UPPER(NAME)", bar);
        fErase(b);
        build(b, "STR(AMOUNT,12,2)", bar);
    });
    const bool within = reindex <= 8 * plain;
    ok = ok && within;
    std::printf("%-20s %9.1f ms  %5.2fx of the plain scan  %s\n", "reindex of two", reindex, reindex / plain,
                within ? "ok" : "OVER 8x");
    dbCloseAll();
    bar->destroy();
    dlg->destroy();
    std::filesystem::remove_all(dir);
    std::printf("%s (total %.0f)\n", ok ? "all within their targets" : "SOME OVER THEIR TARGETS", total);
    xpp::quit();
}
