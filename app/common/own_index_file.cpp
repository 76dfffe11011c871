#include "app/common/own_index_file.h"

#include <filesystem>
#include <system_error>

#include "platform/dbe/table_path.h"
#include "platform/sys/path.h"
#include "platform/value/text.h"

namespace zy {

namespace {

bool isFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

std::string OwnIndexFile(std::string_view cFile, std::string_view ext) {
    if (cFile.size() <= 4) return {};
    const std::string table = xpp::resolvePath(cFile);
    const std::string stem = table.substr(0, table.size() - 4);
    const std::string named = stem + xpp::extensionCasedAs(table, ext);
    for (const std::string& e : {xpp::extensionCasedAs(table, ext), xpp::lower(ext), xpp::upper(ext)})
        if (isFile(stem + e)) return stem + e;
    // A file of that name in other letters (made so elsewhere) is used as it is named, never made twice.
    const std::string other = xpp::resolvePath(named);
    return isFile(other) ? other : named;
}

}  // namespace zy
