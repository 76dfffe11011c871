// The file names of a catalogue table in the catalogue folder. Existing files are found letter-case-blind;
// new files are named TABLE.dbf, TABLE.fpt and TABLE.cdx.
#pragma once

#include <string>

namespace zy {

std::string CatalogueDataFile(const std::string& table);
std::string CatalogueMemoFile(const std::string& table);
// The index file with the extension of the current area's engine (else the default engine's), in lower case.
std::string CatalogueIndexFile(const std::string& table);

}  // namespace zy
