/*
 * Takes file names apart, joins them and finds the existing file that a name means on a
 * case-sensitive file system. The splitting functions work on the text alone and accept both
 * separators; resolvePath, creationPath and missingFileCode convert to "/" first and then ask the
 * file system. creationPath leans on resolvePath for the folder and, for some names, for the whole
 * path. Nothing is cached, so an answer holds only while the folders stay unchanged.
 */
#include "platform/sys/path.h"

#include <algorithm>

#include <dirent.h>
#include <sys/stat.h>

#include <memory>
#include <vector>

#include "platform/value/value.h"

namespace xpp {

bool isPathSeparator(char c) {
    return c == '/' || c == '\\';
}

std::string nativePath(std::string_view name) {
    std::string s(name);
    for (char& c : s)
        if (c == '\\') c = '/';
    return s;
}

std::string addSeparator(std::string_view dir) {
    std::string s(dir);
    if (!s.empty() && !isPathSeparator(s.back())) s += '/';
    return s;
}

namespace {
size_t lastSeparator(std::string_view path) {
    for (size_t i = path.size(); i-- > 0;)
        if (isPathSeparator(path[i])) return i;
    return std::string_view::npos;
}

// lstat does not follow links, so a symbolic link whose target is gone still counts as existing.
bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

struct DirCloser {
    void operator()(DIR* d) const { ::closedir(d); }
};

// The single entry of `dir` whose name equals `name` case-blind; "" when none or several.
std::string findCaseBlind(const std::string& dir, const std::string& name) {
    std::unique_ptr<DIR, DirCloser> d(::opendir(dir.empty() ? "." : dir.c_str()));
    if (!d) return {};
    std::string found;
    while (dirent* e = ::readdir(d.get())) {
        if (!equalsIgnoreCase(e->d_name, name)) continue;
        if (!found.empty()) return {};
        found = e->d_name;
    }
    return found;
}
}  // namespace

std::string dirOf(std::string_view path) {
    size_t p = lastSeparator(path);
    return p == std::string_view::npos ? std::string() : std::string(path.substr(0, p + 1));
}

std::string baseName(std::string_view path) {
    size_t p = lastSeparator(path);
    return std::string(p == std::string_view::npos ? path : path.substr(p + 1));
}

// Searching the base name alone keeps a dot in a folder name out: "v1.2/readme" gives "". A name
// such as ".profile" is all extension.
std::string extOf(std::string_view path) {
    std::string base = baseName(path);
    size_t dot = base.rfind('.');
    return dot == std::string::npos ? std::string() : base.substr(dot);
}

std::string joinPath(std::string_view dir, std::string_view name) {
    return addSeparator(dir) + std::string(name);
}

std::string resolvePath(std::string_view name) {
    std::string path = nativePath(name);
    if (path.empty() || exists(path)) return path;
    // Split into components and resolve from the left.
    std::vector<std::string> parts;
    size_t start = 0;
    // The bound includes path.size() so that a trailing "/" yields a last empty part: "DATA/"
    // splits into "DATA" and "", which keeps the slash in the result. creationPath needs that
    // slash to append the file part directly.
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    std::string done = path[0] == '/' ? "/" : "";
    size_t i = path[0] == '/' ? 1 : 0;
    for (; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        if (part.empty() || part == "." || part == "..") {
            done += part;
        } else if (exists(done + part)) {
            done += part;
        } else {
            std::string match = findCaseBlind(done, part);
            // Leaves i at the unmatched part, so the loop below appends it and the rest as
            // written. With a folder "data" and no match for "New", "DATA/New/x.dbf" becomes
            // "data/New/x.dbf".
            if (match.empty()) break;
            done += match;
        }
        if (i + 1 < parts.size()) done += '/';
    }
    for (; i < parts.size(); ++i) {
        done += parts[i];
        if (i + 1 < parts.size()) done += '/';
    }
    return done;
}

std::string creationPath(std::string_view name) {
    std::string path = nativePath(name);
    if (path.empty() || exists(path)) return path;
    const std::string base = baseName(path);
    // When only "customer.dbf" exists, "CUSTOMER.DBF" means that file, while "Customer.dbf" names
    // a new one beside it.
    const bool storedUpper =
        std::none_of(base.begin(), base.end(), [](char c) { return c >= 'a' && c <= 'z'; });
    if (storedUpper) return resolvePath(path);
    const std::string dir = dirOf(path);
    return (dir.empty() ? std::string() : resolvePath(dir)) + base;
}

int missingFileCode(std::string_view path) {
    std::string dir = dirOf(nativePath(path));
    if (dir.empty()) return 2;
    struct stat st;
    return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? 2 : 3;
}

}  // namespace xpp
