// Scans under conditions and text exports against the plain full scan of the same table: a filter over
// the whole table, a DBEVAL sum, export to SDF and to DELIMITED, and import of the SDF file into an empty
// table. Target: each within 2x the plain scan. Usage: bench_tables_scan [records] [--stamps] (default
// 200000 records). With --stamps each phase line also shows the phase's start and end on the monotonic clock,
// in seconds, so a profile taken with that clock (perf record -k CLOCK_MONOTONIC) can be cut to one phase.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/dbe/db_eval.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/filter_functions.h"
#include "platform/dbe/import_export.h"
#include "platform/macro/compile.h"
#include "platform/sys/settings.h"
#include "platform/value/date.h"

using namespace xpp;

namespace {

struct Timed {
    double ms = 0;
    double start = 0, end = 0;  // seconds on the monotonic clock
};

Timed millis(const std::function<void()>& fn) {
    auto t0 = std::chrono::steady_clock::now();
    fn();
    auto t1 = std::chrono::steady_clock::now();
    auto at = [](std::chrono::steady_clock::time_point t) {
        return std::chrono::duration<double>(t.time_since_epoch()).count();
    };
    return {std::chrono::duration<double, std::milli>(t1 - t0).count(), at(t0), at(t1)};
}

Value row(const char* name, const char* type, int len, int dec = 0) {
    return Value::array({Value(name), Value(type), Value(len), Value(dec)});
}

}  // namespace

int main(int argc, char** argv) {
    long records = 200000;
    bool stamps = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--stamps")
            stamps = true;
        else
            records = std::atol(argv[i]);
    }
    std::string tmpl = (std::filesystem::temp_directory_path() / "zyscanXXXXXX").string();
    if (!mkdtemp(tmpl.data())) return 1;
    std::filesystem::path dir = tmpl;
    dbeLoad("SDFDBE");
    dbeLoad("DELDBE");
    set(SET_EXCLUSIVE, Value(true));

    Value rows = Value::array({row("ID", "N", 8), row("NAME", "C", 20), row("AMOUNT", "N", 12, 2),
                               row("FLAG", "L", 1), row("DAT", "D", 8)});
    std::string table = (dir / "scan.dbf").string();
    dbCreate(table, rows, "DBFDBE");
    dbUseArea(true, "DBFDBE", table, "SCAN", false);
    for (long i = 1; i <= records; ++i) {
        dbAppend();
        std::uint32_t h = std::uint32_t(i) * 2654435761u;
        fieldPut(1, Value(double(i)));
        fieldPut(2, Value("NAME" + std::to_string(h % 100000)));
        fieldPut(3, Value(double(h % 100000) / 100.0));
        fieldPut(4, Value(h % 3 != 0));
        fieldPut(5, Value(makeDate(1990 + int(h % 30), 1 + int(h % 12), 1 + int(h % 28))));
    }
    dbCommit();

    double total = 0;
    Timed plain = millis([&] {
        for (dbGoTop(); !eof(); dbSkip(1)) total += fieldGet(3).num();
    });
    long matched = 0;
    Timed filter = millis([&] {
        dbSetFilter(Value(compile("AMOUNT > 500 .AND. FLAG")), "AMOUNT > 500 .AND. FLAG");
        for (dbGoTop(); !eof(); dbSkip(1)) ++matched;
        dbClearFilter();
    });
    double sum = 0;
    Timed eval = millis([&] {
        dbEval(makeBlock([&](std::span<const Value>) {
            sum += fieldGet(3).num();
            return Value();
        }));
    });
    std::string sdf = (dir / "scan.sdf").string(), csv = (dir / "scan.csv").string();
    Timed toSdf =
        millis([&] { dbExport(sdf, Value(), Value(), Value(), Value(), Value(), Value(), "SDFDBE"); });
    Timed toDel =
        millis([&] { dbExport(csv, Value(), Value(), Value(), Value(), Value(), Value(), "DELDBE"); });
    std::string empty = (dir / "empty.dbf").string();
    dbCreate(empty, rows, "DBFDBE");
    dbUseArea(true, "DBFDBE", empty, "EMPTY", false);
    Timed fromSdf =
        millis([&] { dbImport(sdf, Value(), Value(), Value(), Value(), Value(), Value(), "SDFDBE"); });
    dbCloseAll();

    std::printf("records %ld (sum %.2f, eval sum %.2f, filter matched %ld)\n", records, total, sum, matched);
    struct Phase {
        const char* name;
        Timed t;
    } phases[] = {{"filter count", filter},
                  {"dbEval sum", eval},
                  {"export SDF", toSdf},
                  {"export DELIMITED", toDel},
                  {"import SDF", fromSdf}};
    auto stamp = [&](const Timed& t) {
        if (stamps) std::printf("  [%.6f %.6f]", t.start, t.end);
        std::printf("\n");
    };
    std::printf("%-18s %10.1f ms", "plain full scan", plain.ms);
    stamp(plain);
    for (const Phase& p : phases) {
        std::printf("%-18s %10.1f ms  %5.2fx of the plain scan  %s", p.name, p.t.ms, p.t.ms / plain.ms,
                    p.t.ms <= 2 * plain.ms ? "ok" : "OVER 2x");
        stamp(p.t);
    }
    std::filesystem::remove_all(dir);
    return 0;
}
