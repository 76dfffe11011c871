// The structural index of a table: the CDX file with the table's base name in the table's folder. It opens
// with the table, and the table's header flag (byte 28, bit 0x01) says that it exists.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace xpp {

class CdxStructural {
  public:
    // The existing structural CDX of the table at `tablePath` (see pathFor), or nothing.
    static std::optional<std::string> find(std::string_view tablePath);
    // The structural CDX's name: the table's path with its extension replaced by ".cdx" in the letter case
    // of the table's extension ("fpall.dbf" -> "fpall.cdx", "PEOPLE.DBF" -> "PEOPLE.CDX"), the stem as
    // spelled: the name other programs look for beside the table. An existing file of that stem (that
    // extension first, then ".cdx", then ".CDX") is used as it is named; else one whose name differs only in
    // letter case, unless a table of that very stem stands beside it (it is that table's bag).
    static std::string pathFor(std::string_view tablePath);
    // Whether `bagPath` names the structural CDX of `tablePath`: same folder, same base name, extension
    // ".cdx", compared letter-case-blind.
    static bool isStructural(std::string_view bagPath, std::string_view tablePath);
};

}  // namespace xpp
