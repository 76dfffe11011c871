/*
 * Runs the snippet editor from creation to close. Both buttons act on the record first and only
 * then hand the focus back, and destroy clears the owner's HasOwned, without which
 * Vault_wnd::OpenEditor would refuse to open another editor.
 */
#include "app/vault/vault_ed.h"

#include "app/common/focus_owner.h"
#include "app/forms/caption_collection.h"
#include "app/vault/vault_wnd.h"
#include "platform/dbe/db_client.h"
#include "platform/gui/app_focus.h"
#include "platform/gui/typed_callback.h"

namespace zy {

void VaultEd::createLayout() {
    VaultEd_Layout::createLayout();
    xpp::on(*DelButton, &xpp::XbpPushButton::activate, [](VaultEd& w) {
        w.DelRec();
        CloseToOwner(w);
    });
    xpp::on(*SaveButton, &xpp::XbpPushButton::activate, [](VaultEd& w) {
        w.getData();
        CloseToOwner(w);
    });
}

void VaultEd::create() {
    Use_Notify = true;
    VaultEd_Layout::create();
    aCaptionObjs = GetCaptionObj(*this);
    Translate();
    setData();
    show();
    xpp::setAppFocus(Codename);
}

void VaultEd::Notify(int nEvent, const xpp::Value& mp1, const xpp::Value& mp2) {
    const int code = mp1.isNumber() ? int(mp1.num()) : 0;
    // PendingSave is cleared before the base class handles the event, so that handling already
    // sees no new snippet pending. A non-numeric mp1 counts as code 0.
    if (Use_Notify && PendingSave && code >= xpp::NOTIFY_RECORD_SAVED && code <= xpp::NOTIFY_TABLE_CHANGED &&
        code != xpp::NOTIFY_BEFORE_MOVE)
        PendingSave = false;
    VaultEd_Layout::Notify(nEvent, mp1, mp2);
}

void VaultEd::destroy() {
    // The flag makes a repeated call return at once.
    if (gone_) return;
    gone_ = true;
    if (auto owner = std::dynamic_pointer_cast<Vault_wnd>(setOwner())) owner->HasOwned = false;
    VaultEd_Layout::destroy();
}

}  // namespace zy
