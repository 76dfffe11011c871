/*
 * Describes the catalogue tables as constant data for the code that opens them. The opener creates
 * a missing table from structure(), compares the field count of upgradable tables, and builds and
 * checks index files from the tags. Tag names and keys must be written in upper case, and keys
 * without blanks, because the opener compares them literally with the upper-cased names and keys
 * it reads from the index file.
 */
#include "app/project/catalogue/catalogue_layouts.h"

namespace zy {

// A row carries the name as written in the layout, trailing blanks included. The decimals are 0
// throughout, as no layout has a numeric field.
xpp::Value CatalogueLayout::structure() const {
    xpp::Array rows;
    for (const auto& f : fields)
        rows.push_back(
            xpp::Value::array({xpp::Value(f.name), xpp::Value(f.type), xpp::Value(f.len), xpp::Value(0)}));
    return xpp::Value::array(std::move(rows));
}

// The layout is built on the first call and handed out by reference from then on; C++ guarantees a
// single construction even when threads call at once. The other layout functions work the same
// way.
const CatalogueLayout& SettingsLayout() {
    // The opener rebuilds a table file with fewer than these 17 fields. It compares only the
    // count, so renaming or widening a field does not by itself set off a rebuild.
    static const CatalogueLayout layout{"SETTINGS",
                                        {{"COMPILER", "C", 75},
                                         {"DEF_CFLAGS", "C", 50},
                                         {"LINKER", "C", 75},
                                         {"OBJ_DIR", "C", 75},
                                         {"DEF_LFLAGS", "C", 50},
                                         {"DEF_INCLUD", "M", 10},
                                         {"EDITOR", "C", 75},
                                         {"FORMDESIGN", "C", 75},
                                         {"RESCOMP", "C", 75},
                                         {"PROFILER", "C", 75},
                                         {"HELPPROG", "C", 75},
                                         {"GRAPHPROG", "C", 75},
                                         {"OTHER1  ", "C", 75},
                                         {"OTHER2  ", "C", 75},
                                         {"LASTID", "C", 10},
                                         {"PROGRAMMER", "C", 25},
                                         {"DBUPROG", "C", 75}},
                                        {},
                                        true};
    return layout;
}

const CatalogueLayout& VerLayout() {
    // With no tags, the table is opened without looking for an index file. As it is not
    // upgradable, an existing file with fewer fields is used as it stands.
    static const CatalogueLayout layout{
        "VER", {{"VERNAME", "C", 15}, {"ISDEFAULT", "L", 1}, {"VERDIR", "C", 100}}, {}, false};
    return layout;
}

const CatalogueLayout& ProjectLayout() {
    // A field added here raises the count above 24 and makes the opener rebuild older files. Index
    // keys are expected to be 10 characters wide for ID and 20 for NAME, the lengths of those
    // fields.
    static const CatalogueLayout layout{
        "PROJECT",
        {{"NAME", "C", 20},      {"DESC", "C", 100},      {"STARTDATE", "D", 8},   {"LASTDATE", "D", 8},
         {"VERNOTES", "M", 10},  {"LINKER", "C", 75},     {"LINKFLAGS", "C", 50},  {"COMPFLAGS", "C", 50},
         {"OBJ_DIR", "C", 50},   {"WORKDIR", "C", 75},    {"DEF_INCLUD", "M", 10}, {"ID", "C", 10},
         {"MAKEGUI", "L", 1},    {"MAKEDLL", "L", 1},     {"MAKEDYNDLL", "L", 1},  {"USETOOLS1", "L", 1},
         {"USETOOLS2", "L", 1},  {"USETOOLSB", "L", 1},   {"USETOOLSN", "L", 1},   {"PROGRAMMER", "C", 25},
         {"IMPPRGFLAG", "L", 1}, {"LASTVER   ", "C", 15}, {"DBE       ", "C", 6},  {"MAKEABOUT ", "L", 1}},
        {{"ID", "ID"}, {"NAME", "NAME"}},
        true};
    return layout;
}

const CatalogueLayout& CodeLayout() {
    // UPPER makes the NAME tag order file names without regard to case, and ID decides between
    // equal names. Its keys are 25 + 10 = 35 characters wide.
    static const CatalogueLayout layout{
        "CODE",
        {{"ID", "C", 10},
         {"CODETYPE", "C", 100},
         {"STARTDATE", "D", 8},
         {"LASTDATE", "D", 8},
         {"INCLUDES", "M", 10},
         {"FILENAME", "C", 25},
         {"PROGRAMMER", "C", 25},
         {"ISMAIN", "L", 1},
         {"EXCLUDEPRO", "L", 1},
         {"DESC", "C", 150}},
        {{"ID", "ID"}, {"NAME", "UPPER(FILENAME)+ID"}, {"PROG", "PROGRAMMER"}},
        false};
    return layout;
}

const CatalogueLayout& DllsLayout() {
    // ID leads the NAME key, so records of one ID lie together, ordered by DLLNAME. Widening
    // DLLNAME from 15 to 20 would make the expected key 30 characters where existing index files
    // hold 25, which the opener raises as a damaged index.
    static const CatalogueLayout layout{"DLLS",
                                        {{"ID", "C", 10},
                                         {"DLLNAME", "C", 15},
                                         {"STARTDATE", "D", 8},
                                         {"LASTDATE", "D", 8},
                                         {"DLLPROGRAMS", "V", 10},
                                         {"COMMENT    ", "C", 100}},
                                        {{"ID", "ID"}, {"NAME", "ID+DLLNAME"}},
                                        false};
    return layout;
}

const CatalogueLayout& XlibLayout() {
    // NAME keys are 10 + 65 = 75 characters wide. A name padded with blanks, such as COMMENT,
    // would add nothing to that width if a key used it, since the opener matches key terms to
    // field names exactly.
    static const CatalogueLayout layout{"XLIB",
                                        {{"ID", "C", 10},
                                         {"DLLNAME", "C", 65},
                                         {"STARTDATE", "D", 8},
                                         {"LASTDATE", "D", 8},
                                         {"COMMENT    ", "C", 100}},
                                        {{"ID", "ID"}, {"NAME", "ID+DLLNAME"}},
                                        false};
    return layout;
}

const CatalogueLayout& XobjLayout() {
    // The field OBJNAME and its mention in the NAME key must be renamed together; otherwise the
    // expected key width comes out as 10 instead of 75.
    static const CatalogueLayout layout{"XOBJ",
                                        {{"ID", "C", 10},
                                         {"OBJNAME", "C", 65},
                                         {"STARTDATE", "D", 8},
                                         {"LASTDATE", "D", 8},
                                         {"COMMENT    ", "C", 100}},
                                        {{"ID", "ID"}, {"NAME", "ID+OBJNAME"}},
                                        false};
    return layout;
}

}  // namespace zy
