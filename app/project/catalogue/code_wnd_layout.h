// Code_Wnd_Layout: the program window's controls, bound to the fields of the area whose alias is CODE: the
// start and last dates, the file name with "Ismain", the programmer, the description and the include lines,
// then "Save", which does nothing until the behaviour class wires it.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/forms/veks_dialog.h"
#include "platform/gui/xbp_check_box.h"
#include "platform/gui/xbp_mle.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/gui/xbp_sle.h"
#include "platform/gui/xbp_static.h"

namespace zy {

class Code_Wnd_Layout : public VeksDialog {
  public:
    static constexpr WindowSpec kSpec{"Code_Wnd", {325, 294}, {324, 351}, WindowStyle::Tool};
    explicit Code_Wnd_Layout(xpp::XbpPartRef owner = {}, std::optional<xpp::Point> pos = std::nullopt,
                             std::optional<xpp::Size> size = std::nullopt, xpp::PresParams pp = {})
        : VeksDialog(kSpec, std::move(owner), pos, size, std::move(pp)) {}
    XBP_CLASS(_Code_Wnd, VeksDialog);

    // EdControls, made with addField: Startdate, Lastdate, Filename, Ismain, Programmer, Desc, Includes.
    std::shared_ptr<xpp::XbpStatic> Static1, Static2, Static3, Static4, Static5, Static6;
    std::shared_ptr<xpp::XbpSle> Startdate, Lastdate, Filename;
    std::shared_ptr<xpp::XbpCheckBox> Ismain;
    std::shared_ptr<xpp::XbpSle> Programmer, Desc;
    std::shared_ptr<xpp::XbpMle> Includes;
    std::shared_ptr<xpp::XbpPushButton> SaveButton;
    std::string CODE = "CODE";  // alias of the program table, read by the data links

  protected:
    // Creates the fourteen controls in member order; the tab stops follow it.
    void createLayout() override;
};

}  // namespace zy
