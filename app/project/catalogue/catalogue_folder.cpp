/*
 * Holds one folder text for all threads; the mutex guards it, and readers get a copy that a later
 * change does not touch.
 */
#include "app/project/catalogue/catalogue_folder.h"

#include <mutex>

#include "platform/sys/path.h"

namespace zy {

namespace {
std::mutex gMutex;
std::string gFolder;  // program-wide, as the process's current directory
}  // namespace

std::string CatalogueFolder() {
    std::lock_guard lock(gMutex);
    return gFolder;
}

void SetCatalogueFolder(std::string folder) {
    // An empty folder gets no separator, since "/" alone would mean the root.
    if (!folder.empty()) folder = xpp::addSeparator(folder);
    std::lock_guard lock(gMutex);
    gFolder = std::move(folder);
}

std::string CataloguePath(std::string_view fileName) {
    return CatalogueFolder() + std::string(fileName);
}

}  // namespace zy
