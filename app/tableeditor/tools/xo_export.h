// The export engine: copies chosen fields of the current area's records in a scope into a file written by
// any table engine, and lists the records whose copy failed.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/dbe/import_export.h"
#include "platform/value/value.h"

namespace zy {

// One data-component setting of the target engine: {setting number, value}.
using DbeSetting = std::pair<int, xpp::Value>;

// Copies the current area's records in the scope (bFor, bWhile, nNext, nRecord, lRest as DBEVAL takes them)
// into `cFile`, written through `cEngine` (upper-cased; "" the thread's default engine) with the fields of
// aFieldArray in that order (names matched ignoring case and trailing blanks; empty: every field), less the
// fields whose type the engine cannot store (named in aLeftOut, when given, as "NAME [type,len,dec]" in the
// order asked for). The copy is the platform's export (dbExport with the fields
// by position): each record lands as reading and writing its values field by field by position would leave
// it; a source record that is deleted arrives deleted where the target keeps deleted marks (not in "SDFDBE"
// nor "DELDBE" files). "DELDBE" gets its field types, "SDFCDX" automatic creation (both stay
// set). aDbeInfo holds for the target engine during the export. The target is created (replacing a file of
// that name) unless lAppend and it exists, opened exclusively under an alias of its own and closed again.
//
// A record whose copy raises is listed (its source record number) and, with lStopOnError, ends the copy;
// why the first listed one failed goes to `firstFailure`, when given.
// Errors outside the copy step go to the error handler. On every way out the default engine, the settings of
// aDbeInfo, the current area and its record pointer are those of before, and the target is closed.
std::vector<std::uint32_t> XoExport(const std::string& cFile,
                                    const std::vector<std::string>& aFieldArray = {},
                                    const xpp::Value& bFor = {}, const xpp::Value& bWhile = {},
                                    const xpp::Value& nNext = {}, const xpp::Value& nRecord = {},
                                    const xpp::Value& lRest = {}, const std::string& cEngine = {},
                                    const std::vector<DbeSetting>& aDbeInfo = {}, bool lStopOnError = true,
                                    bool lAppend = false, std::vector<std::string>* aLeftOut = nullptr,
                                    xpp::CopyFailure* firstFailure = nullptr);

// Whether the table file `cFile` is open now: in an area of the calling thread, or held by any other open
// (another thread or process). A file that does not exist is not.
bool TableFileOpen(const std::string& cFile);

}  // namespace zy
