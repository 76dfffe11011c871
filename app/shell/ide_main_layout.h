// IDEmain_Layout: the main window's frame: a dialog bound to no table, with the font "8.Arial".
#pragma once

#include <vector>

#include "app/forms/veks_dialog.h"

namespace zy {

class IDEmain_Layout : public VeksDialog {
  public:
    // Defaults: the desktop as parent, {235, 582}, {529, 52}, hidden; the font "8.Arial" is added to `pp`.
    // Title "IDEmain"; listed in the task bar.
    IDEmain_Layout(xpp::XbpPartRef oParent = {}, xpp::XbpPartRef oOwner = {}, xpp::Point aPos = {235, 582},
                   xpp::Size aSize = {529, 52}, xpp::PresParams aPP = {}, bool lVisible = false);
    XBP_CLASS(_IDEmain, VeksDialog);

    std::vector<xpp::XbpWindowRef> editControls;  // no data-bound controls
};

}  // namespace zy
