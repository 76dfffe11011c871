/*
 * Lists a folder as rows of name, size, dates and attributes, for names that fit a DOS-style mask.
 * directory() splits the pattern into folder and mask, drops names by the tests that need no
 * system call, and asks statx only about the rest. Rows wait beside their names until they are
 * sorted, then move into the result. Both ways out set FERROR, so an empty array with FERROR 0
 * means that nothing matched.
 */
#include "platform/sys/directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

#include "platform/sys/file_io.h"
#include "platform/sys/os_error.h"
#include "platform/sys/path.h"
#include "platform/value/date.h"

namespace xpp {

namespace {

// ASCII only and independent of the locale: bytes from 0x80 on compare exactly.
char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// Remembers only the latest "*" and, on a mismatch, lets it swallow one more character. "*ab" on
// "aab": "a" fits, "b" fails on the second "a", so the star takes the first "a" and "ab" fits the
// rest.
bool globMatch(std::string_view p, std::string_view n) {
    size_t pi = 0, ni = 0, starP = std::string_view::npos, starN = 0;
    while (ni < n.size()) {
        if (pi < p.size() && (p[pi] == '?' || (p[pi] != '*' && lower(p[pi]) == lower(n[ni])))) {
            ++pi;
            ++ni;
        } else if (pi < p.size() && p[pi] == '*') {
            starP = pi++;
            starN = ni;
        } else if (starP != std::string_view::npos) {
            pi = starP + 1;
            ni = ++starN;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == '*') ++pi;
    return pi == p.size();
}

void dateAndTime(const struct timespec& ts, Value& date, Value& time) {
    std::time_t t = ts.tv_sec;
    std::tm tm{};
    ::localtime_r(&t, &tm);
    date = Value(makeDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday));
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
    time = Value(std::string(buf));
}

struct DirCloser {
    void operator()(DIR* d) const { ::closedir(d); }
};

}  // namespace

bool matchesWildcard(std::string_view pattern, std::string_view name) {
    if (globMatch(pattern, name)) return true;
    // Only names without a dot get the second chance: "read*.*" fails on "README" above, then
    // matches as "read*".
    if (name.find('.') != std::string_view::npos) return false;
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*")
        return globMatch(pattern.substr(0, pattern.size() - 2), name);
    if (!pattern.empty() && pattern.back() == '.')
        return globMatch(pattern.substr(0, pattern.size() - 1), name);
    return false;
}

Value directory(std::string_view pattern, std::string_view attributes) {
    const bool withDirs = attributes.find_first_of("Dd") != std::string_view::npos;
    const bool withHidden = attributes.find_first_of("Hh") != std::string_view::npos;
    std::string dir = dirOf(pattern);
    std::string mask = baseName(pattern);
    if (mask.empty()) mask = "*.*";
    std::string folder = dir.empty() ? std::string(".") : resolvePath(dir);
    Value result = Value::array();
    std::unique_ptr<DIR, DirCloser> d(::opendir(folder.c_str()));
    if (!d) {
        // A missing folder is reported as 3 (path), whatever osErrorCode would give for ENOENT.
        setFError(errno == ENOENT ? 3 : osErrorCode(errno));
        return result;
    }
    const int dfd = ::dirfd(d.get());
    struct Entry {
        std::string name;
        Value row;
    };
    std::vector<Entry> entries;
    while (dirent* e = ::readdir(d.get())) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        const bool hidden = name[0] == '.';
        if (hidden && !withHidden) continue;
        if (!matchesWildcard(mask, name)) continue;
        struct statx sx {};
        // Flag 0 follows symbolic links; an entry that cannot be examined, such as a dangling
        // link, is skipped without failing the listing.
        if (::statx(dfd, name.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) continue;
        const bool isDir = S_ISDIR(sx.stx_mode);
        if (isDir ? !withDirs : !S_ISREG(sx.stx_mode)) continue;
        std::string attr = isDir ? "D" : "A";
        // "R" means that nobody has a write bit, not that this process may not write.
        if ((sx.stx_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) attr += "R";
        if (hidden) attr += "H";
        auto ts = [](const struct statx_timestamp& t) { return timespec{t.tv_sec, long(t.tv_nsec)}; };
        Value wDate, wTime, cDate, cTime, aDate, aTime;
        dateAndTime(ts(sx.stx_mtime), wDate, wTime);
        // The mask tells whether the file system supplied a birth time.
        dateAndTime(ts((sx.stx_mask & STATX_BTIME) ? sx.stx_btime : sx.stx_mtime), cDate, cTime);
        dateAndTime(ts(sx.stx_atime), aDate, aTime);
        Value row = Value::array({Value(name), Value(double(sx.stx_size)), wDate, wTime, Value(attr),
                                  Value(0), cDate, cTime, aDate, aTime});
        // The row already holds its name, so `name` may be moved from here.
        entries.push_back({std::move(name), std::move(row)});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        std::string la = upperAscii(a.name), lb = upperAscii(b.name);
        // Names that differ only in case are ordered by their exact bytes, which keeps the order
        // independent of readdir.
        return la != lb ? la < lb : a.name < b.name;
    });
    for (auto& e : entries) result.arr()->push_back(std::move(e.row));
    setFError(0);
    return result;
}

}  // namespace xpp
