/*
 * Derives each file name of an apply from the table's path by working on its text, so companion
 * files lie in the table's own folder. ApplyStem carries most of it: the temporary, memo and index
 * names are the stem with something added. Only ExistingFile looks at the disk; the other
 * functions answer names whether or not such a file exists.
 */
#include "app/tableeditor/dictionary/apply_paths.h"

#include <sys/stat.h>

#include "platform/sys/disk_name.h"
#include "platform/sys/path.h"
#include "platform/value/text.h"

namespace zy {

bool IsPlainFileName(std::string_view name) {
    if (name.empty() || name == ".") return false;
    if (name.find_first_of("/\\") != std::string_view::npos) return false;
    // Two dots are refused anywhere in the name, so "A..DBF" fails as well as "..".
    return name.find("..") == std::string_view::npos;
}

std::string ApplyJoin(std::string_view dir, std::string_view name) {
    const std::string d = xpp::alltrim(dir);
    // The name as the dictionary holds it (the program's text), as the file system spells it.
    const std::string n = xpp::toDiskName(xpp::alltrim(name));
    // An empty folder adds no separator, as "/CUST.DBF" would point to the root instead of a
    // relative name.
    if (d.empty() || xpp::isPathSeparator(d.back())) return d + n;
    return d + "/" + n;
}

std::string ApplyStem(std::string_view path) {
    const std::string ext = xpp::extOf(path);
    return std::string(path.substr(0, path.size() - ext.size()));
}

std::string TempTableName(std::string_view path) {
    return ApplyStem(path) + "~" + xpp::extOf(path);
}

std::vector<std::string> MemoPaths(std::string_view path) {
    const std::string stem = ApplyStem(path);
    return {stem + ".FPT", stem + ".DBT"};
}

std::string OwnIndexPath(std::string_view path, std::string_view engine) {
    // The sought text comes first: an engine "DBFCDX" gives "/d/CUST.CDX" for "/d/CUST.DBF".
    if (xpp::contains("CDX", engine)) return ApplyStem(path) + ".CDX";
    if (xpp::contains("NTX", engine)) return ApplyStem(path) + ".NTX";
    return {};
}

std::string SetAsideName(std::string_view path) {
    return std::string(path) + "~";
}

namespace {

bool isFile(const std::string& path) {
    struct stat st {};
    // A folder of that name does not count as a file.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::string ExistingFile(std::string_view path) {
    const std::string given = xpp::nativePath(path);
    if (isFile(given)) return given;
    const std::string ext = xpp::extOf(given);
    if (!ext.empty()) {
        const std::string stem = given.substr(0, given.size() - ext.size());
        for (const std::string& other : {xpp::lower(ext), xpp::upper(ext)})
            if (isFile(stem + other)) return stem + other;
    }
    // creationPath may answer a path where nothing lies yet, hence the second isFile test.
    const std::string found = xpp::creationPath(given);
    return isFile(found) ? found : std::string();
}

}  // namespace zy
