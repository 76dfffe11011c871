/*
 * Finds the main window's menus by slot, fills and empties them, and keeps the exclusion check
 * marks in step with the catalogue. A pick in the exclusion menu runs from ExcludeItemAction to
 * ExcludeProg, which takes the program's name back from the item's caption, joins it with the
 * current project's ID in CodeKey, seeks that row and writes the flag under a row lock.
 */
#include "app/project/workspace/project_menus.h"

#include "app/common/damaged_file.h"
#include "app/project/catalogue/catalogue_damage.h"
#include "app/project/catalogue/catalogue_seek.h"
#include "app/project/catalogue/held_row.h"
#include "app/project/workspace/workspace.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/order_functions.h"
#include "platform/gui/caption_text.h"
#include "platform/gui/msg_box.h"
#include "platform/gui/typed_callback.h"
#include "platform/value/text.h"

namespace zy {

std::shared_ptr<xpp::XbpMenu> MenuSlot(IDEmain& m, int nMenu) {
    if (nMenu < 1 || nMenu > int(m.aMenu.size())) return nullptr;
    return m.aMenu[std::size_t(nMenu - 1)];
}

void ClearMenu(IDEmain& m, int nMenu) {
    const auto menu = MenuSlot(m, nMenu);
    if (!menu) return;
    // Counting down keeps the remaining positions valid, since a deletion moves up only the items
    // after it.
    for (int n = menu->numItems(); n >= 1; --n) menu->delItem(n);
}

void AddMenuItem(IDEmain& m, int nMenu, const std::string& cItem_name, xpp::Callback bItemBlock, int style) {
    if (const auto menu = MenuSlot(m, nMenu))
        menu->addItem(xpp::MenuItem(cItem_name, std::move(bItemBlock), style));
}

void AddNameItem(IDEmain& m, int nMenu, const std::string& name, xpp::Callback bItemBlock, int style) {
    AddMenuItem(m, nMenu, xpp::literalCaption(name), std::move(bItemBlock), style);
}

std::string ItemName(const xpp::XbpMenuBase& menu, int n) {
    return xpp::captionText(menu.getItem(n).caption);
}

int NextItemStyle(IDEmain& m, int nMenu) {
    const auto menu = MenuSlot(m, nMenu);
    // With 30 items present the remainder is 0 and item 31 opens a column; with 31 present the
    // next item is ordinary, as it is when the slot has no menu.
    return menu && menu->numItems() % 30 == 0 ? xpp::MENU_STYLE_NEWCOLUMN : xpp::MENU_STYLE_TEXT;
}

std::string CodeKey(const std::string& fileName, const std::string& id) {
    // The padding puts the ID at a fixed place: MAIN.PRG has 8 characters and gets 17 blanks, so
    // the ID starts at character 26.
    return xpp::padr(xpp::upper(fileName), 25) + id;
}

void ExcludeProg(IDEmain& m, int n, xpp::XbpMenu& o, bool l) {
    o.checkItem(n, l);
    xpp::dbSelectArea("CODE");
    xpp::ordSetFocus("NAME");
    const std::string caption = ItemName(o, n);
    const std::string undone = std::string(l ? "Not excluded" : "Not included") + " from the build";
    // The check mark shows what CODE holds: a row not found or not locked, or a damaged table, puts it back,
    // and says why.
    if (!CatalogueWritable({"CODE"})) {
        o.checkItem(n, !l);
        return;
    }
    // Set inside the guarded seek, so that a missing row can be told from a damaged table.
    bool found = false;
    if (const auto damage =
            DamageMet([&found, &caption, &m] { found = SeekRow(CodeKey(caption, WorkspaceOf(m).CurrID)); })) {
        o.checkItem(n, !l);
        xpp::msgBox("Nothing was written. " + DamageText(**damage));
        return;
    }
    if (!found) {
        o.checkItem(n, !l);
        const xpp::Value file = xpp::dbInfo(1);
        xpp::msgBox(undone + ": " + (file.isString() ? file.str() : std::string("CODE")) +
                    " holds no row of the program " + caption +
                    " in this project (another user may have deleted the project). Load the project again.");
        return;
    }
    if (!xpp::dbRLock()) {
        o.checkItem(n, !l);
        TellHeldRow(undone, xpp::recNo(), "program " + caption);
        return;
    }
    // The flag is committed before the lock is released, so another user cannot lock the row
    // between the two.
    xpp::fieldPut("EXCLUDEPRO", xpp::Value(l));
    xpp::dbCommit();
    xpp::dbRUnlock();
}

xpp::Callback ExcludeItemAction() {
    return xpp::typed([](IDEmain& m, const xpp::Value& npos) {
        const auto menu = MenuSlot(m, kExcludeMenu);
        if (!menu) return;
        const int n = int(npos.num());
        // The mark is read at the moment of the pick: an unmarked item passes true, which marks it
        // and stores the exclusion.
        ExcludeProg(m, n, *menu, !menu->isItemChecked(n));
    });
}

void EnableBarItem(IDEmain& m, int pos, bool enable) {
    const auto bar = m.queryMenuBar();
    if (!bar || pos < 1 || pos > bar->numItems()) return;
    if (enable)
        bar->enableItem(pos);
    else
        bar->disableItem(pos);
}

}  // namespace zy
