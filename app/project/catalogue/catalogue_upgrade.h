// The schema upgrade of SETTINGS and PROJECT: a table with fewer fields than its layout is copied into a new
// table of the layout (TABLET), which then takes the old table's place.
#pragma once

#include "app/project/catalogue/catalogue_layouts.h"

namespace zy {

// REQUIRES: the old table is open in the current area under its alias and has fewer fields than `layout`.
// PROJECT first shows the old field count right-aligned in ten characters. Every field of the layout that
// the old table has is copied by name (PROJECT's MAKEABOUT is set false); the others stay empty. SETTINGS
// keeps its first visible record, PROJECT every visible record in record order (tombstones are dropped).
// The old files (table, memo, index) are renamed aside before the new ones take their names; any refused
// rename puts every file back, names the file in a message and answers false, leaving the old table as it
// was. Then `reopen` opens the new table; once it has, the set-aside files are erased. Answers what `reopen`
// answered, or false (without a message) when the new table could not be created or opened.
bool UpgradeCatalogueTable(const CatalogueLayout& layout, bool (*reopen)());

}  // namespace zy
