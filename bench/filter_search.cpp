// The first search under a filter that holds for 1 record in 100,000: a table of 2,000,000 records (--records
// N for another size; NAME C 20 of random letters, CODE C 3, AMOUNT N 10) opened shared and exclusive, in
// natural order and in its UPPER(NAME) order, filter `CODE = "HIT"`. Timed: GO TOP (the search for the first
// record the filter lets through, as the table editor's filter dialog starts it) and the pass from there to
// the end of file (as a table window filling its first page when fewer records than rows match). Target:
// shared within 2 times exclusive. Medians of interleaved rounds, in milliseconds. Usage: bench_filter_search
// [--records N] [--engine DBFCDX|DBFNTX|FOXCDX] [--rounds N]
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "big_table.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/filter_functions.h"
#include "platform/dbe/order_functions.h"
#include "platform/macro/compile.h"

using namespace xpp;
using bench::msSince;

namespace {

constexpr std::uint32_t kEvery = 100000;  // one record in kEvery matches

// Writes a dBASE III table: NAME C(20) of random capitals, CODE C(3) ("HIT" on every kEvery-th record, from
// the kEvery/2-th on, else "ABC"), AMOUNT N(10). False when the file could not be written in full.
bool writeTable(const std::string& path, std::uint32_t records) {
    std::ofstream f(path, std::ios::binary);
    const unsigned recLen =
        bench::writeHeader(f, records, {{"NAME", 'C', 20}, {"CODE", 'C', 3}, {"AMOUNT", 'N', 10}});
    std::uint64_t seed = 0x9E3779B97F4A7C15ull;
    std::string rec(recLen, ' ');
    char num[16];
    for (std::uint32_t r = 1; r <= records; ++r) {
        rec.assign(recLen, ' ');
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        std::uint64_t x = seed >> 11;
        const int n = 3 + int(x % 15);
        x /= 15;
        for (int i = 0; i < n; ++i) {
            rec[std::size_t(1 + i)] = char('A' + x % 26);
            x = x / 26 ^ (seed >> (i % 40));
        }
        rec.replace(21, 3, r % kEvery == kEvery / 2 ? "HIT" : "ABC");
        std::snprintf(num, sizeof num, "%10u", r);
        rec.replace(24, 10, num);
        f.write(rec.data(), std::streamsize(rec.size()));
    }
    f.put(char(0x1A));
    f.close();
    return bool(f);
}

struct Timing {
    std::vector<double> top, pass;
    std::uint32_t first = 0, found = 0;
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// One round: opens the table, sets the order (natural: none) and the filter, times GO TOP and the pass to the
// end of file, closes.
void Round(const std::string& engine, const std::string& file, const std::string& bag, bool shared,
           bool ordered, Timing& t) {
    if (!dbUseArea(true, engine, file, "SEARCH", shared)) {
        std::fprintf(stderr, "cannot open %s\n", file.c_str());
        std::exit(1);
    }
    if (!bag.empty()) ordListAdd(bag);
    ordSetFocus(ordered ? 1 : 0);
    dbSetFilter(evalMacro("{|| CODE = \"HIT\"}"), "CODE = \"HIT\"");
    auto t0 = std::chrono::steady_clock::now();
    dbGoTop();
    t.top.push_back(msSince(t0));
    t.first = recNo();
    std::uint32_t found = eof() ? 0 : 1;
    t0 = std::chrono::steady_clock::now();
    for (dbSkip(); !eof(); dbSkip()) ++found;
    t.pass.push_back(msSince(t0));
    t.found = found;
    dbCloseArea();
}

}  // namespace

int main(int argc, char** argv) {
    std::uint32_t records = 2000000;
    int rounds = 3;
    std::string engine = "DBFCDX";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--records" && i + 1 < argc && std::atol(argv[i + 1]) > 0)
            records = std::uint32_t(std::atol(argv[++i]));
        else if (a == "--rounds" && i + 1 < argc && std::atoi(argv[i + 1]) > 0)
            rounds = std::atoi(argv[++i]);
        else if (a == "--engine" && i + 1 < argc)
            engine = argv[++i];
        else {
            std::fprintf(stderr, "usage: %s [--records N] [--engine DBFCDX|DBFNTX|FOXCDX] [--rounds N]\n",
                         argv[0]);
            return 2;
        }
    }
    dbeLoad("CDXDBE", true);
    dbeLoad("FOXDBE", true);
    dbeBuild("DBFCDX", "DBFDBE", "CDXDBE");
    dbeBuild("FOXCDX", "FOXDBE", "CDXDBE");
    std::string tmpl = (std::filesystem::temp_directory_path() / "zyfilterXXXXXX").string();
    if (!mkdtemp(tmpl.data())) return 1;
    const std::string dir = tmpl;
    const std::string file = dir + "/search.dbf";
    if (!writeTable(file, records)) {
        std::fprintf(stderr, "cannot write %s\n", file.c_str());
        return 1;
    }
    const bool cdx = engine.find("CDX") != std::string::npos;
    // A CDX tag goes into the structural bag, which every open finds; an NTX file is added to each open.
    const std::string bag = dir + (cdx ? "/search.cdx" : "/sname.ntx");
    dbUseArea(true, engine, file, "SEARCH", false);
    ordCreate(bag, "SNAME", "UPPER(NAME)");
    dbCloseArea();
    const std::string added = cdx ? std::string() : bag;

    Timing t[2][2];  // [ordered][shared]
    for (int r = 0; r < rounds; ++r)
        for (bool ordered : {false, true})
            for (bool shared : {false, true}) Round(engine, file, added, shared, ordered, t[ordered][shared]);

    std::printf("%s, %u records, filter CODE = \"HIT\" (%u records match), medians of %d rounds, ms\n",
                engine.c_str(), records, t[0][0].found, rounds);
    std::printf("%-14s %12s %12s %8s %12s %12s %8s\n", "order", "top excl", "top shared", "ratio",
                "pass excl", "pass shared", "ratio");
    for (bool ordered : {false, true}) {
        const Timing& ex = t[ordered][0];
        const Timing& sh = t[ordered][1];
        if (ex.first != sh.first || ex.found != sh.found)
            std::fprintf(stderr, "shared and exclusive differ: first %u / %u, found %u / %u\n", ex.first,
                         sh.first, ex.found, sh.found);
        const double te = median(ex.top), ts = median(sh.top), pe = median(ex.pass), ps = median(sh.pass);
        std::printf("%-14s %12.1f %12.1f %8.2f %12.1f %12.1f %8.2f\n", ordered ? "UPPER(NAME)" : "natural",
                    te, ts, ts / te, pe, ps, ps / pe);
    }
    std::filesystem::remove_all(dir);
    return 0;
}
