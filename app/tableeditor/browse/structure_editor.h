// The structure editor: the modal dialog in which the fields of a new table, or of the focused table, are
// laid out as rows {name, type, length, decimals}, and the parts of it that the validation, the create and
// the modify operations and the data dictionary's field browse use.
#pragma once

#include <memory>

#include "app/common/progress_bar.h"
#include "platform/gui/xbp_browse.h"
#include "platform/value/value.h"

namespace zy {

// What the dialog that opened last in the calling thread works on. Each editor thread has its own set (the
// variables live as long as the thread and are set afresh each time the dialog opens).
struct StructureEditorState {
    xpp::Value aStructure;  // {rows, current row number}: the browse's cargo, shared with the data links
    xpp::Value aOrigStru;   // the current work area's structure when the dialog opened (empty: none)
    std::shared_ptr<xpp::XbpBrowse> oStruBrowse;
    std::shared_ptr<ProgressBar> oAppend;
};
StructureEditorState& structureEditor();

// "Create New Table" (lNew) or "Modify Table Structure" for the focused table; returns when it closes.
// Without a focused table window the modify dialog does not open.
void Structure(bool lNew);
// A new cargo array {rows, 1}: the placeholder row of a new table, or the current area's structure; every
// name padded with blanks to 10 characters.
xpp::Value StruArray(bool lNew);
// Makes aStructure the browse's cargo and gives the browse its navigation blocks over it.
void StruSkipBlock();
// Moves the current row of aArray by up to nWantSkip rows; answers the rows moved.
int SkipArray(int nWantSkip, const xpp::Value& aArray);
// The data link of element nSubScript (from 1) of aArray's current row: reads it as stored, or stores.
xpp::Value ArrayBlock(const xpp::Value& aArray, int nSubScript);
// "Insert": a row {"<NEW>", " ", 0, 0} at the cursor (not beyond 255 rows, nor over a lone unnamed row).
void AddStruItem();
// "Delete": the cursor's row, unless an order of the current area names it in its key or it is the last
// row left. A removed last row puts the cursor on the new last row.
void DelStruItem();
// Hands every key to the keyboard method of the column under obj's cursor.
void StruBrowseKeys(int nKey, const std::shared_ptr<xpp::XbpBrowse>& obj);

}  // namespace zy
