// Error_log_Layout: the error-log viewer's window: a read-only text area and the buttons "XppError" and
// "XppFatal" to its right, one above the other. Bound to no table.
#pragma once

#include <memory>

#include "app/forms/veks_dialog.h"
#include "platform/gui/xbp_mle.h"
#include "platform/gui/xbp_push_button.h"

namespace zy {

class Error_log_Layout : public VeksDialog {
  public:
    static constexpr WindowSpec kSpec{"Error_log", {227, 257}, {600, 400}, WindowStyle::Tool};
    explicit Error_log_Layout(xpp::XbpPartRef owner = {}) : VeksDialog(kSpec, std::move(owner)) {}
    XBP_CLASS(_Error_log, VeksDialog);

    std::shared_ptr<xpp::XbpMle> ErrDisplay;  // the log's text, not editable
    std::shared_ptr<xpp::XbpPushButton> XPPERROR;
    std::shared_ptr<xpp::XbpPushButton> XppFatal;

  protected:
    // Creates ErrDisplay, XPPERROR and XppFatal in this order; the buttons do nothing yet.
    void createLayout() override;
};

}  // namespace zy
