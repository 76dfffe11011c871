// The structure editor: the modal dialog in which the fields of a new table, or of the focused table, are
// laid out as rows {name, type, length, decimals}, and the parts of it that the validation, the create and
// the modify operations and the data dictionary's field browse use.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/tableeditor/browse/structure_editor_layout.h"
#include "app/tableeditor/core/stop_request.h"
#include "platform/gui/xbp_browse.h"
#include "platform/value/value.h"

namespace zy {

// One row of the editor: a field as the user lays it out. The name keeps the blanks it was shown with
// until the rows are validated; the type is the letter typed (" " until one is).
struct StructureRow {
    std::string name;
    std::string type;
    int len = 0;
    int dec = 0;
    bool operator==(const StructureRow&) const = default;
};

// The rows of a structure array {{name, type, len, dec}, ...} (what dbStruct() answers); none when it is not
// an array.
std::vector<StructureRow> RowsOf(const xpp::Value& structure);
// The rows as the structure array dbCreate() takes.
xpp::Value StructureArray(const std::vector<StructureRow>& rows);

// Moves `current` (a row number from 1 among `count` rows) by up to nWantSkip rows; answers the rows moved.
int SkipRows(int nWantSkip, int& current, int count);

// "Create New Table" (lNew) or "Modify Table Structure"; its rows and cursor are the dialog's own.
class StructureEditor : public StructureEditor_Layout {
  public:
    // The placeholder row of a new table, or the current area's structure; every name padded with blanks
    // to 10 characters. The cursor is on row 1.
    explicit StructureEditor(bool lNew);

    // The rows the browse shows and the row number of its cursor (from 1).
    std::vector<StructureRow> rows;
    int current = 1;
    // The current work area's structure when the dialog opened (empty: none).
    std::vector<StructureRow> original;

    // The bar "Modify" shows while it carries the records over.
    const std::shared_ptr<ProgressBar>& bar() const { return Append; }
    // What stops those long passes: Esc or the close box of the dialog, or "Close".
    StopControls stopControls() { return {self<StructureEditor>(), CloseButton}; }

    // "Insert": a row {"<NEW>", " ", 0, 0} at the cursor (not beyond 255 rows, nor over a lone unnamed row).
    void AddStruItem();
    // "Delete": the cursor's row, unless an order of the current area names it in its key or it is the last
    // row left. A removed last row puts the cursor on the new last row.
    void DelStruItem();

  protected:
    void createLayout() override;

  private:
    // Gives the browse its navigation blocks over the rows and each column its data link.
    void linkBrowse();
    void redraw();
};

// "Create New Table" (lNew) or "Modify Table Structure" for the focused table; returns when it closes.
// Without a focused table window the modify dialog does not open.
void Structure(bool lNew);
// Hands every key to the keyboard method of the column under obj's cursor.
void StruBrowseKeys(int nKey, const std::shared_ptr<xpp::XbpBrowse>& obj);

}  // namespace zy
