#include "app/tableeditor/browse/table_browse.h"

#include "app/tableeditor/browse/browse_keys.h"
#include "platform/gui/keys.h"

namespace zy {

void TableBrowse::onKeyboard(int nKey) {
    if (nKey == xpp::KEY_LEFT && colPos() == 2) {
        BrowseKeys(nKey, self<TableBrowse>(), self<TableBrowse>());
        return;
    }
    XbpBrowse::onKeyboard(nKey);
}

}  // namespace zy
