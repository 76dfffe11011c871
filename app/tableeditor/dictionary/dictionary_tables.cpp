/*
 * Builds the paths of the dictionary tables, checks that an index definition fits its fields, and
 * creates the tables from the kDictTables descriptions. Every path with a directory goes through
 * DictJoin, so creating a table and looking for it agree on the place. The set-up path first lists
 * the missing tables and hands only those names to CreateDictTables, which is what keeps existing
 * tables from being replaced.
 */
#include "app/tableeditor/dictionary/dictionary_tables.h"

#include "platform/dbe/dbe.h"
#include "platform/dbe/order_functions.h"
#include "platform/sys/app_info.h"
#include "platform/sys/disk_name.h"
#include "platform/sys/file_ops.h"
#include "platform/sys/path.h"
#include "platform/value/text.h"

namespace zy::dict {

std::string DictFolder() {
    return xpp::addSeparator(xpp::programFolder());
}

std::string DictPath(std::string_view name) {
    return DictFolder() + std::string(name);
}

std::string DictJoin(std::string_view directory, std::string_view name) {
    // Only trailing blanks go, as a DIRECTORY field is padded to its width; the name is joined as
    // given, so callers trim a padded one first.
    return xpp::joinPath(xpp::rtrim(directory), name);
}

std::string DictDiskPath(std::string_view directory, std::string_view name) {
    return xpp::diskPath(DictJoin(directory, name));
}

namespace {

// `text` is longer than `width`: the phrase that says so, naming it by `what`.
std::string TooLong(const std::string& what, std::string_view text, int width, const std::string& kind) {
    return what + " has " + std::to_string(text.size()) + " characters: " + kind +
           " in a dictionary has at most " + std::to_string(width);
}

}  // namespace

std::string IndexRowFault(std::string_view indexName, std::string_view tag, std::string_view key,
                          std::string_view forCond) {
    // Lengths are measured without surrounding blanks, so a padded field value passes: a tag of 10
    // characters fits, one of 11 is refused. The checks run in parameter order and the first
    // failure is the one reported.
    const std::string name = xpp::alltrim(indexName);
    if (name.size() > std::size_t(kIndexNameWidth))
        return TooLong(name, name, kIndexNameWidth, "an index file name");
    const std::string t = xpp::alltrim(tag);
    if (t.size() > std::size_t(kTagNameWidth)) return TooLong("the tag " + t, t, kTagNameWidth, "a tag name");
    if (const std::string k = xpp::alltrim(key); k.size() > std::size_t(kExpressionWidth))
        return TooLong("the key", k, kExpressionWidth, "a key");
    if (const std::string f = xpp::alltrim(forCond); f.size() > std::size_t(kExpressionWidth))
        return TooLong("the FOR condition", f, kExpressionWidth, "a FOR condition");
    return {};
}

void CreateDictTables(const std::string& folder, const std::vector<std::string>& which) {
    for (const auto& t : kDictTables) {
        bool wanted = false;
        // A name in `which` that matches no table exactly, letter case included, is passed over
        // silently.
        for (const auto& w : which) wanted = wanted || w == t.name;
        if (!wanted) continue;
        xpp::Array rows;
        for (int i = 0; i < t.fieldCount; ++i) {
            const auto& f = t.fields[i];
            rows.push_back(
                xpp::Value::array({xpp::Value(std::string(f.name)), xpp::Value(std::string(1, f.type)),
                                   xpp::Value(f.len), xpp::Value(f.dec)}));
        }
        const std::string file = DictJoin(folder, t.name);
        xpp::dbCreate(file, xpp::Value::array(rows), kDictEngine);
        // Opened unshared and writable in a new work area, because ordCreate builds its order on
        // the current area; closing it afterwards frees the file before the next table.
        xpp::dbUseArea(true, kDictEngine, file, "DICTMAKE", false, false);
        xpp::ordCreate(file, t.tag, t.key);
        xpp::dbCloseArea();
    }
}

std::vector<std::string> MissingDictTables(const std::string& folder) {
    std::vector<std::string> missing;
    for (const auto& t : kDictTables)
        if (!xpp::file(xpp::resolvePath(DictJoin(folder, std::string(t.name) + ".dbf"))))
            missing.emplace_back(t.name);
    return missing;
}

std::vector<std::string> CreateMissingDictTables(const std::string& folder) {
    // Listed before anything is created: afterwards the same test would find the new files and the
    // answer would be empty.
    const std::vector<std::string> missing = MissingDictTables(folder);
    CreateDictTables(folder, missing);
    return missing;
}

}  // namespace zy::dict
