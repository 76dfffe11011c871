// Version_Wnd_Layout: the compiler version window's controls: "Version Name:" with Vername and "Version
// Directory:" with Verdir (bound to VERNAME and VERDIR of the area whose alias is VER), the instruction text
// Intruct below them and "Save" at the bottom. "Save" does nothing until the behaviour class wires it.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/forms/veks_dialog.h"
#include "platform/gui/xbp_mle.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/gui/xbp_sle.h"
#include "platform/gui/xbp_static.h"

namespace zy {

class Version_Wnd_Layout : public VeksDialog {
  public:
    static constexpr WindowSpec kSpec{"Version_Wnd", {246, 362}, {443, 232}, WindowStyle::ToolToOwner};
    explicit Version_Wnd_Layout(xpp::XbpPartRef owner = {}, std::optional<xpp::Point> pos = std::nullopt,
                                std::optional<xpp::Size> size = std::nullopt, xpp::PresParams pp = {})
        : VeksDialog(kSpec, std::move(owner), pos, size, std::move(pp)) {}
    XBP_CLASS(_Version_Wnd, VeksDialog);

    // EdControls, made with addField: Vername, Verdir.
    std::shared_ptr<xpp::XbpStatic> Static1;
    std::shared_ptr<xpp::XbpSle> Vername;
    std::shared_ptr<xpp::XbpStatic> Static2;
    std::shared_ptr<xpp::XbpSle> Verdir;
    std::shared_ptr<xpp::XbpPushButton> Save_Button;
    std::shared_ptr<xpp::XbpMle> Intruct;
    std::string VER = "VER";  // alias of the version table, read by the data links

  protected:
    // Creates the six controls in member order (also their tab order).
    void createLayout() override;
};

}  // namespace zy
