// The build results window: the build tool's console output in a read-only text area. Modeless, owned by the
// main window, centred on the desktop; bound to no table.
#pragma once

#include <memory>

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

class Results : public Results_Layout {
  public:
    using Results_Layout::Results_Layout;
    XBP_CLASS(Results, Results_Layout);

    // The layout's window, shown and given the focus.
    void create() override;
};

}  // namespace zy
