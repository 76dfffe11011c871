// Saving and deleting a row of a project's lists (DLLS, XLIB, XOBJ) from its record window: one lock attempt
// on the window's record before anything is written, so that a refused lock leaves the row as it was and
// the window open.
#pragma once

#include <functional>
#include <string>

#include "app/forms/veks_dialog.h"

namespace zy {

// The text a refused record lock shows.
inline constexpr const char* kRowLockedText = "Record is currently locked! Not updated.";

// The window's own save (getData) of its record, unless the table of its area (DbArea) is damaged: then that
// is told (CatalogueWritable), nothing is written and the answer is false, the window keeping what was typed.
bool SaveWindowRecord(VeksDialog& w);

// Saves the record CurrentRec of the window's area (DbArea) for the project `projID`; a damaged table is told
// and answers false with nothing written (CatalogueWritable), as in DeleteProjectRow. A project no longer in
// an open PROJECT (another copy deleted it) gets no row: "ERROR-Could not find Project " + projID and false.
// Then one lock attempt; refused, the message kRowLockedText and false, nothing written. Locked: ID :=
// projID, then `fill` (more fields of the record, under the same lock; may be empty), then the window's own
// save (getData) writes its controls, commits and unlocks. True only when the whole record was written; when
// the window's save refuses, the fields written here get their old values back. REQUIRES: the area has the
// field ID.
bool SaveProjectRow(VeksDialog& w, const std::string& projID, const std::function<void()>& fill = {});

// Deletes the record CurrentRec of the window's area: one lock attempt; refused, the message kRowLockedText
// and false, nothing changed. Locked: `before` runs on the locked record (may be empty), ID := the
// tombstone "XXXXXXXXXX", then the window's delete (DelRec) marks it deleted, commits and unlocks. True only
// when the record was deleted.
bool DeleteProjectRow(VeksDialog& w, const std::function<void()>& before = {});

}  // namespace zy
