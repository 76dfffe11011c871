// The four data-dictionary tables: their fields, widths, index files and orders, in one place.
//
// All four are FoxPro tables ("FOXCDX") in the program folder (`xpp::programFolder()`, ZYUTILITY_HOME when
// set), each with one compound index file of the same base name holding one order. The program never creates
// them; tests create them from these descriptions (tests/app/tableeditor/dictionary/dictionary_fixture.h).
//
//   Dictionary  ID C10  DESCRIPTN C40  DIRECTORY C220  DBE C10  NO_FILES N5
//               order "ID"      key ID
//   Files       ID C10  FILE_NAME C12
//               order "IDFILE"  key ID+FILE_NAME
//   Structure   ID C10  FILE_NAME C12  FIELD_NAME C10  FIELD_TYPE C1  FIELD_LEN N4  FIELD_DEC N4
//               order "IDFILE"  key ID+FILE_NAME
//   Indexes     ID C10  FILE_NAME C12  INDEX_NAME C12  TAG_NAME C10  INDEX_KEY C240  DESCEND L
//               UNIQUE L  FOR_COND C240
//               order "IDFILE"  key ID+FILE_NAME
//
// Widths chosen here: DBE holds the longest engine name ("DBFNTX" and the like, 6) with room; NO_FILES a file
// count up to 99999; FIELD_LEN and FIELD_DEC up to 4 digits, as their cells edit them; INDEX_NAME an index
// file name with extension as a table file name is stored (12, the width of FILE_NAME); TAG_NAME the longest
// tag name a CDX file keeps (10); INDEX_KEY and FOR_COND the longest key expression a CDX tag header holds
// (240). Keys join the padded field values without case folding; equal keys keep record-number order.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace zy::dict {

// The engine of the dictionary tables.
inline constexpr std::string_view kDictEngine = "FOXCDX";

// Widths shared by the tables: keys and scopes join padded values, so they must agree everywhere.
inline constexpr int kIdWidth = 10;
inline constexpr int kFileNameWidth = 12;
inline constexpr int kDirectoryWidth = 220;
// Widths of the Indexes fields that hold what a user types or a scan reads: each is checked before it is
// stored, as a longer text would be cut to another one.
inline constexpr int kIndexNameWidth = 12;
inline constexpr int kTagNameWidth = 10;
inline constexpr int kExpressionWidth = 240;

struct DictField {
    std::string_view name;
    char type;  // 'C', 'N' or 'L'
    int len;
    int dec;
};

struct DictTable {
    std::string_view name;  // file base name (no extension) and alias
    const DictField* fields;
    int fieldCount;
    std::string_view tag;  // the first (controlling) order of the index file named like the table
    std::string_view key;  // its key expression
};

inline constexpr std::array<DictField, 5> kDictionaryFields{{
    {"ID", 'C', kIdWidth, 0},
    {"DESCRIPTN", 'C', 40, 0},
    {"DIRECTORY", 'C', kDirectoryWidth, 0},
    {"DBE", 'C', 10, 0},
    {"NO_FILES", 'N', 5, 0},
}};

inline constexpr std::array<DictField, 2> kFilesFields{{
    {"ID", 'C', kIdWidth, 0},
    {"FILE_NAME", 'C', kFileNameWidth, 0},
}};

inline constexpr std::array<DictField, 6> kStructureFields{{
    {"ID", 'C', kIdWidth, 0},
    {"FILE_NAME", 'C', kFileNameWidth, 0},
    {"FIELD_NAME", 'C', 10, 0},
    {"FIELD_TYPE", 'C', 1, 0},
    {"FIELD_LEN", 'N', 4, 0},
    {"FIELD_DEC", 'N', 4, 0},
}};

inline constexpr std::array<DictField, 8> kIndexesFields{{
    {"ID", 'C', kIdWidth, 0},
    {"FILE_NAME", 'C', kFileNameWidth, 0},
    {"INDEX_NAME", 'C', kIndexNameWidth, 0},
    {"TAG_NAME", 'C', kTagNameWidth, 0},
    {"INDEX_KEY", 'C', kExpressionWidth, 0},
    {"DESCEND", 'L', 1, 0},
    {"UNIQUE", 'L', 1, 0},
    {"FOR_COND", 'C', kExpressionWidth, 0},
}};

// The tables in the order the dictionary opens them; the alias of each is its name.
inline constexpr std::array<DictTable, 4> kDictTables{{
    {"Dictionary", kDictionaryFields.data(), int(kDictionaryFields.size()), "ID", "ID"},
    {"Files", kFilesFields.data(), int(kFilesFields.size()), "IDFILE", "ID+FILE_NAME"},
    {"Structure", kStructureFields.data(), int(kStructureFields.size()), "IDFILE", "ID+FILE_NAME"},
    {"Indexes", kIndexesFields.data(), int(kIndexesFields.size()), "IDFILE", "ID+FILE_NAME"},
}};

// The folder of the dictionary tables: the program folder, ending in "/".
std::string DictFolder();
// The path of a dictionary table or index file without extension: DictFolder() + name.
std::string DictPath(std::string_view name);
// The dictionary's join rule: the trimmed directory, a separator unless it already ends in one, the name.
std::string DictJoin(std::string_view directory, std::string_view name);
// The file `name` of the folder `directory`, both in the program's text as the dictionary holds them, as the
// file system spells it (DictJoin, then diskPath).
std::string DictDiskPath(std::string_view directory, std::string_view name);

// Why an order with index file `indexName`, tag `tag`, key `key` and FOR `forCond` cannot be stored in
// Indexes whole, as a phrase for a message ("CODEBYDATEX.NTX has 15 characters: ..."); "" when it can.
std::string IndexRowFault(std::string_view indexName, std::string_view tag, std::string_view key,
                          std::string_view forCond);

// The names of the four tables whose file (name + ".dbf", in any letter case) is not in `folder`, in
// kDictTables order.
std::vector<std::string> MissingDictTables(const std::string& folder);

// Creates in `folder` each of the four tables that is not there yet, empty, with its index file and first
// order; a table already there (whatever its letter case) is left as it is. The program never calls it: the
// set-up does. Returns the names created. Runs in the calling thread, which must have the engines loaded.
std::vector<std::string> CreateMissingDictTables(const std::string& folder);

// Creates the tables of kDictTables named in `which` in `folder`, empty, each with its index file and first
// order, replacing what is there. Leaves no area open.
void CreateDictTables(const std::string& folder, const std::vector<std::string>& which);

}  // namespace zy::dict
