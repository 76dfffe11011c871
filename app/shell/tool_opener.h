// ToolOpener: what the main window keeps of one kind of tool window, of which at most one is open. Opening
// while the window is open only brings it to the front with the focus; the window's close request is
// taken over, so that the opener learns when it is gone and the main window gets the focus back.
#pragma once

#include <functional>
#include <memory>

#include "app/forms/veks_dialog.h"

namespace zy {

class ToolOpener {
  public:
    // IsOpen: from the start of an opening until the window is closed through the action Open installed or
    // destroyed by the window itself (a Save that ends it); while it is open its window exists.
    bool IsOpen() const;
    // The window last made; it stays after the window was closed until the next opening replaces it.
    const std::shared_ptr<VeksDialog>& oDlg() const { return state_->oDlg; }

    // The action that ends the window as the opener does: the opener counts as closed, the main window
    // gets the focus, the window is destroyed.
    using CloseAction = std::function<void()>;
    struct Steps {
        // Makes the window object, with no parent and `main` as owner (not created).
        std::function<std::shared_ptr<VeksDialog>(const xpp::XbpWindowRef& main)> make;
        // Before create: title and members; may hand `close` to further controls (a Close button).
        std::function<void(VeksDialog& dlg, const CloseAction& close)> prepare;
        // After create: gives the focus (the window or one of its controls).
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
