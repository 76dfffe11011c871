// Where the project catalogue's tables lie: the process's current directory, unless a test has set a folder.
#pragma once

#include <string>
#include <string_view>

namespace zy {

// The catalogue folder, ending in "/", or "" for the process's current directory.
std::string CatalogueFolder();

// Sets the catalogue folder; "" puts the tables back in the current directory. Program-wide, as the current
// directory it stands for; the current directory itself is never changed.
void SetCatalogueFolder(std::string folder);

// The path of `fileName` in the catalogue folder.
std::string CataloguePath(std::string_view fileName);

}  // namespace zy
