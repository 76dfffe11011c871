// Applying a dictionary to a changed table against a plain scan of it: a table of a million records with a
// memo field (a quarter of the records hold a memo text) is rebuilt with one field added and one order, as
// the apply does it (its records copied into a temporary table with their deleted marks and memos, the files
// swapped, the order built, the originals removed), and compared with a scan that reads every field of every
// record, memos included. Target: within 4x the scan. The rebuild runs twice: bare, and as the applying
// window runs it, with a shown progress bar counting the records and the keys (one more field added).
// Usage: bench_dictionary_apply [records] [engine] (default 1000000 FOXCDX; DBFNTX for DBT memos and NTX).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "app/common/dbe_sys.h"
#include "app/common/progress_bar.h"
#include "app/tableeditor/dictionary/apply_table.h"
#include "platform/dbe/dbe.h"
#include "platform/gui/xbp_dialog.h"
#include "platform/sys/program_exit.h"
#include "platform/sys/settings.h"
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

}  // namespace

int main(int argc, char** argv) {
    const long records = argc > 1 ? std::atol(argv[1]) : 1000000;
    const std::string engine = argc > 2 ? argv[2] : "FOXCDX";
    std::string tmpl = (std::filesystem::temp_directory_path() / "zyapplyXXXXXX").string();
    if (!mkdtemp(tmpl.data())) return 1;
    const std::filesystem::path dir = tmpl;
    zy::dbeSys();
    set(SET_EXCLUSIVE, Value("OFF"));
    set(SET_DELETED, Value("ON"));  // as while a dictionary is open

    const std::string table = (dir / "PEOPLE.DBF").string();
    dbCreate(table,
             Value::array({row("ID", "N", 8), row("NAME", "C", 20), row("AMOUNT", "N", 12, 2),
                           row("DAT", "D", 8), row("NOTES", "M", 10)}),
             engine);
    dbUseArea(true, engine, table, "PEOPLE", false);
    for (long i = 1; i <= records; ++i) {
        dbAppend();
        const std::uint32_t h = std::uint32_t(i) * 2654435761u;
        fieldPut(1, Value(double(i)));
        fieldPut(2, Value("Name" + std::to_string(h % 100000)));
        fieldPut(3, Value(double(h % 100000) / 100.0));
        fieldPut(4, Value(makeDate(1990 + int(h % 30), 1 + int(h % 12), 1 + int(h % 28))));
        if (i % 4 == 0)
            fieldPut(5, Value("Note " + std::to_string(i) + std::string(h % 300, 'x') + "\r\nend"));
        if (i % 10 == 0) dbDelete();
    }
    dbCloseAll();

    // The scan: every field of every record, deleted ones included, memos read whole.
    std::size_t bytes = 0;
    const double scan = millis([&] {
        set(SET_DELETED, Value("OFF"));
        dbUseArea(true, engine, table, "SCAN", true, true);
        const int fields = fCount();
        for (dbGoTop(); !eof(); dbSkip(1))
            for (int f = 1; f <= fields; ++f) {
                const Value v = fieldGet(f);
                bytes += v.isString() ? v.str().size() : 1;
            }
        dbCloseArea();
        set(SET_DELETED, Value("ON"));
    });

    zy::ApplyTableDef def{
        "PEOPLE.DBF",
        engine,
        {{"ID", "N", 8, 0},
         {"NAME", "C", 20, 0},
         {"AMOUNT", "N", 12, 2},
         {"DAT", "D", 8, 0},
         {"NOTES", "M", 10, 0},
         {"EXTRA", "C", 10, 0}},
        {{engine == "FOXCDX" ? "PEOPLE.CDX" : "NAME.NTX", "NAME", "UPPER(NAME)", "", false, false}}};
    bool rebuilt = true;
    auto run = [&](const std::shared_ptr<zy::ProgressBar>& bar) {
        zy::ApplyTableResult result;
        const double ms = millis([&] { result = zy::ApplyToTable(def, dir.string(), bar); });
        dbUseArea(true, engine, table, "CHECK", true, true);
        rebuilt = rebuilt && result.outcome == zy::ApplyOutcome::Rebuilt && result.indexed &&
                  lastRec() == std::uint32_t(records) && fCount() == int(def.fields.size());
        dbCloseAll();
        return ms;
    };
    const double bare = run({});
    auto dlg = std::make_shared<XbpDialog>(XbpPartRef{}, XbpPartRef{}, Point{100, 100}, Size{400, 120});
    dlg->title = "Applying dictionary";
    dlg->create();
    auto bar = std::make_shared<zy::ProgressBar>(dlg->drawingArea(), XbpPartRef{}, Point{10, 40},
                                                 Size{300, 22}, PresParams{}, false);
    bar->create();
    def.fields.push_back({"EXTRA2", "C", 10, 0});
    const double withBar = run(bar);
    bar->destroy();
    dlg->destroy();

    std::printf("records %ld, engine %s (%zu bytes read)\n", records, engine.c_str(), bytes);
    std::printf("%-38s %10.1f ms\n", "scan of every field, memos too", scan);
    for (const auto& [name, ms] : {std::pair{"apply: rebuild, one field, one order", bare},
                                   std::pair{"the same with a shown progress bar", withBar}})
        std::printf("%-38s %10.1f ms  %6.2fx of the scan  %s\n", name, ms, ms / scan,
                    ms <= 4 * scan ? "ok" : "OVER 4x");
    if (!rebuilt) std::printf("NOT REBUILT as expected\n");
    std::filesystem::remove_all(dir);
    xpp::errorLevel(rebuilt ? 0 : 1);
    xpp::quit();
}
