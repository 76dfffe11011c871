#include "platform/dbe/cdx_structural.h"

#include <sys/stat.h>

#include <cctype>

#include "platform/sys/path.h"

namespace xpp {

namespace {

std::string stem(std::string_view path) {
    const std::string base = baseName(path);
    const std::string ext = extOf(path);
    return base.substr(0, base.size() - ext.size());
}

std::string upper(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string lowerAscii(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool isFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::string CdxStructural::pathFor(std::string_view tablePath) {
    const std::string native = nativePath(tablePath);
    const std::string dir = dirOf(native), own = stem(native), ext = extOf(native);
    for (const char* e : {".CDX", ".cdx"})
        if (isFile(dir + own + e)) return dir + own + e;
    const std::string found = resolvePath(dir + own + ".CDX");
    const std::string other = stem(found);
    if (other != own && isFile(found))
        for (const std::string& e : {ext, upper(ext), lowerAscii(ext)})
            if (isFile(dirOf(found) + other + e)) return dirOf(found) + own + ".CDX";
    return found;
}

std::optional<std::string> CdxStructural::find(std::string_view tablePath) {
    const std::string path = pathFor(tablePath);
    if (!isFile(path)) return std::nullopt;
    return path;
}

bool CdxStructural::isStructural(std::string_view bagPath, std::string_view tablePath) {
    const std::string bag = nativePath(bagPath), table = nativePath(tablePath);
    return upper(extOf(bag)) == ".CDX" && upper(stem(bag)) == upper(stem(table)) &&
           upper(resolvePath(dirOf(bag).empty() ? "." : dirOf(bag))) ==
               upper(resolvePath(dirOf(table).empty() ? "." : dirOf(table)));
}

}  // namespace xpp
