/*
 * Runs the vault browser: a browse over the vault area, buttons that reorder it or open an editor,
 * and the messages between them. When the list comes to rest, stableBlock calls InformDBList,
 * which tells the area's other clients, such as an open editor, to follow. HasOwned keeps a second
 * editor from opening; OpenEditor sets it and VaultEd::destroy clears it.
 */
#include "app/vault/vault_wnd.h"

#include "app/common/area_scope.h"
#include "app/common/focus_owner.h"
#include "app/forms/caption_collection.h"
#include "app/forms/suspended_notifications.h"
#include "app/vault/vault_ed.h"
#include "platform/dbe/db_client.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/order_functions.h"
#include "platform/gui/app_focus.h"
#include "platform/gui/typed_callback.h"
#include "platform/gui/xbp_column.h"
#include "platform/sys/events.h"

namespace zy {

namespace {

constexpr int kCharWidth = 7;  // pixels per character of a column's width

// A column showing field `field` of the area `alias` (whatever area is current), `width` characters wide.
xpp::XbpColumnRef FieldColumn(const xpp::XbpPartRef& browse, const std::string& heading,
                              const std::string& alias, const std::string& field, int width) {
    // Width is converted to pixels: 20 characters give 20 * 7 = 140.
    auto col = std::make_shared<xpp::XbpColumn>(
        browse, xpp::XbpPartRef{}, xpp::Point{}, xpp::Size{},
        xpp::PresParams{{xpp::PP_COL_HA_CAPTION, xpp::Value(heading)},
                        {xpp::PP_COL_DA_COLWIDTH, xpp::Value(width * kCharWidth)}});
    // The block captures alias and field by copy because it outlives this call, and it selects the
    // area itself on each read.
    col->dataLink = xpp::makeBlock([alias, field](std::span<const xpp::Value>) {
        AreaScope in(alias);
        return xpp::fieldGet(field);
    });
    return col;
}

}  // namespace

void Vault_wnd::createLayout() {
    Valult_wnd_Layout::createLayout();
    xpp::on(*CloseButton, &xpp::XbpPushButton::activate, [](Vault_wnd& w) { CloseToOwner(w); });
    xpp::on(*AddButton, &xpp::XbpPushButton::activate, &Vault_wnd::AddVault);
    xpp::on(*VeiwButton, &xpp::XbpPushButton::activate, &Vault_wnd::ViewVault);
    xpp::on(*NameButton, &xpp::XbpPushButton::activate, [](Vault_wnd& w) { w.SetOrder("NAME"); });
    xpp::on(*typebutton, &xpp::XbpPushButton::activate, [](Vault_wnd& w) { w.SetOrder("TYPE"); });
}

void Vault_wnd::create() {
    Valult_wnd_Layout::create();
    aCaptionObjs = GetCaptionObj(*this);
    Translate();
    show();

    // The browse is built after the layout exists, since VaultListBox is its parent and gives it
    // its size.
    AreaScope in(Vault);
    oVaultbrowse = std::make_shared<VeksBrowse>(VaultListBox, xpp::XbpPartRef{}, xpp::Point{0, 0},
                                                VaultListBox->currentSize());
    oVaultbrowse->cursorMode = xpp::XBPBRW_CURSOR_ROW;
    oVaultbrowse->DBArea = "Vault";
    oVaultbrowse->addColumn(FieldColumn(oVaultbrowse, "Code Name", Vault, "CODENAME", 20));
    oVaultbrowse->addColumn(FieldColumn(oVaultbrowse, "Code Type", Vault, "CODETYPE", 10));
    oVaultbrowse->addColumn(FieldColumn(oVaultbrowse, "Comment", Vault, "COMMENT", 100));
    xpp::on(*oVaultbrowse, &xpp::XbpBrowse::stableBlock, &Vault_wnd::InformDBList);
    xpp::on(*oVaultbrowse, &xpp::XbpBrowse::itemSelected, &Vault_wnd::ViewVault);
    oVaultbrowse->create();
    oVaultbrowse->RefreshAll();
    browseRegistration_ = ClientRegistration(oVaultbrowse);
    xpp::setAppFocus(oVaultbrowse);
}

void Vault_wnd::destroy() {
    // The registration goes first, so the area no longer lists the browse while the window is
    // being torn down.
    browseRegistration_.release();
    Valult_wnd_Layout::destroy();
}

void Vault_wnd::InformDBList() {
    // select gives 0 when no area has this alias; there is then no client list to walk.
    if (xpp::select(Vault) == 0) return;
    AreaScope in(Vault);
    const xpp::Value clients = xpp::dbClientList();
    for (const xpp::Value& c : *clients.arr()) {
        // The browse is skipped because its own settling triggered this call.
        if (oVaultbrowse && c.obj().get() == static_cast<xpp::Object*>(oVaultbrowse.get())) continue;
        // A client that is not a DbClient yields null from the cast and is passed over.
        if (auto* client = dynamic_cast<xpp::DbClient*>(c.obj().get()))
            client->notify(xpp::EVENT_DB_NOTIFY, xpp::NOTIFY_POSITIONED, {});
    }
}

void Vault_wnd::Notify(int nEvent, const xpp::Value& mp1, const xpp::Value& mp2) {
    if (DbArea.empty()) return;
    const bool code13 = mp1.isNumber() && int(mp1.num()) == xpp::NOTIFY_13;
    AreaScope in(DbArea);
    SuspendedNotifications quiet;
    // Code 13 bypasses the base handling only while Use_Notify is on; otherwise it goes there like
    // other codes. The list is reread in both cases.
    if (code13 && Use_Notify) {
        CurrentRec = xpp::recNo();
        setData();
    } else {
        Valult_wnd_Layout::Notify(nEvent, mp1, mp2);
    }
    if (oVaultbrowse) oVaultbrowse->RefreshAll();
}

void Vault_wnd::OpenEditor(bool blank) {
    if (HasOwned) return;
    auto ed = std::make_shared<VaultEd>(selfRef());
    ed->create();
    // AddRec must follow create, which loads the current record into the controls and would
    // otherwise overwrite the blank snippet.
    if (blank) ed->AddRec();
    // Held weakly, so this window does not keep a closed editor alive.
    editor_ = ed;
    HasOwned = true;
}

void Vault_wnd::AddVault() {
    OpenEditor(true);
}

void Vault_wnd::ViewVault() {
    OpenEditor(false);
}

void Vault_wnd::SetOrder(const std::string& tag) {
    {
        // The inner block ends the area selection before the list is reread.
        AreaScope in(DbArea);
        xpp::ordSetFocus(tag);
    }
    if (oVaultbrowse) oVaultbrowse->RefreshAll();
}

}  // namespace zy
