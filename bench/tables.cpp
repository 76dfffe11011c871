// Table engine phases on a large table: create, append, full scan, locate, two index creations, a reindex
// of both orders, a scan in index order, random seeks, delete, pack with both orders open. Index creation,
// reindex and pack run with 1, 2 and all the cores the process may use ("phase/threads seconds").
// Usage: bench_tables [--records N] [--engine DBFNTX|DBFCDX|FOXCDX] [--dir DIR] [--keep] [--stamps] [--cpu]
// Prints one line per phase: "phase seconds". With --cpu each line also shows the processor seconds the
// process (all its threads) spent in the phase, which a shared machine's load moves far less than the wall
// clock. With
// --stamps each line also shows the phase's start and end on the monotonic clock, in seconds, so a profile
// taken with that clock (perf record -k CLOCK_MONOTONIC) can be cut to one phase (perf report --time
// start,end).
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dbe/build_workers.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/order_functions.h"
#include "platform/sys/error.h"
#include "platform/value/date.h"

using namespace xpp;

namespace {

struct Random {
    std::uint64_t s = 0x2545F4914F6CDD1DULL;
    std::uint32_t next() {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return std::uint32_t(s >> 16);
    }
};

// Set once from the command line.
bool gStamps = false;
bool gCpu = false;

// The processor seconds of the whole process so far, all threads.
double processCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

class Phase {
  public:
    explicit Phase(std::string name)
        : name_(std::move(name)), cpuStart_(processCpuSeconds()), start_(std::chrono::steady_clock::now()) {}
    ~Phase() {
        const auto end = std::chrono::steady_clock::now();
        const double cpu = processCpuSeconds() - cpuStart_;
        double s = std::chrono::duration<double>(end - start_).count();
        std::printf("%s %.3f", name_.c_str(), s);
        if (gCpu) std::printf(" cpu %.3f", cpu);
        if (gStamps) {
            auto at = [](std::chrono::steady_clock::time_point t) {
                return std::chrono::duration<double>(t.time_since_epoch()).count();
            };
            std::printf(" [%.6f %.6f]", at(start_), at(end));
        }
        std::printf("\n");
        std::fflush(stdout);
    }

  private:
    std::string name_;
    double cpuStart_;
    std::chrono::steady_clock::time_point start_;
};

// The names appended, kept for the seek phase (upper case already, like the key).
std::vector<std::string> gNames;

// The thread counts of the build phases: 1, 2 and every core the process may use.
std::vector<int> gThreads;

std::string memoOf(const std::string& engine) {
    return engine == "FOXCDX" ? "bench.fpt" : "bench.dbt";
}

std::string nameFor(Random& r) {
    std::string s(20, ' ');
    int n = 3 + int(r.next() % 15);
    for (int i = 0; i < n; ++i) s[std::size_t(i)] = char('A' + r.next() % 26);
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    long records = 1000000;
    std::string engine = "DBFNTX", dir;
    bool keep = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--records" && i + 1 < argc)
            records = std::atol(argv[++i]);
        else if (a == "--engine" && i + 1 < argc)
            engine = argv[++i];
        else if (a == "--dir" && i + 1 < argc)
            dir = argv[++i];
        else if (a == "--keep")
            keep = true;
        else if (a == "--stamps")
            gStamps = true;
        else if (a == "--cpu")
            gCpu = true;
        else {
            std::fprintf(stderr,
                         "usage: %s [--records N] [--engine DBFNTX|DBFCDX|FOXCDX] [--dir DIR] [--keep] "
                         "[--stamps] [--cpu]\n",
                         argv[0]);
            return 2;
        }
    }
    const int cores = buildWorkers(~std::uint64_t(0));
    for (int t : {1, 2, cores})
        if (gThreads.empty() || t > gThreads.back()) gThreads.push_back(t);
    bool ownDir = dir.empty();
    if (ownDir) {
        std::string tmpl = (std::filesystem::temp_directory_path() / "zytablesXXXXXX").string();
        if (!mkdtemp(tmpl.data())) return 1;
        dir = tmpl;
    }
    dbeLoad("CDXDBE", true);
    dbeLoad("FOXDBE", true);
    dbeBuild("DBFCDX", "DBFDBE", "CDXDBE");
    dbeBuild("FOXCDX", "FOXDBE", "CDXDBE");
    const std::string file = dir + "/bench.dbf";

