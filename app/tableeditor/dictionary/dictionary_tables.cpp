#include "app/tableeditor/dictionary/dictionary_tables.h"

#include "platform/sys/app_info.h"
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

}  // namespace zy::dict
