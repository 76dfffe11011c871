/*
 * Builds each file name from the table name and an extension, and leaves the folder to
 * CataloguePath.
 */
#include "app/project/catalogue/catalogue_files.h"

#include "app/project/catalogue/catalogue_folder.h"
#include "platform/dbe/order_functions.h"
#include "platform/value/text.h"

namespace zy {

std::string CatalogueDataFile(const std::string& table) {
    return CataloguePath(table + ".dbf");
}

std::string CatalogueMemoFile(const std::string& table) {
    return CataloguePath(table + ".fpt");
}

std::string CatalogueIndexFile(const std::string& table) {
    // The extension follows the engine in use, so the same table can get another index name under
    // another engine.
    return CataloguePath(table + xpp::lower(xpp::ordBagExt()));
}

}  // namespace zy