    try {
        {
            Phase p("create");
            Value st = Value::array({Value::array({Value("NAME"), Value("C"), Value(20), Value(0)}),
                                     Value::array({Value("AMOUNT"), Value("N"), Value(12), Value(2)}),
                                     Value::array({Value("DAT"), Value("D"), Value(8), Value(0)}),
                                     Value::array({Value("FLAG"), Value("L"), Value(1), Value(0)}),
                                     Value::array({Value("NOTE"), Value("M"), Value(10), Value(0)})});
            dbCreate(file, st, engine);
            dbUseArea(true, engine, file, "BENCH", false);
        }
        Random r;
        std::string target;
        const Date base = makeDate(1990, 1, 1);
        {
            Phase p("append");
            for (long i = 1; i <= records; ++i) {
                dbAppend();
                std::string name = nameFor(r);
                if (i % 10 == 1) gNames.push_back(name);
                if (i == records - records / 100) target = name;
                fieldPut(1, Value(name));
                fieldPut(2, Value(double(std::int64_t(r.next() % 2000001) - 1000000) / 100.0));
                fieldPut(3, Value(Date{base.jd + std::int32_t(r.next() % 12000)}));
                fieldPut(4, Value(r.next() % 2 == 0));
                if (i % 100 == 0) fieldPut(5, Value("memo of record " + std::to_string(i)));
            }
            dbCommit();
        }
        double sum = 0;
        {
            Phase p("scan");
            for (dbGoTop(); !eof(); dbSkip()) sum += fieldGet(2).num();
        }
        std::uint32_t foundAt = 0;
        {
            Phase p("locate");
            for (dbGoTop(); !eof(); dbSkip()) {
                if (fieldGet(1).str() == target) {
                    foundAt = recNo();
                    break;
                }
            }
        }
        const bool cdx = engine.find("CDX") != std::string::npos;
        const std::string bagName = dir + (cdx ? "/bench.cdx" : "/bname.ntx");
        const std::string bagDat = dir + (cdx ? "/bench.cdx" : "/bdat.ntx");
        for (int threads : gThreads) {
            // Every round builds into new files: a replaced tag would first free the pages of the old one.
            // The table is closed while the old files go, so that the clock does not time the system
            // dropping an open structural bag's pages when the new one replaces it.
            dbCloseAll();
            std::filesystem::remove(bagName);
            std::filesystem::remove(bagDat);
            dbUseArea(true, engine, file, "BENCH", false);
            setBuildWorkers(threads);
            const std::string suffix = "/" + std::to_string(threads);
            {
                Phase p("index_upper_name" + suffix);
                ordCreate(bagName, "BNAME", "UPPER(NAME)");
            }
            {
                Phase p("index_dtos_dat_name" + suffix);
                ordCreate(bagDat, "BDAT", "DTOS(DAT)+NAME");
            }
            {
                Phase p("reindex_two_orders" + suffix);
                ordListRebuild();
            }
        }
        setBuildWorkers(0);
        ordSetFocus(std::string_view("BNAME"));
        std::uint64_t inOrder = 0;
        {
            Phase p("scan_in_order");
            for (dbGoTop(); !eof(); dbSkip()) ++inOrder;
        }
        long hits = 0;
        {
            // The names to seek are picked before the clock starts: the phase times the seeks alone.
            std::vector<Value> keys;
            Random pick;
            for (int i = 0; i < 100000 && !gNames.empty(); ++i)
                keys.emplace_back(gNames[pick.next() % gNames.size()]);
            Phase p("seek_100000");
            for (const Value& key : keys) hits += dbSeek(key) ? 1 : 0;
        }
        std::fprintf(stderr, "in order %llu, seeks found %ld\n", (unsigned long long)inOrder, hits);
        {
            Phase p("delete");
            for (long i = 10; i <= records; i += 10) {
                dbGoto(std::uint32_t(i));
                dbDelete();
            }
            dbCommit();
        }
        // Each pack starts from the same files: the table as deleted, its memo and both orders.
        dbCloseAll();
        const std::vector<std::string> files =
            cdx ? std::vector<std::string>{"bench.dbf", memoOf(engine), "bench.cdx"}
                : std::vector<std::string>{"bench.dbf", memoOf(engine), "bname.ntx", "bdat.ntx"};
        for (const std::string& f : files)
            std::filesystem::copy_file(dir + "/" + f, dir + "/" + f + ".before",
                                       std::filesystem::copy_options::overwrite_existing);
        for (int threads : gThreads) {
            for (const std::string& f : files)
                std::filesystem::copy_file(dir + "/" + f + ".before", dir + "/" + f,
                                           std::filesystem::copy_options::overwrite_existing);
            // The copies reach the disk before the clock starts: else the first pack, which syncs its
            // files, would also wait for the writing of everything copied so far.
            ::sync();
            dbUseArea(true, engine, file, "BENCH", false);
            if (!cdx) {
                ordListAdd(bagName);
                ordListAdd(bagDat);
            }
            setBuildWorkers(threads);
            {
                Phase p("pack_with_two_orders/" + std::to_string(threads));
                dbPack();
            }
            setBuildWorkers(0);
            if (threads != gThreads.back()) dbCloseAll();
        }
        for (const std::string& f : files) std::filesystem::remove(dir + "/" + f + ".before");
        std::fprintf(stderr, "records %u after pack, sum %.2f, located %u\n", lastRec(), sum, foundAt);
        dbCloseAll();
    } catch (const BreakException& e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        return 1;
    }
    if (!keep) {
        std::error_code ec;
        for (const char* name : {"bench.dbf", "bench.dbt", "bench.fpt", "bench.cdx", "bname.ntx", "bdat.ntx"})
            std::filesystem::remove(dir + "/" + name, ec);
        if (ownDir) std::filesystem::remove_all(dir, ec);
    }
    return 0;
}
