// The table editor's bulk commands over a table of 1,000,000 records (--records N for another size) in a
// table window, shared and exclusive, with a shown progress bar live, against the same work written on the
// platform in the same run (DBEVAL whose block locks the record and writes, then one commit):
//   replace without clauses        target within 1.3 times the platform pass
//   replace with a For, bulk delete (both choose their records in a first pass)   within 2.3 times
//   pack of a shared table with two NTX orders through the command (reopened exclusively and back)
//                                  within 1.2 times the platform's DBPACK of the same table held exclusively.
// The commands are timed from after their questions to before their closing message. Medians of interleaved
// rounds, in milliseconds. Usage: bench_editor_bulk [--records N]
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/common/dbe_sys.h"
#include "app/common/progress_bar.h"
#include "app/tableeditor/browse/bulk_pass.h"
#include "app/tableeditor/browse/pack_zap.h"
#include "app/tableeditor/core/editor_state.h"
#include "app/tableeditor/core/xbp_browse_dialog.h"
#include "app/tableeditor/frame/db_app_sys.h"
#include "app/tableeditor/frame/open_file.h"
#include "big_table.h"
#include "platform/dbe/db_eval.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/order_functions.h"
#include "platform/gui/create_control.h"
#include "platform/gui/xbp_dialog.h"
#include "platform/macro/compile.h"
#include "platform/sys/settings.h"

using namespace xpp;
using bench::msSince;
namespace fs = std::filesystem;

