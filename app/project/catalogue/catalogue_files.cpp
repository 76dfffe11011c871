#include "app/project/catalogue/catalogue_files.h"

#include "app/project/catalogue/catalogue_folder.h"
#include "platform/dbe/order_functions.h"
#include "platform/sys/file_ops.h"
#include "platform/value/text.h"

namespace zy {

std::string CatalogueDataFile(const std::string& table) {
    return CataloguePath(table + ".dbf");
}

std::string CatalogueMemoFile(const std::string& table) {
    return CataloguePath(table + ".fpt");
}

std::string CatalogueIndexFile(const std::string& table) {
    return CataloguePath(table + xpp::lower(xpp::ordBagExt()));
}

std::string CutRecord(const std::string& table) {
    const std::string bytes = xpp::memoRead(CatalogueDataFile(table));
    if (bytes.size() < 12) return {};
    const auto byte = [&bytes](std::size_t i) { return std::size_t(static_cast<unsigned char>(bytes[i])); };
    const std::size_t header = byte(8) | (byte(9) << 8);
    const std::size_t record = byte(10) | (byte(11) << 8);
    if (record == 0 || bytes.size() <= header) return {};
    const std::size_t whole = (bytes.size() - header) / record;
    const std::size_t rest = (bytes.size() - header) % record;
    // The end-of-file mark alone after the last whole record is no record.
    if (rest == 0 || (rest == 1 && bytes.back() == '\x1A')) return {};
    return "the file ends inside its record " + std::to_string(whole + 1);
}

}  // namespace zy
