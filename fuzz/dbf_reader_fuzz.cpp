// libFuzzer target for the DBF header and record reader and the DBT and FPT memo readers. An input is
// [flags][len lo][len hi][table bytes (len)][memo bytes (rest)]; flags bit 0 picks FOXDBE (FPT memo)
// instead of DBFDBE (DBT memo), bit 1 a shared open. Every record and field is read; run-time errors are
// expected, crashes and sanitizer reports are faults.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/dbe/dbe.h"
#include "platform/sys/error.h"

namespace {

const std::string& folder() {
    static const std::string dir = [] {
        std::string tmpl = (std::filesystem::temp_directory_path() / "zydbffuzzXXXXXX").string();
        if (!mkdtemp(tmpl.data())) std::abort();
        return tmpl;
    }();
    return dir;
}

void writeFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const bool fox = data[0] & 1, shared = data[0] & 2;
    std::size_t tableLen = std::min<std::size_t>(data[1] | std::size_t(data[2]) << 8, size - 3);
    const std::string table = folder() + "/t.dbf";
    writeFile(table, data + 3, tableLen);
    writeFile(folder() + (fox ? "/t.fpt" : "/t.dbt"), data + 3 + tableLen, size - 3 - tableLen);
    try {
        if (xpp::dbUseArea(true, fox ? "FOXDBE" : "DBFDBE", table, "T", shared, true)) {
            int visited = 0;
            for (xpp::dbGoTop(); !xpp::eof() && visited < 2000; xpp::dbSkip(), ++visited) {
                for (int i = 1; i <= xpp::fCount(); ++i) {
                    try {
                        xpp::fieldGet(i);
                    } catch (const xpp::BreakException&) {
                    }
                }
            }
            xpp::dbGoBottom();
            xpp::dbSkip(-1);
            xpp::dbGoPosition(50);
        }
    } catch (const xpp::BreakException&) {
    }
    try {
        xpp::dbCloseAll();
    } catch (const xpp::BreakException&) {
    }
    return 0;
}
