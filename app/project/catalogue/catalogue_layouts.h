// The seven tables of the project catalogue: their fields in table order and the tags of their index files.
// Each table's name is its file name, its alias and the name of its index file.
#pragma once

#include <string>
#include <vector>

#include "platform/value/value.h"

namespace zy {

struct CatalogueField {
    std::string name;  // as passed to the engine, which stores it trimmed and cut to ten characters
    std::string type;  // C, D, L, M or V
    int len = 0;
};

struct CatalogueTag {
    std::string name;
    std::string key;  // key expression
};

struct CatalogueLayout {
    std::string table;
    std::vector<CatalogueField> fields;
    std::vector<CatalogueTag> tags;  // in the order of creation; none for SETTINGS and VER
    // A table with fewer fields than this layout is rebuilt (SETTINGS and PROJECT only).
    bool upgradable = false;

    // The structure rows {name, type, len, 0} for dbCreate.
    xpp::Value structure() const;
};

const CatalogueLayout& SettingsLayout();  // SETTINGS, 17 fields
const CatalogueLayout& VerLayout();       // VER, 3 fields
const CatalogueLayout& ProjectLayout();   // PROJECT, 24 fields; tags ID, NAME
const CatalogueLayout& CodeLayout();      // CODE, 10 fields; tags ID, NAME, PROG
const CatalogueLayout& DllsLayout();      // DLLS, 6 fields; tags ID, NAME
const CatalogueLayout& XlibLayout();      // XLIB, 5 fields; tags ID, NAME
const CatalogueLayout& XobjLayout();      // XOBJ, 5 fields; tags ID, NAME

}  // namespace zy
