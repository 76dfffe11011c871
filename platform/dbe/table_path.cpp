/*
 * Builds and takes apart file names as strings; only the existence check and the case-blind lookup
 * go to the disk. withDefaultExtension() knows "/" as its only separator, so a name with "\" has
 * to pass normalizePath() first, while extensionCasedAs(), fileStem() and orderNameOfFile() accept
 * both.
 */
#include "platform/dbe/table_path.h"

#include <sys/stat.h>

#include "platform/sys/disk_name.h"
#include "platform/sys/path.h"
#include "platform/sys/settings.h"
#include "platform/value/text.h"
#include "platform/value/value.h"

namespace xpp {

std::string normalizePath(std::string_view name) {
    std::string p(name);
    for (char& c : p)
        if (c == '\\') c = '/';
    // Whatever does not start with "/" counts as relative: with the default folder "\data",
    // "cust.dbf" becomes "/data/cust.dbf".
    if (!p.empty() && p[0] != '/') {
        Value def = set(SET_DEFAULT);
        if (def.isString() && !def.str().empty()) {
            std::string d = def.str();
            for (char& c : d)
                if (c == '\\') c = '/';
            if (d.back() != '/') d += '/';
            p = d + p;
        }
    }
    return p;
}

std::string withDefaultExtension(std::string path, std::string_view ext) {
    std::size_t slash = path.rfind('/');
    std::size_t dot = path.rfind('.');
    // A point before the last slash belongs to a folder: with ".dbf", "data.v1/cust" becomes
    // "data.v1/cust.dbf".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) path += ext;
    return path;
}

bool fileExists(const std::string& path) {
    struct stat st {};
    // Only a regular file counts, so a folder of that name is reported as absent.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string findFile(const std::string& path) {
    if (fileExists(path)) return path;
    return resolvePath(path);
}

std::string companionPath(const std::string& path, std::string_view ext3) {
    if (path.size() < 3) return path + std::string(ext3);
    std::string out = path.substr(0, path.size() - 3);
    // The case is taken position by position: "A.Dbf" with "fpt" gives "A.Fpt". A digit or other
    // character that is no capital letter asks for lower case.
    for (std::size_t i = 0; i < 3 && i < ext3.size(); ++i) {
        char old = path[path.size() - 3 + i];
        char c = ext3[i];
        bool upper = old >= 'A' && old <= 'Z';
        if (upper && c >= 'a' && c <= 'z') c = char(c - 32);
        if (!upper && c >= 'A' && c <= 'Z') c = char(c + 32);
        out += c;
    }
    return out;
}

std::string extensionCasedAs(std::string_view path, std::string_view ext) {
    const std::size_t slash = path.find_last_of("/\\");
    const std::size_t dot = path.find_last_of('.');
    const std::string_view own =
        dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)
            ? std::string_view()
            : path.substr(dot + 1);
    bool letters = false, lowerSeen = false;
    for (char c : own) {
        letters = letters || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        lowerSeen = lowerSeen || (c >= 'a' && c <= 'z');
    }
    return letters && !lowerSeen ? asciiUpper(ext) : asciiLower(ext);
}

std::string fileStem(std::string_view path) {
    std::size_t slash = path.find_last_of("/\\");
    std::string_view f = slash == std::string_view::npos ? path : path.substr(slash + 1);
    std::size_t dot = f.rfind('.');
    // A point in first place counts too: ".ntx" gives an empty stem, where orderNameOfFile() keeps
    // the name whole.
    if (dot != std::string_view::npos) f = f.substr(0, dot);
    return std::string(f);
}

std::string orderNameOfFile(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (const std::size_t dot = name.rfind('.'); dot != std::string_view::npos && dot > 0)
        name = name.substr(0, dot);
    return upper(shownDiskName(name));
}

}  // namespace xpp
