// TableBrowse: the browse of a table window. It takes Left in the first field column before the browse's
// own key handling would move the cursor onto the record-number column; every other key goes the usual way.
#pragma once

#include "platform/gui/xbp_browse.h"
#include "platform/gui/xbp_class.h"

namespace zy {

class TableBrowse : public xpp::XbpBrowse {
  public:
    using XbpBrowse::XbpBrowse;
    XBP_CLASS(TableBrowse, xpp::XbpBrowse);

    void onKeyboard(int nKey) override;
};

}  // namespace zy
