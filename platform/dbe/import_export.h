// Moving records between tables of any engines: DbImport appends another file's records to the current
// area; dbExport ("copy to") writes the current area's records into a new file of any engine.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value/value.h"

namespace xpp {

struct ImportResult {
    std::uint32_t appended = 0;  // records appended to the target
    bool finished = false;       // the scope was walked to its end
    // A source record in the scope that does not read whole as the source's structure (recordFault: a
    // delimited line with too many or too few fields) stops the import before it: its record number (its
    // line) and why. 0 and "" when none did.
    std::uint32_t rejected = 0;
    std::string rejectedWhy;
};

// DbImport(file, fields, for, while, next, record, rest, engine): appends to the current area one record for
// every record of `file` in the scope (db_eval_scan.h rules, evaluated with the source current, so FOR and
// WHILE name source fields). The source is opened through `engine` ("" : the thread's default engine, which
// is made `engine` for the call and restored afterwards), shared and read-only, in an area of its own under
// an alias of its own, and closed at the end. The fields named in `fields` (NIL or empty: every source
// field) are copied into the target's fields of the same name (case-blind) when their types fit: equal
// letters, C/M/V with each other, N with F. Wider texts are cut; a number that does not fit raises (63).
// A NULL (Visual FoxPro) stays NULL where the target's field may hold one, else the field takes its bytes.
// Deleted marks are carried when both engines keep them; SET DELETED ON leaves deleted source records out.
// Into a shared table each record is put together first and appended whole (memo values included), so that
// the table never holds it half made; a value that does not fit raises before it is appended. Only the
// records present when the import starts are read, so importing a table into itself ends. The
// caller's area is current afterwards, also when an error breaks the import off. Errors (the source cannot
// be opened, 71; a refused append, 78; errors in the blocks) propagate; `progress`, when given, holds the
// count so far. Raises 68 without a current table, 61 for an unknown engine.
ImportResult dbImport(std::string_view file, const Value& fields = {}, const Value& forBlock = {},
                      const Value& whileBlock = {}, const Value& next = {}, const Value& record = {},
                      const Value& rest = {}, std::string_view engine = {}, ImportResult* progress = nullptr);

// The field types a new table of `engine` ("": the default engine) made from the current area by dbExport
// stores: a Visual FoxPro table into an engine that writes Visual FoxPro tables keeps them all (the new table
// is one too); into any other engine it leaves out the types only Visual FoxPro tables hold (I, B, Y, T, Q),
// which the other programs that read that kind of file do not know. A table of another kind keeps its own
// fields as they are. Raises 68 without a table, 61 for an unknown
// engine.
std::string dbExportTypes(std::string_view engine = {});

// Why a record's copy failed: the field it failed on ("" when it was no field's value) and the error's
// description ("The code page Windows-1252 cannot hold <U+0418>").
struct CopyFailure {
    std::string field;
    std::string description;
    bool operator==(const CopyFailure&) const = default;
};

// What an export may do beyond "copy to" (dbExport's last argument).
struct ExportOptions {
    // The source fields by position (from 1), in the target's order; when not empty, `fields` is not read.
    // A position that is no field raises 65.
    std::vector<int> positions;
    // An existing file is appended to instead of replaced; its fields are written by position (the n-th
    // copied field into its n-th field).
    bool append = false;
    // The target's alias while it is open ("": one of its own, not in use).
    std::string alias;
    // When set, a record whose copy raises (its append or a field's read or write) is listed here by its
    // source record number and the error goes to no handler; the copy goes on unless `stopOnError`. Errors
    // of the blocks and of the scan still propagate, and so do a write the system refuses (a full disk) and
    // a damaged memo of the source (memo_error.h), which are raised to the handler as themselves and end the
    // copy.
    std::vector<std::uint32_t>* failed = nullptr;
    bool stopOnError = true;
    // With `failed`: why the first record listed there failed.
    CopyFailure* firstFailure = nullptr;
};

// Copies the current area's records in the scope (db_eval_scan.h rules) into a new file `file` of `engine`
// ("" : the thread's default), created with the fields named in `fields` in that order (NIL or empty: every
// field), less the fields whose type the new table cannot store (dbExportTypes; an existing file appended
// to: its engine's DBE_DATATYPES). A Visual FoxPro source makes a Visual FoxPro table where the engine
// writes one, with the NULL and binary flags of its fields. An existing file of
// that name is replaced, unless it is open in the thread (70). Deleted marks are carried when both engines
// keep them; a new table declares the code page of its text as the source does (its ".cpg" file included),
// since the text is copied as it is stored (as its engine declares a new table's when the source declares
// none). The target is opened exclusively in an area of its own and
// closed at the end; the current area and the default engine are those of before, also after an error.
// Raises 68 without a table, 65 for a name that is no field of the source, 1 when no field is left to
// create, 61 for an unknown engine. Answers the number of records written.
std::uint32_t dbExport(std::string_view file, const Value& fields = {}, const Value& forBlock = {},
                       const Value& whileBlock = {}, const Value& next = {}, const Value& record = {},
                       const Value& rest = {}, std::string_view engine = {},
                       const ExportOptions& options = {});

}  // namespace xpp
