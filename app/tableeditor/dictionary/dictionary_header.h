// "Dictionaries Info": the editor of one dictionary's header row (ID, description, directory, engine), from
// which the dictionary's files window opens.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/data_bound.h"
#include "platform/gui/xbp_dialog.h"

namespace zy::dict {

// The dialog holds what its actions work on: whether the row is new, the row, and the edit controls in the
// order "Save" writes them.
class DictHeaderDialog : public xpp::XbpDialog {
  public:
    using XbpDialog::XbpDialog;
    bool lAdd = false;
    std::uint32_t record = 0;
    std::vector<std::shared_ptr<xpp::DataBound>> editControls;  // ID, DESCRIPTN, DIRECTORY, DBE
};

// Runs the header editor on the current Dictionary row, or, with lAdd, on a row appended first (nothing
// opens when the append fails). While it runs, the row stays the current Dictionary row for every window
// above it.
void AddEditDict(bool lAdd);

}  // namespace zy::dict
