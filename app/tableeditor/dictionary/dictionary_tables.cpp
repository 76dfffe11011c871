#include "app/tableeditor/dictionary/dictionary_tables.h"

#include "platform/dbe/dbe.h"
#include "platform/dbe/order_functions.h"
#include "platform/sys/app_info.h"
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
    return xpp::joinPath(xpp::rtrim(directory), name);
}

void CreateDictTables(const std::string& folder, const std::vector<std::string>& which) {
    for (const auto& t : kDictTables) {
        bool wanted = false;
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
        xpp::dbUseArea(true, kDictEngine, file, "DICTMAKE", false, false);
        xpp::ordCreate(file, t.tag, t.key);
        xpp::dbCloseArea();
    }
}

std::vector<std::string> CreateMissingDictTables(const std::string& folder) {
    std::vector<std::string> missing;
    for (const auto& t : kDictTables)
        if (!xpp::file(xpp::resolvePath(DictJoin(folder, std::string(t.name) + ".dbf"))))
            missing.emplace_back(t.name);
    CreateDictTables(folder, missing);
    return missing;
}

}  // namespace zy::dict
