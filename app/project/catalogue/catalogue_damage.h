// A catalogue table is damaged when its data file disagrees with its own header, or when the data file is
// missing while its memo or index file is still there (a new table would be made over a file the program did
// not make). A damaged table is written by nothing until the user has mended it: the open refuses it
// (catalogue_open.h), and every command that writes a catalogue table asks CatalogueWritable first, so that a
// table damaged while the program runs is not written either.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sys/error.h"

namespace zy {

// The sub code of the damage "data file missing, memo or index file there" (the error's cargo names them).
inline constexpr int kTableLeftovers = 4101;

// What is wrong with the data file of `table` as its header and its size tell: "" when it ends after a whole
// record (an end-of-file mark may follow) and holds at least the records its header counts (a header counting
// fewer is another copy of the program appending); else "the file is shorter than a table's header (N
// bytes)", "its header is blank" (zeroed), "the file ends inside its record N" or "the file holds N records
// where its header counts M". A file that is missing or unreadable answers "": the engine tells those when it
// opens the table. Reads the header and the last byte only.
std::string TableDamage(const std::string& table);

// The memo and index files of `table` that are there while its data file is missing, as full paths; empty
// when the data file is there or nothing of the table is.
std::vector<std::string> TableLeftovers(const std::string& table);

// The damage of `table` as a run-time error object, or null when the table is not damaged: see
// RaiseIfDamaged.
xpp::ErrorRef TableDamageError(const std::string& table);

// Raises the damage of `table`, if any, as a run-time error of a corrupted file (XPP_ERR_CORRUPT, naming the
// data file, allowing neither retry, nor default, nor substitution): its TableDamage, else its leftovers
// (sub code kTableLeftovers). Returns when the table is not damaged.
void RaiseIfDamaged(const std::string& table);

// What the user reads for the damage `e`: the file with its folder, the fault, and what to do. A damaged
// index of a catalogue table whose data file is damaged too is told as the table's damage (the index may only
// disagree with a table that was cut or zeroed). An index ("*.cdx", "*.ntx") is made again from its table
// when it is missing at the next start; a table must come from a backup, or be moved away with its index and
// memo files to start empty; leftovers of a missing table are named, to be moved away unless the table comes
// back from a backup.
std::string DamageText(const xpp::Error& e);

// True when none of `tables` is damaged; else tells the first damage ("Nothing was written. " and
// DamageText) and answers false. Every command that writes a catalogue table asks it before its first write.
bool CatalogueWritable(std::initializer_list<std::string_view> tables);

}  // namespace zy
