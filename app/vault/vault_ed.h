// VaultEd: the snippet editor. It shows the record the VAULT work area stands on and follows that area's
// moves as a client of it; "Save" writes the snippet back under one lock attempt (appending it first after
// AddRec), "Delete" deletes it; both, and the close box, give the focus to the owner (the vault browser) and
// end the editor. The owner is held weakly: an editor whose browser is gone still saves, deletes and closes.
#pragma once

#include "app/vault/vault_ed_layout.h"

namespace zy {

class VaultEd : public VaultEd_Layout {
  public:
    // The layout's window, bound to the area VAULT.
    explicit VaultEd(xpp::XbpPartRef owner = {}) : VaultEd_Layout(std::move(owner)) { DbArea = VAULT; }
    XBP_CLASS(VaultEd, VaultEd_Layout);

    // Registers with VAULT, loads the record the area stands on, shows the window with the focus in
    // Codename.
    void create() override;
    // Frees the owner's editor slot (HasOwned), then deregisters and destroys the window.
    void destroy() override;
    // Following the area to another record while a new snippet is pending drops the pending snippet, so a
    // later save writes the record shown instead of appending a copy of it.
    void Notify(int nEvent, const xpp::Value& mp1, const xpp::Value& mp2 = {}) override;

  protected:
    void createLayout() override;

  private:
    bool gone_ = false;
};

}  // namespace zy
