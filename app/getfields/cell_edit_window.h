// CellEditWindow: what the browse columns ask of the window their browse lies in. A window that may refuse
// the editing of cells (a table window opened read-only) derives from it; the columns edit the cells of
// browses in any other window.
#pragma once

namespace zy {

class CellEditWindow {
  public:
    virtual ~CellEditWindow() = default;
    // False when no cell of the window's browse is edited.
    virtual bool CellsEditable() const = 0;
};

}  // namespace zy
