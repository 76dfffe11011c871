// The table functions. Like the runtime's, they act on the calling thread's current work area; functions
// that need an open table raise genCode 68 when the current area is not in use, queries answer neutral
// values (0, "", true for EOF/BOF) instead.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dbe/db_client.h"
#include "platform/dbe/engine_registry.h"
#include "platform/dbe/held_locks.h"
#include "platform/dbe/table_form.h"
#include "platform/dbe/work_area.h"
#include "platform/dbe/work_areas.h"
#include "platform/value/value.h"

namespace xpp {

// --- Opening and closing.
// DBUSEAREA(newArea, engine, file, alias, shared, readOnly). `engine` "" = the thread's default; the
// engine's table extension is added when `file` has none; `alias` "" = the file's base name (upper case).
// `shared` unset follows SET(8) (exclusive ON = not shared). A new area is the lowest free one; otherwise
// the current area is used (its table closed first). Answers true when opened. A table held elsewhere in a
// way that excludes this open sets NETERR() and answers false, no error; the area stays empty and current.
// Raises 61 (engine), 66 (alias not an identifier), 67 (alias in use), 71 (cannot open), 41 (bad file).
bool dbUseArea(bool newArea, std::string_view engine, std::string_view file, std::string_view alias = {},
               std::optional<bool> shared = std::nullopt, bool readOnly = false);
void dbCloseArea();
void dbCloseAll();  // every area of the calling thread
// DBCREATE(file, structure, engine): rows {name, type, len, dec}. Validates everything first (62 bad type,
// 63 bad length or decimals, 1 bad name, 67 duplicate name; nothing is written then); D, L, M, V lengths
// become 8, 1, 10, 10. Replaces an existing table and its memo file (70 when that table is open anywhere).
// With `keep` the new table declares the code page of its text as keep says (dbCodePageMark of the table it
// is made from), its ".cpg" file included.
void dbCreate(std::string_view file, const Value& structure, std::string_view engine = {},
              const CodePageMark* keep = nullptr);
// The same for a table made from another whose form (dbTableForm of it) the new one keeps: its code page
// declaration, and, for a Visual FoxPro table when the engine writes that layout (FOXDBE), the layout: the
// rows are then judged as Visual FoxPro fields (validateStructure), V and Q stay in the record with their
// length bits in `_NullFlags`, M takes 4 bytes, a field of the form's name and type keeps its NULL and binary
// flags, and the version byte is 0x32 when a V or Q field is left, else 0x30.
void dbCreate(std::string_view file, const Value& structure, std::string_view engine, const TableForm& form);

// --- Areas.
int select();                               // SELECT(): the current area number
int select(std::string_view alias);         // SELECT(alias): its number, 0 when none
void dbSelectArea(int area);                // any number; 0: the lowest free area
void dbSelectArea(std::string_view alias);  // raises 66 for an alias not in use
std::string alias(int area = 0);            // "" when unused
bool used();
Value dbInfo(int item);  // 1 file name as opened (with extension), 5 shared, 7 engine name
// The code page of the current area's text (tableCodePage of what the table declares); Windows-1252 when no
// table is open.
int dbCodePage();
// What the current area's table declares of its text's code page; nothing declared when no table is open.
CodePageMark dbCodePageMark();
// The form of the current area's table, as a table made from it keeps it (dbCreate).
TableForm dbTableForm();
Value dbSession();  // NIL

// --- Records.
std::uint32_t recNo();
std::uint32_t lastRec();
void dbGoto(std::uint32_t recno);
void dbGoTop();
void dbGoBottom();
void dbSkip(long n = 1);
long dbSkipper(long n);
// WorkArea::reread of the current area (nothing without one): a shared table's record count and current
// record as the files hold them now, nothing kept that was read ahead.
void dbRefresh();
bool eof();
bool bof();
bool found();
double dbPosition();
void dbGoPosition(double percent);
bool dbAppend();  // blank record, current and locked; false (NETERR) when refused
void dbDelete();
void dbRecall();
bool deleted();
// WorkArea::orderFault of the current area: the first open order whose key or FOR condition cannot be made
// for `trial` before it is written (order 0 when none, or no table is open).
KeyFault orderFault(const RecordTrial& trial);
void dbCommit();
void dbCommitAll();
void dbPack();
void dbZap();

// --- Fields.
int fCount();
int fieldPos(std::string_view name);
std::string fieldName(int index);  // "" when out of range
Value fieldGet(int index);
void fieldPut(int index, const Value& v);
// What FIELDPUT of `v` into field `index` would raise for the value: 62 (wrong type), 63 (length of the field
// exceeded), 0 when the field takes it. Raises as fieldGet does for a bad index or no open table.
int fieldFault(int index, const Value& v);
// The field called `name` (case-blind, trailing blanks ignored) of the current record; raises 65 as the index
// forms do when the area has no such field.
Value fieldGet(std::string_view name);
void fieldPut(std::string_view name, const Value& v);
Value dbStruct();  // rows {name, type, len, dec}
// FIELDBLOCK(name): a block reading (no argument) or writing (one argument) the field in the area that is
// current when it is evaluated. Raises 65 when the current area has no such field.
Value fieldBlock(std::string_view name);

// --- Locks.
bool dbRLock(std::uint32_t recno = 0);  // 0: the current record; locks accumulate
void dbRUnlock(std::uint32_t recno = 0);
Value dbRLockList();
bool fLock();
void dbUnlock();
void dbUnlockAll();
bool netErr();
bool netErr(bool value);  // sets, answers the previous

// --- Clients and notifications (the current area).
void dbRegisterClient(const Value& client);  // an object implementing DbClient
void dbDeregisterClient(const Value& client);
Value dbClientList();
void dbSuspendNotifications();
void dbResumeNotifications();
void dbResetNotifications();

}  // namespace xpp
