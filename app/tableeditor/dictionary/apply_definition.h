// What applying a dictionary needs to know of one table: its file name, engine, fields and orders, as plain
// values, whatever they were read from.
#pragma once

#include <string>
#include <vector>

namespace zy {

// One field of the wanted structure, as stored (the name is trimmed only to compare it).
struct ApplyField {
    std::string name;
    std::string type;
    int len = 0;
    int dec = 0;
};

// One order to build: its index file (a file name; of a path only the file-name part is used), tag, key and
// FOR texts as stored.
struct ApplyIndex {
    std::string indexName;
    std::string tagName;
    std::string key;
    std::string forCond;
    bool descend = false;
    bool unique = false;
};

// One table of a dictionary: its file name with extension and without folder, the engine of the
// dictionary, the fields in table order and the orders in building order.
struct ApplyTableDef {
    std::string fileName;
    std::string engine;
    std::vector<ApplyField> fields;
    std::vector<ApplyIndex> indexes;
};

}  // namespace zy
