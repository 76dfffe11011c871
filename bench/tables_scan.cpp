// Scans under conditions and text exports against the plain full scan of the same table: a filter over
// the whole table, a DBEVAL sum, export to SDF and to DELIMITED, and import of the SDF file into an empty
// table. Target: each within 2x the plain scan. Usage: bench_tables_scan [records] (default 200000).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/dbe/db_eval.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/filter_functions.h"
#include "platform/dbe/import_export.h"
#include "platform/macro/compile.h"
#include "platform/sys/settings.h"
#include "platform/value/date.h"

using namespace xpp;

namespace {

double millis(const std::function<void()>& fn) {
    auto t0 = std::chrono::steady_clock::now();
    fn();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

Value row(const char* name, const char* type, int len, int dec = 0) {
    return Value::array({Value(name), Value(type), Value(len), Value(dec)});
}

}  // namespace

int main(int argc, char** argv) {
    long records = argc > 1 ? std::atol(argv[1]) : 200000;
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
    double plain = millis([&] {
        for (dbGoTop(); !eof(); dbSkip(1)) total += fieldGet(3).num();
    });
    long matched = 0;
    double filter = millis([&] {
        dbSetFilter(Value(compile("AMOUNT > 500 .AND. FLAG")), "AMOUNT > 500 .AND. FLAG");
        for (dbGoTop(); !eof(); dbSkip(1)) ++matched;
        dbClearFilter();
    });
    double sum = 0;
    double eval = millis([&] {
        dbEval(makeBlock([&](std::span<const Value>) {
            sum += fieldGet(3).num();
            return Value();
        }));
    });
    std::string sdf = (dir / "scan.sdf").string(), csv = (dir / "scan.csv").string();
    double toSdf =
        millis([&] { dbExport(sdf, Value(), Value(), Value(), Value(), Value(), Value(), "SDFDBE"); });
    double toDel =
        millis([&] { dbExport(csv, Value(), Value(), Value(), Value(), Value(), Value(), "DELDBE"); });
    std::string empty = (dir / "empty.dbf").string();
    dbCreate(empty, rows, "DBFDBE");
    dbUseArea(true, "DBFDBE", empty, "EMPTY", false);
    double fromSdf =
        millis([&] { dbImport(sdf, Value(), Value(), Value(), Value(), Value(), Value(), "SDFDBE"); });
    dbCloseAll();

    std::printf("records %ld (sum %.2f, eval sum %.2f, filter matched %ld)\n", records, total, sum, matched);
    struct Phase {
        const char* name;
        double ms;
    } phases[] = {{"filter count", filter},
                  {"dbEval sum", eval},
                  {"export SDF", toSdf},
                  {"export DELIMITED", toDel},
                  {"import SDF", fromSdf}};
    std::printf("%-18s %10.1f ms\n", "plain full scan", plain);
    for (const Phase& p : phases)
        std::printf("%-18s %10.1f ms  %5.2fx of the plain scan  %s\n", p.name, p.ms, p.ms / plain,
                    p.ms <= 2 * plain ? "ok" : "OVER 2x");
    std::filesystem::remove_all(dir);
    return 0;
}
