// Results_Layout: the build results window ("Results") and its read-only text area Mle.
#pragma once

#include <memory>
#include <utility>

#include "app/forms/veks_dialog.h"
#include "platform/gui/xbp_mle.h"

namespace zy {

class Results_Layout : public VeksDialog {
  public:
    static constexpr WindowSpec kSpec{"Results", {313, 227}, {327, 379}, WindowStyle::ToolToOwner};
    explicit Results_Layout(xpp::XbpPartRef owner = {}) : VeksDialog(kSpec, std::move(owner)) {}
    XBP_CLASS(_Results, VeksDialog);

    std::shared_ptr<xpp::XbpMle> Mle;  // the output, not editable

  protected:
    void createLayout() override;
};

}  // namespace zy
