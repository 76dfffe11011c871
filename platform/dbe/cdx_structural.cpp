/*
 * Works out which CDX file belongs to a table by testing names on disk. One method picks the path,
 * another adds the test that it exists, and a third compares two given paths by extension, stem
 * and folder.
 */
#include "platform/dbe/cdx_structural.h"

#include <sys/stat.h>

#include "platform/dbe/table_path.h"
#include "platform/sys/path.h"
#include "platform/value/text.h"

namespace xpp {

namespace {

std::string stem(std::string_view path) {
    const std::string base = baseName(path);
    const std::string ext = extOf(path);
    return base.substr(0, base.size() - ext.size());
}

bool isFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::string CdxStructural::pathFor(std::string_view tablePath) {
    const std::string native = nativePath(tablePath);
    const std::string dir = dirOf(native), own = stem(native), ext = extOf(native);
    const std::string cased = extensionCasedAs(native, ".cdx");
    for (const std::string& e : {cased, std::string(".cdx"), std::string(".CDX")})
        if (isFile(dir + own + e)) return dir + own + e;
    const std::string found = resolvePath(dir + own + cased);
    const std::string other = stem(found);
    // A match in other letter case is refused when a table with that exact stem exists. For
    // "People.dbf", with only "PEOPLE.CDX" and "PEOPLE.dbf" beside it, the result is the path
    // "People.cdx", which names no file yet, so find() returns nothing.
    if (other != own && isFile(found))
        for (const std::string& e : {ext, asciiUpper(ext), asciiLower(ext)})
            if (isFile(dirOf(found) + other + e)) return dirOf(found) + own + cased;
    return found;
}

std::optional<std::string> CdxStructural::find(std::string_view tablePath) {
    const std::string path = pathFor(tablePath);
    if (!isFile(path)) return std::nullopt;
    return path;
}

bool CdxStructural::isStructural(std::string_view bagPath, std::string_view tablePath) {
    const std::string bag = nativePath(bagPath), table = nativePath(tablePath);
    // A bare file name has an empty folder part, so "." stands in for it.
    return asciiUpper(extOf(bag)) == ".CDX" && asciiUpper(stem(bag)) == asciiUpper(stem(table)) &&
           asciiUpper(resolvePath(dirOf(bag).empty() ? "." : dirOf(bag))) ==
               asciiUpper(resolvePath(dirOf(table).empty() ? "." : dirOf(table)));
}

}  // namespace xpp
