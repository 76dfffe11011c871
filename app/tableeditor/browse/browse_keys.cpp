#include "app/tableeditor/browse/browse_keys.h"

#include <functional>
#include <vector>

#include "app/getfields/xbp_get_column.h"
#include "app/tableeditor/browse/edit_browse.h"
#include "app/tableeditor/browse/editor_commands.h"
#include "app/tableeditor/core/xbp_browse_dialog.h"
#include "app/tableeditor/tools/data_tools.h"
#include "platform/gui/keys.h"
#include "platform/gui/menu_keys.h"

namespace zy {

namespace {

struct KeyCommand {
    int nKey;
    void (*command)();
};

constexpr int kF2 = xpp::KEY_VIRTUAL + 113;  // F2 65649 ... F9 65656

const KeyCommand kKeyTable[] = {
    {kF2, [] { DupRecord(); }},
    {kF2 + 1, [] { DelRecord(); }},
    {kF2 + 2, [] { RestRecord(); }},
    {kF2 + 4, [] { SetScope(); }},
    {kF2 + 6, [] { FreezeCol(); }},
    {kF2 + 7, [] { DefrostCol(); }},
    {xpp::keyAlt('A'), [] { ImportData(); }},
    {xpp::keyAlt('C'), [] { ExportData(); }},
    {xpp::keyAlt('D'), [] { BulkDeleteRecall(true); }},
    {xpp::keyAlt('E'), [] { SetRelations(); }},
    {xpp::keyAlt('G'), [] { GotoRecord(); }},
    {xpp::keyAlt('I'), [] { InsertRec(); }},
    {xpp::keyAlt('K'), [] { PackZapTable(true); }},
    {xpp::keyAlt('L'), [] { LocateRecords(); }},
    {xpp::keyAlt('M'), [] { MathFunc(); }},
    {xpp::keyAlt('R'), [] { BulkReplace(); }},
    {xpp::keyAlt('S'), [] { SeekRecord(); }},
    {xpp::keyAlt('U'), [] { BulkDeleteRecall(false); }},
    {xpp::keyAlt('Z'), [] { PackZapTable(false); }},
    {3, [] { CopyField(); }},
    {22, [] { PasteField(); }},
    {24, [] { CutField(); }},
};

}  // namespace

void KeepBrowseKeys(xpp::XbpBrowse& browse) {
    std::vector<int> codes;
    for (const auto& k : kKeyTable) codes.push_back(k.nKey);
    xpp::keepKeysFromMenus(browse, codes);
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
    for (const auto& k : kKeyTable)
        if (k.nKey == nKey) {
            k.command();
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
