// Shared by the browse benchmarks: the big test table, the command line and the clock.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace bench {

inline void put16(std::ofstream& f, unsigned v) {
    f.put(char(v & 0xFF));
    f.put(char(v >> 8));
}
inline void put32(std::ofstream& f, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) f.put(char((v >> (8 * i)) & 0xFF));
}

// A field of a benchmark table: its name, type letter and length (no decimals).
struct BenchField {
    const char* name;
    char type;
    int len;
};

// Writes the header of a dBASE III table of `records` records with `fields`, its closing mark included;
// answers the record length (the deletion flag and the fields).
inline unsigned writeHeader(std::ofstream& f, std::uint32_t records, const std::vector<BenchField>& fields) {
    unsigned recLen = 1;
    for (const BenchField& fd : fields) recLen += unsigned(fd.len);
    const unsigned headLen = 32 + 32 * unsigned(fields.size()) + 1;
    f.put(char(0x03));
    f.put(char(126));
    f.put(char(1));
    f.put(char(1));
    put32(f, records);
    put16(f, headLen);
    put16(f, recLen);
    for (int i = 0; i < 20; ++i) f.put('\0');
    for (const BenchField& fd : fields) {
        char name[11] = {};
        std::snprintf(name, sizeof name, "%s", fd.name);
        f.write(name, 11);
        f.put(fd.type);
        put32(f, 0);
        f.put(char(fd.len));
        f.put('\0');
        for (int i = 0; i < 14; ++i) f.put('\0');
    }
    f.put(char(0x0D));
    return recLen;
}

// Writes a dBASE III table of `records` records: NAME C(20), AMOUNT N(10), CITY C(15). False when the file
// could not be written in full.
inline bool writeTable(const std::string& path, std::uint32_t records) {
    std::ofstream f(path, std::ios::binary);
    writeHeader(f, records, {{"NAME", 'C', 20}, {"AMOUNT", 'N', 10}, {"CITY", 'C', 15}});
    std::string rec;
    char buf[64];
    for (std::uint32_t r = 1; r <= records; ++r) {
        rec = " ";
        std::snprintf(buf, sizeof buf, "%-20s", ("Name " + std::to_string(r)).c_str());
        rec += buf;
        std::snprintf(buf, sizeof buf, "%10u", r % 100000);
        rec += buf;
        std::snprintf(buf, sizeof buf, "%-15s", ("City " + std::to_string(r % 97)).c_str());
        rec += buf;
        f.write(rec.data(), std::streamsize(rec.size()));
    }
    f.put(char(0x1A));
    f.close();
    return bool(f);
}

// Reads `--records N` into `records`; false (after printing the usage) on anything else.
inline bool parseRecords(int argc, char** argv, std::uint32_t& records) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--records" && i + 1 < argc && std::atol(argv[i + 1]) > 0) {
            records = std::uint32_t(std::atol(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: %s [--records N]\n", argv[0]);
            return false;
        }
    }
    return true;
}

inline double msSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace bench
