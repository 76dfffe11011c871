// The structure file of a text table: beside the data file, named like it with the structure extension,
// one line per field "NAME,TYPE,LEN,DEC" ending in CR LF. It is how an SDF or delimited file keeps the
// names, types and widths that its text alone cannot carry.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dbe/field_desc.h"

namespace xpp {

// The structure file of `tablePath`: its extension replaced by `ext` (with or without the point), found as an
// open finds it, or with `creating` as a new file's name (creationPath of sys/path.h).
std::string structurePath(const std::string& tablePath, std::string_view ext, bool creating = false);
// Writes the fields; raises genCode 70 when the file cannot be written.
void writeStructureFile(const std::string& path, const std::vector<FieldDesc>& fields);
// Reads and validates a structure file into a layout; nullopt when there is no such file. Raises genCode 41
// for a file that holds no valid structure.
std::optional<TableLayout> readStructureFile(const std::string& path);
// Offsets and record length for fields in order (the delete flag is byte 0).
TableLayout layoutOf(std::vector<FieldDesc> fields);

}  // namespace xpp
