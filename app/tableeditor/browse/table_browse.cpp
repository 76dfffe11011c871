#include "app/tableeditor/browse/table_browse.h"

#include "app/tableeditor/browse/browse_keys.h"
#include "platform/gui/keys.h"

namespace zy {

namespace {

constexpr int kFirstFieldColumn = 2;

}  // namespace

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
    const bool onCell = nEvent == xpp::EVENT_BROWSE_CLICK || nEvent == xpp::EVENT_BROWSE_DBLCLICK;
    if (onCell && mp2.isNumber() && mp2.num() == 1 && colCount() >= kFirstFieldColumn) {
        // A click on a record number picks its row; the cursor goes to the row's first field.
        XbpBrowse::handleEvent(nEvent, mp1, xpp::Value(double(kFirstFieldColumn)));
        return;
    }
    XbpBrowse::handleEvent(nEvent, mp1, mp2);
}

}  // namespace zy
