// XbpBrowseDialog: the table editor's table window, one per open table. The table's browse lies in the
// window's drawing area, so the window is the browse's parent's parent.
#pragma once

#include "platform/gui/xbp_dialog.h"

namespace zy {

class XbpBrowseDialog : public xpp::XbpDialog {
  public:
    using XbpDialog::XbpDialog;
    XBP_CLASS(XbpBrowseDialog, XbpDialog);

    // True when the table was opened for reading only: the editable columns then open no cell editor.
    bool read_only = false;
};

}  // namespace zy
