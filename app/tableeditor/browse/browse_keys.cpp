#include "app/tableeditor/browse/browse_keys.h"

#include <vector>

#include "app/getfields/xbp_get_column.h"
#include "app/tableeditor/browse/edit_browse.h"
#include "app/tableeditor/browse/editor_command_table.h"
#include "app/tableeditor/core/xbp_browse_dialog.h"
#include "platform/gui/keys.h"
#include "platform/gui/menu_keys.h"

namespace zy {

void KeepBrowseKeys(xpp::XbpBrowse& browse) {
    std::vector<int> codes;
    for (const EditorCommand& c : EditorCommands())
        if (c.key != 0) codes.push_back(c.key);
    xpp::keepKeysFromMenus(browse, codes);
    // The commands act on the table whether or not a cell editor is open: the editor leaves their keys
    // (the cell clipboard's Ctrl+C, Ctrl+V and Ctrl+X among them) to the browse.
    browse.commandKeys = codes;
}

void BrowseKeys(int nKey, const std::shared_ptr<xpp::XbpBrowse>& obj,
                const std::shared_ptr<xpp::XbpBrowse>& oBrowse) {
    if (!obj || !oBrowse) return;
    if (obj->colPos() == 2 && nKey == xpp::KEY_LEFT) {
        // The cursor stays off the disabled record-number column: the view pans, the cursor stays.
        obj->panLeft();
        if (obj->colPos() != 2) obj->setColPos(2);
        return;
    }
    for (const EditorCommand& c : EditorCommands())
        if (c.key != 0 && c.key == nKey) {
            CommandCallback(c, nullptr)({}, {}, *obj);
            return;
        }
    auto da = oBrowse->setParent();
    auto win = da ? std::dynamic_pointer_cast<XbpBrowseDialog>(da->setParent()) : nullptr;
    if (win && !win->CellsEditable()) return;
    if (obj->colPos() <= 1) return;
    if (auto col = std::dynamic_pointer_cast<XbpGetColumn>(obj->getColumn(obj->colPos())))
        col->keyBoard(nKey);
}

}  // namespace zy
