#include "app/tableeditor/browse/table_browse.h"

#include "app/tableeditor/browse/browse_keys.h"
#include "app/tableeditor/core/search_progress.h"
#include "platform/gui/keys.h"
#include "platform/sys/events.h"

namespace zy {

namespace {

constexpr int kFirstFieldColumn = 2;

// The events of the user that move the browse over its rows.
bool MovesRows(int nEvent, const xpp::Value& mp1) {
    if (nEvent == xpp::EVENT_BROWSE_VSTEP || nEvent == xpp::EVENT_BROWSE_WHEEL ||
        nEvent == xpp::EVENT_BROWSE_THUMB)
        return true;
    if (nEvent != xpp::EVENT_KEYBOARD || !mp1.isNumber()) return false;
    switch (int(mp1.num())) {
        case xpp::KEY_UP:
        case xpp::KEY_DOWN:
        case xpp::KEY_PGUP:
        case xpp::KEY_PGDN:
        case xpp::KEY_CTRL_PGUP:
        case xpp::KEY_CTRL_PGDN:
            return true;
        default:
            return false;
    }
}

// Marks a move of the user's under way for its length.
class MoveUnderWay {
  public:
    MoveUnderWay(bool& inMove, bool& stopped) : inMove_(inMove) {
        inMove_ = true;
        stopped = false;
    }
    ~MoveUnderWay() { inMove_ = false; }
    MoveUnderWay(const MoveUnderWay&) = delete;
    MoveUnderWay& operator=(const MoveUnderWay&) = delete;

  private:
    bool& inMove_;
};

}  // namespace

bool TableBrowse::search(const std::function<void()>& move) {
    if (inMove_ && moveStopped_) return false;
    const bool ran = SearchRun(move);
    if (!ran && inMove_) moveStopped_ = true;
    return ran;
}

void TableBrowse::userMove(const std::function<void()>& handle) {
    const ShownPage before = shownPage();
    {
        const MoveUnderWay underWay(inMove_, moveStopped_);
        handle();
    }
    if (moveStopped_) showPage(before);
}

void TableBrowse::onKeyboard(int nKey) {
    if (nKey == xpp::KEY_LEFT && colPos() == kFirstFieldColumn) {
        BrowseKeys(nKey, self<TableBrowse>(), self<TableBrowse>());
        return;
    }
    if (nKey == xpp::KEY_HOME && colCount() >= kFirstFieldColumn) {
        // Home shows the first columns and puts the cursor on the first field, never on the record number.
        panHome();
        setColPos(kFirstFieldColumn);
        xpp::XbpWindow::onKeyboard(nKey);  // the key table still sees the key
        return;
    }
    XbpBrowse::onKeyboard(nKey);
}

void TableBrowse::handleEvent(int nEvent, const xpp::Value& mp1, const xpp::Value& mp2) {
    if (!inMove_ && MovesRows(nEvent, mp1)) {
        userMove([&] { XbpBrowse::handleEvent(nEvent, mp1, mp2); });
        return;
    }
    const bool onCell = nEvent == xpp::EVENT_BROWSE_CLICK || nEvent == xpp::EVENT_BROWSE_DBLCLICK;
    if (onCell && mp2.isNumber() && mp2.num() == 1 && colCount() >= kFirstFieldColumn) {
        // A click on a record number picks its row; the cursor goes to the row's first field.
        XbpBrowse::handleEvent(nEvent, mp1, xpp::Value(double(kFirstFieldColumn)));
        return;
    }
    XbpBrowse::handleEvent(nEvent, mp1, mp2);
}

}  // namespace zy
