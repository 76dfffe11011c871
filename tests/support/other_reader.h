// Tables read back by another program on the machine: Debian's python3-dbf, run by /usr/bin/python3, which
// reads dBase, FoxPro and Visual FoxPro tables (NULLs included) as their own programs write them.
#pragma once

#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zytest {

// The records of `table` as python3-dbf reads them: one line per record, its values as Python writes them
// without blanks at the end, separated by "|", a NULL as "<null>". nullopt when that reader is not installed
// or cannot read the table (its message then goes to standard error).
inline std::optional<std::vector<std::string>> OtherReaderRecords(const std::string& table) {
    std::string quoted = "'";
    for (const char c : table) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    quoted += "'";
    const std::string command =
        "/usr/bin/python3 -c \"import dbf,sys\n"
        "t=dbf.Table(sys.argv[1]); t.open(dbf.READ_ONLY)\n"
        "for r in t: print('|'.join('<null>' if v is dbf.Null else str(v).rstrip() for v in r))\" " +
        quoted;
    // The pipe is closed on every way out; its end says whether the reader ran to the end.
    struct Pipe {
        FILE* f;
        ~Pipe() {
            if (f) pclose(f);
        }
        int close() { return pclose(std::exchange(f, nullptr)); }
    } pipe{popen(command.c_str(), "r")};
    if (!pipe.f) return std::nullopt;
    std::string out;
    std::array<char, 4096> buffer{};
    for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe.f)) > 0;)
        out.append(buffer.data(), n);
    if (pipe.close() != 0) return std::nullopt;
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < out.size();) {
        const auto end = out.find('\n', at);
        lines.push_back(out.substr(at, end == std::string::npos ? std::string::npos : end - at));
        at = end == std::string::npos ? out.size() : end + 1;
    }
    return lines;
}

}  // namespace zytest
