// Vault_wnd: the vault browser. It lists the snippets of the VAULT work area in a browse ordered by the tag
// NAME or TYPE, opens one snippet editor at a time ("View", "Add", a selected row) and tells the area's
// other clients (the open editor) on which record the list has settled each time the list is stable.
#pragma once

#include <memory>
#include <string>

#include "app/forms/veks_browse.h"
#include "app/vault/vault_wnd_layout.h"

namespace zy {

class VaultEd;

class Vault_wnd : public Valult_wnd_Layout {
  public:
    // The layout's window, bound to the area VAULT. The close box and "Close" give the focus to the owner and
    // destroy the window.
    explicit Vault_wnd(xpp::XbpPartRef owner = {}) : Valult_wnd_Layout(std::move(owner)) { DbArea = Vault; }
    XBP_CLASS(Vault_wnd, Valult_wnd_Layout);

    std::string Vault = "VAULT";               // alias of the vault table
    std::shared_ptr<VeksBrowse> oVaultbrowse;  // the list, a client of VAULT while the window lives
    bool HasOwned = false;                     // a snippet editor opened here exists

    // The window, shown, then the browse over VAULT (registered with the area) with the focus.
    // REQUIRES: the calling thread has the area VAULT open.
    void create() override;
    // Deregisters the browse from VAULT (when that area is still open), then destroys the window.
    void destroy() override;

    // Open the snippet editor on the browsed record (AddVault: blank, for a new snippet), unless one is open.
    void AddVault();
    void ViewVault();
    // Sends NOTIFY_POSITIONED to every client of VAULT other than the browse.
    void InformDBList();
    // The window's own client callback (nothing registers the window itself): the framework's handling,
    // with code 13 also taking the area's record and reloading, then the list reread.
    void Notify(int nEvent, const xpp::Value& mp1, const xpp::Value& mp2 = {}) override;
    // Makes the tag `tag` the controlling order of VAULT and rereads the list.
    void SetOrder(const std::string& tag);

    // The editor opened last, while it lives (for looking at it).
    std::shared_ptr<VaultEd> Editor() const { return editor_.lock(); }

  protected:
    void createLayout() override;

  private:
    void OpenEditor(bool blank);

    std::weak_ptr<VaultEd> editor_;
    ClientRegistration browseRegistration_;  // the browse's, with VAULT
};

}  // namespace zy
