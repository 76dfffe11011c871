// ToolOpener: what the main window keeps of one kind of tool window, of which at most one is open. Opening
// while the window is open only brings it to the front with the focus. The window's Save and close box stay
// the window's own; the opener watches for the window's end, so that it learns when the window is gone and
// the main window gets the focus back.
#pragma once

#include <functional>
#include <memory>

#include "app/forms/veks_dialog.h"

namespace zy {

class ToolOpener {
  public:
    // IsOpen: from the start of an opening until the window's end (however it ends); while it is open its
    // window exists.
    bool IsOpen() const;
    // The window last made; it stays after the window was closed until the next opening replaces it.
    const std::shared_ptr<VeksDialog>& oDlg() const { return state_->oDlg; }

    struct Steps {
        // Makes the window object, with no parent and `main` as owner, and sets its title and members (what
        // the opener wants of the window's Save and close box); not created.
        std::function<std::shared_ptr<VeksDialog>(const xpp::XbpWindowRef& main)> make;
        // After create: gives the focus (the window or one of its controls); null: create gave it.
        std::function<void(VeksDialog& dlg)> focus;
    };
    // Opens the window, or focuses the open one. REQUIRES: the thread that owns `main`.
    void Open(const xpp::XbpWindowRef& main, const Steps& steps);

  private:
    struct State {
        bool IsOpen = false;
        std::shared_ptr<VeksDialog> oDlg;
        bool created = false;  // the window's create has returned
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace zy
