// VeksBrowse: a browse over the records of one work area that keeps its own moves quiet (the area's
// notifications are suspended while it scrolls) and repaints when others move or change the area.
#pragma once

#include <string>

#include "platform/dbe/db_client.h"
#include "platform/gui/xbp_browse.h"
#include "platform/gui/xbp_class.h"

namespace zy {

// The creator registers the browse as a client of its area (dbRegisterClient); the browse does not.
class VeksBrowse : public xpp::XbpBrowse, public xpp::DbClient {
  public:
    // Init: the browse over the current work area, with its navigation blocks set.
    VeksBrowse(xpp::XbpPartRef oParent = {}, xpp::XbpPartRef oOwner = {}, xpp::Point aPos = {},
               xpp::Size aSize = {});
    XBP_CLASS(VeksBrowse, xpp::XbpBrowse);

    std::string DBArea;        // alias of the browsed area; every area call runs there
    bool NotifyToggal = true;  // false while the browse itself moves or refreshes

    // Moves up to n rows with notifications suspended; answers the rows moved (stopping at either end).
    virtual long Skipper(long n);
    // The browse's refresh of all rows with notifications suspended and its own moves ignored.
    virtual VeksBrowse& RefreshAll();
    // Codes 5, 6, 7, 9, 10 and 11 refresh the browse at once unless it is moving itself.
    virtual VeksBrowse& Notify(int nEvent, const xpp::Value& mp1, const xpp::Value& mp2);

    // The wheel over the rows: the browse takes the input focus, reads its rows again (the platform's
    // refresh, its own moves not kept quiet) and moves as the platform's browse does.
    void wheel(int nRows) override;

    void notify(int nEvent, int code, const xpp::Value& mp2) override {
        Notify(nEvent, xpp::Value(code), mp2);
    }

  private:
    // Runs fn in DBArea with the area's notifications suspended and NotifyToggal false, then sets it true.
    template <class F>
    auto quietly(F&& fn);
};

}  // namespace zy