namespace {

constexpr int kRounds = 3;
const char* const kForReplace = "CITY = 'City 1'";  // about 11 of every 97 records
const char* const kForDelete = "CITY = 'City 2'";

std::uint32_t gRecords = 1000000;  // set once from the command line

struct Files {
    fs::path dir, snapshot;
    std::string table() const { return (dir / "MILLION.DBF").string(); }
    std::string name() const { return (dir / "NAME.NTX").string(); }
    std::string city() const { return (dir / "CITY.NTX").string(); }
    // Puts the table and both index files back as they were made.
    void restore() const {
        for (const char* f : {"MILLION.DBF", "NAME.NTX", "CITY.NTX"})
            fs::copy_file(snapshot / f, dir / f, fs::copy_options::overwrite_existing);
    }
};

double timed(const std::function<void()>& fn) {
    const auto t0 = std::chrono::steady_clock::now();
    fn();
    return msSince(t0);
}

// The platform's pass: DBEVAL locking and writing every record its For lets through, then one commit.
void PlatformPass(const std::string& forText, const std::function<void()>& write) {
    const Value action = makeBlock([&write](std::span<const Value>) -> Value {
        if (dbRLock(recNo())) write();
        return {};
    });
    const Value bFor = forText.empty() ? Value() : Value(compile("{|| " + forText + " }"));
    dbEval(action, bFor);
    dbCommitAll();
    dbUnlockAll();
}

struct Round {
    double replace[2][2] = {};  // [exclusive][command]
    double replaceFor[2][2] = {};
    double remove[2][2] = {};
    double pack[2] = {};  // [command]
};

void BulkRound(const Files& f, const std::shared_ptr<zy::XbpMainDialog>& main, zy::ProgressBar* bar,
               bool exclusive, Round& r) {
    f.restore();
    auto w = zy::OpenTableWindow(main, f.table(), "DBFNTX", exclusive, false);
    if (!w) {
        std::fprintf(stderr, "cannot open the table window\n");
        std::exit(1);
    }
    dbSelectArea(w->area);
    const int amount = fieldPos("AMOUNT");
    const auto put = [amount](double v) { return [amount, v] { fieldPut(amount, Value(v)); }; };
    const auto remove = [] { dbDelete(); };
    const std::uint32_t at = recNo();
    const int e = exclusive ? 1 : 0;
    r.replace[e][0] = timed([&] { PlatformPass("", put(1)); });
    r.replace[e][1] = timed([&] { zy::RunBulkPass({}, at, bar, put(2)); });
    r.replaceFor[e][0] = timed([&] { PlatformPass(kForReplace, put(3)); });
    r.replaceFor[e][1] = timed([&] { zy::RunBulkPass({kForReplace, "", 0, false}, at, bar, put(4)); });
    r.remove[e][0] = timed([&] { PlatformPass(kForDelete, remove); });
    r.remove[e][1] = timed([&] { zy::RunBulkPass({kForDelete, "", 0, false}, at, bar, remove); });
    zy::CloseBrowseWindow(w);
}

void PackRound(const Files& f, const std::shared_ptr<zy::XbpMainDialog>& main, Round& r) {
    f.restore();
    if (!dbUseArea(true, "DBFNTX", f.table(), "BASE", false)) std::exit(1);
    ordListAdd(f.name());
    ordListAdd(f.city());
    r.pack[0] = timed([] { dbPack(); });
    dbCloseArea();

    f.restore();
    auto w = zy::OpenTableWindow(main, f.table(), "DBFNTX", false, false);
    if (!w) std::exit(1);
    dbSelectArea(w->area);
    ordListAdd(f.name());
    ordListAdd(f.city());
    ordSetFocus(1);
    r.pack[1] = timed([&] {
        if (!zy::PackZapWork(*w, true)) std::exit(1);
    });
    if (lastRec() != gRecords - gRecords / 10 || ordCount() != 2) {
        std::fprintf(stderr, "the pack left %u records and %d orders\n", lastRec(), ordCount());
        std::exit(1);
    }
    zy::CloseBrowseWindow(w);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void Report(const char* what, const std::vector<double>& base, const std::vector<double>& cmd,
            double target) {
    const double b = Median(base), c = Median(cmd);
    std::printf("%-34s platform %8.1f ms, command %8.1f ms, ratio %.2f (target within %.1f): %s\n", what, b,
                c, c / b, target, c / b <= target ? "met" : "NOT met");
}

}  // namespace

int main(int argc, char** argv) {
    if (!bench::parseRecords(argc, argv, gRecords)) return 2;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    Files f;
    f.dir = fs::temp_directory_path() / ("zyeditbulk" + std::to_string(getpid()));
    f.snapshot = f.dir / "snapshot";
    fs::create_directories(f.snapshot);
    setenv("ZYUTILITY_HOME", f.dir.string().c_str(), 1);
    zy::dbeSys();
    if (!bench::writeTable(f.table(), gRecords) || !dbUseArea(true, "DBFNTX", f.table(), "MAKE", false)) {
        std::fprintf(stderr, "cannot write %s\n", f.table().c_str());
        return 1;
    }
    ordCreate(f.name(), "NAME", "NAME");
    ordCreate(f.city(), "CITY", "CITY");
    for (std::uint32_t r = 10; r <= gRecords; r += 10) {  // every tenth record deleted, for the pack
        dbGoto(r);
        dbDelete();
    }
    dbCloseArea();
    for (const char* name : {"MILLION.DBF", "NAME.NTX", "CITY.NTX"})
        fs::copy_file(f.dir / name, f.snapshot / name);
    set(SET_EXCLUSIVE, Value("OFF"));

    auto state = std::make_shared<zy::EditorState>();
    zy::setEditorState(state);
    auto main = zy::DBAppSys({});
    // The bulk dialog's bar, shown and painting from its own thread during every pass.
    auto dlg = std::make_shared<XbpDialog>(XbpPartRef{}, XbpPartRef{}, Point{100, 100}, Size{420, 120});
    dlg->create();
    auto bar = createControl<zy::ProgressBar>(dlg->drawingArea(), Point{12, 12}, Size{360, 20});

    std::vector<Round> rounds(kRounds);
    for (auto& r : rounds) {
        BulkRound(f, main, bar.get(), false, r);
        BulkRound(f, main, bar.get(), true, r);
        PackRound(f, main, r);
    }
    const auto column = [&](auto pick) {
        std::vector<double> v;
        for (const auto& r : rounds) v.push_back(pick(r));
        return v;
    };
    std::printf("records %u, medians of %d interleaved rounds\n", gRecords, kRounds);
    for (int e : {0, 1}) {
        const char* mode = e ? "exclusive" : "shared";
        std::printf("-- %s\n", mode);
        Report("replace, no clauses", column([e](const Round& r) { return r.replace[e][0]; }),
               column([e](const Round& r) { return r.replace[e][1]; }), 1.3);
        Report("replace with a For", column([e](const Round& r) { return r.replaceFor[e][0]; }),
               column([e](const Round& r) { return r.replaceFor[e][1]; }), 2.3);
        Report("bulk delete with a For", column([e](const Round& r) { return r.remove[e][0]; }),
               column([e](const Round& r) { return r.remove[e][1]; }), 2.3);
    }
    std::printf("-- pack, two NTX orders\n");
    Report("shared table through the command", column([](const Round& r) { return r.pack[0]; }),
           column([](const Round& r) { return r.pack[1]; }), 1.2);

    bar->destroy();
    dlg->destroy();
    main->destroy();
    zy::setEditorState(nullptr);
    dbCloseAll();
    fs::remove_all(f.dir);
    return 0;
}
