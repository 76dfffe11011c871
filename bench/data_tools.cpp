// The table editor's export, import and column statistics against the plain full scan of the same table,
// each run as the dialogs run it: a FOR block that counts (as the dialogs' advances the progress bar) around
// the compiled ".T.", and the WHILE block ".T.". Targets: export to DBF, SDF and DEL and import from each
// within 4x the plain scan; the statistics within 2x. Usage: bench_data_tools [records] (default 1000000).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "app/common/dbe_sys.h"
#include "app/tableeditor/tools/math_func.h"
#include "app/tableeditor/tools/xo_export.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/import_export.h"
#include "platform/macro/compile.h"
#include "platform/sys/settings.h"
#include "platform/value/counting_block.h"
#include "platform/value/date.h"

using namespace xpp;

namespace {

double millis(const std::function<void()>& fn) {
    const auto t0 = std::chrono::steady_clock::now();
    fn();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

Value row(const char* name, const char* type, int len, int dec = 0) {
    return Value::array({Value(name), Value(type), Value(len), Value(dec)});
}

long counted = 0;  // what the counting FOR blocks counted, printed so that the work is not dropped

// The dialogs' FOR block: count, then the compiled condition (a counting block, as the dialogs make it).
Value countingFor() {
    const Value bTemp = evalMacro("{|| .T. }");
    return countingBlock(bTemp.block(), [] { ++counted; });
}

}  // namespace

int main(int argc, char** argv) {
    const long records = argc > 1 ? std::atol(argv[1]) : 1000000;
    std::string tmpl = (std::filesystem::temp_directory_path() / "zytoolsXXXXXX").string();
    if (!mkdtemp(tmpl.data())) return 1;
    const std::filesystem::path dir = tmpl;
    zy::dbeSys();
    dbeSetDefault("DBFNTX");

    const Value rows = Value::array({row("ID", "N", 8), row("NAME", "C", 20), row("AMOUNT", "N", 12, 2),
                                     row("FLAG", "L", 1), row("DAT", "D", 8)});
    const std::string table = (dir / "source.dbf").string();
    dbCreate(table, rows, "DBFNTX");
    dbUseArea(true, "DBFNTX", table, "SOURCE", false);
    for (long i = 1; i <= records; ++i) {
        dbAppend();
        const std::uint32_t h = std::uint32_t(i) * 2654435761u;
        fieldPut(1, Value(double(i)));
        fieldPut(2, Value("NAME" + std::to_string(h % 100000)));
        fieldPut(3, Value(double(h % 100000) / 100.0));
        fieldPut(4, Value(h % 3 != 0));
        fieldPut(5, Value(makeDate(1990 + int(h % 30), 1 + int(h % 12), 1 + int(h % 28))));
    }
    dbCommit();
    const int source = select();

    double total = 0;
    const double plain = millis([&] {
        for (dbGoTop(); !eof(); dbSkip(1)) total += fieldGet(3).num();
    });
    const Value bWhile = evalMacro("{|| .T. }");
    struct Phase {
        std::string name;
        double ms;
        double limit;
    };
    std::vector<Phase> phases;
    const std::pair<const char*, const char*> targets[] = {
        {"DBFNTX", "out.dbf"}, {"SDFDBE", "out.sdf"}, {"DELDBE", "out.csv"}};
    for (const auto& [engine, name] : targets) {
        const std::string file = (dir / name).string();
        dbSelectArea(source);
        dbGoTop();
        phases.push_back({std::string("export ") + engine,
                          millis([&] { zy::XoExport(file, {}, countingFor(), bWhile, {}, {}, {}, engine); }),
                          4});
    }
    for (const auto& [engine, name] : targets) {
        const std::string file = (dir / name).string(),
                          into = (dir / ("in_" + std::string(engine) + ".dbf")).string();
        dbCreate(into, rows, "DBFNTX");
        dbUseArea(true, "DBFNTX", into, "", false);
        phases.push_back({std::string("import ") + engine,
                          millis([&] { dbImport(file, {}, countingFor(), bWhile, {}, {}, {}, engine); }), 4});
        dbCloseArea();
    }
    dbSelectArea(source);
    dbGoTop();
    zy::ColumnTotals totals;
    phases.push_back(
        {"statistics",
         millis([&] { totals = zy::ColumnStatistics("AMOUNT", countingFor(), bWhile, {}, false); }), 2});
    dbCloseAll();

    std::printf("records %ld (sum %.2f, statistics sum %.2f over %lld, counted %ld)\n", records, total,
                totals.nSum, static_cast<long long>(totals.nCount), counted);
    std::printf("%-18s %10.1f ms\n", "plain full scan", plain);
    for (const Phase& p : phases)
        std::printf("%-18s %10.1f ms  %6.2fx of the plain scan  %s\n", p.name.c_str(), p.ms, p.ms / plain,
                    p.ms <= p.limit * plain ? "ok" : (p.limit == 2 ? "OVER 2x" : "OVER 4x"));
    std::filesystem::remove_all(dir);
    return 0;
}
