// TableBrowse: the browse of a table window. The cursor never stands on the record-number column: Left in
// the first field column, Home and a click on a record number are taken before the browse's own handling
// would move it there; every other key and event goes the usual way.
#pragma once

#include "platform/gui/xbp_browse.h"
#include "platform/gui/xbp_class.h"

namespace zy {

class TableBrowse : public xpp::XbpBrowse {
  public:
    using XbpBrowse::XbpBrowse;
    XBP_CLASS(TableBrowse, xpp::XbpBrowse);

    void onKeyboard(int nKey) override;
    void handleEvent(int nEvent, const xpp::Value& mp1, const xpp::Value& mp2) override;
};

}  // namespace zy
