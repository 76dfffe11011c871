// MemoEdit_Layout: the memo window's frame and controls: the text area MLE filling the window above the
// buttons "~Ok" (named "Ok") and "~Undo" (named "Undo").
#pragma once

#include <memory>

#include "app/forms/window_spec.h"
#include "platform/gui/xbp_dialog.h"
#include "platform/gui/xbp_mle.h"
#include "platform/gui/xbp_push_button.h"

namespace zy {

class MemoEdit_Layout : public xpp::XbpDialog {
  public:
    // The title until its column names it; the size is the least the window takes.
    static constexpr WindowSpec kSpec{"Memo", {}, {218, 160}, WindowStyle::Floating};
    // The desktop as default parent, position {0, 0}, size raised to at least kSpec's, hidden.
    MemoEdit_Layout(xpp::XbpPartRef oParent = {}, xpp::XbpPartRef oOwner = {}, xpp::Point aPos = {},
                    xpp::Size aSize = {}, xpp::PresParams aPP = {}, bool lVisible = false);
    XBP_CLASS(MemoEdit_Layout, XbpDialog);

    // Creates the window, then its controls (createLayout).
    void create() override;

    std::shared_ptr<xpp::XbpMle> MLE;  // the text area (after create()): word wrap, Tab moves the focus

  protected:
    // MLE, then the two buttons.
    virtual void createLayout();

    std::shared_ptr<xpp::XbpPushButton> btnOk;
    std::shared_ptr<xpp::XbpPushButton> bntUndo;
};

}  // namespace zy
