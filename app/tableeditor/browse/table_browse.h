// TableBrowse: the browse of a table window. The cursor never stands on the record-number column: Left in
// the first field column, Home and a click on a record number are taken before the browse's own handling
// would move it there; every other key and event goes the usual way. A move of the browse whose search its
// user stopped ends on the page the browse showed before it, whole.
#pragma once

#include <functional>

#include "platform/gui/xbp_browse.h"
#include "platform/gui/xbp_class.h"

namespace zy {

class TableBrowse : public xpp::XbpBrowse {
  public:
    using XbpBrowse::XbpBrowse;
    XBP_CLASS(TableBrowse, xpp::XbpBrowse);

    void onKeyboard(int nKey) override;
    void handleEvent(int nEvent, const xpp::Value& mp1, const xpp::Value& mp2) override;

    // Runs `move`, a move of the browse's source, through SearchRun. Within a move of the user's (a
    // navigation key, the scroll bar, the wheel) a stop ends the searches of that move: each later one
    // answers false at once without moving, and when the move ends the browse shows the page it showed
    // before it, the source on the cursor's record. Answers false when the move was stopped.
    bool search(const std::function<void()>& move);

  private:
    // Handles a move of the user's (see search).
    void userMove(const std::function<void()>& handle);

    bool inMove_ = false;
    bool moveStopped_ = false;
};

}  // namespace zy
