// The dictionary tables as open work areas of the editor thread: opening and closing them, the scopes that
// tie Files, Structure and Indexes to the current dictionary and file, and the deletion of rows.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/value/value.h"

namespace zy::dict {

// Opens the four tables exclusively through "FOXCDX" from the program folder, each under its own name as
// alias, with the index file of the same name and its first order controlling; deleted rows are hidden for
// the thread first. When one of the four aliases is taken in the thread already, says so and opens nothing;
// when tables are missing from the folder, names them and the set-up that lays them, and opens nothing.
// When a table cannot be opened (NetUse has told the user), closes the ones it opened. True when all four
// are open; `Dictionary` is current then.
bool OpenDictTables();
// Sets the thread's deleted-rows setting from the editor's lShowDeleted and closes the four areas.
void CloseDictTables();

// Runs `fn` with the work area `alias` current and makes the area current before it current again.
void InDictArea(std::string_view alias, const std::function<void()>& fn);

// The dictionary scope: with lGoTop, Files scoped to the current Dictionary row's ID and on its first row;
// then Structure and Indexes scoped to that ID + the current Files row's FILE_NAME, each on its first row.
// Leaves Indexes selected.
void SetDictScopes(bool lGoTop = true);

// Packs the current dictionary table. A write the system refuses stops the pack with a message that names
// the file and why ("Can't write <file>: <reason>. The run stopped there."); the table stays as it was,
// its rows marked deleted still marked. False then.
bool PackDictTable();

// Deletes and packs (when `pack`) every row of Files, Structure and Indexes whose ID equals `id` (padded)
// exactly, whatever their scopes; the scopes are left cleared. After a pack the system refused to write
// (told once), the rows of the tables after it are deleted without a pack.
void DeleteDictRows(const std::string& id, bool pack = true);
// Deletes and packs every row of Files, Structure and Indexes whose ID equals `id` and whose FILE_NAME equals
// `file` (both padded) exactly, whatever their scopes; each table's scope is set again as it was. After a
// pack the system refused to write (told once), the rows of the tables after it are deleted without a pack.
void DeleteFileRows(const std::string& id, const std::string& file);

// The text of field `name` of the current row of the current area ("" when it holds none).
std::string Text(std::string_view name);

// The current Dictionary row's ID (padded), "" at the end of the table.
std::string CurrentDictId();

}  // namespace zy::dict
