// SelectProject_Layout: the project picker's window ("SelectProject") and its list box ListP, which fills the
// window but for a margin.
#pragma once

#include <memory>
#include <optional>
#include <utility>

#include "app/forms/veks_dialog.h"
#include "platform/gui/xbp_list_box.h"

namespace zy {

class SelectProject_Layout : public VeksDialog {
  public:
    static constexpr WindowSpec kSpec{"SelectProject", {325, 257}, {342, 391}, WindowStyle::Tool};
    explicit SelectProject_Layout(xpp::XbpPartRef owner = {}, std::optional<xpp::Point> pos = std::nullopt,
                                  std::optional<xpp::Size> size = std::nullopt, xpp::PresParams pp = {})
        : VeksDialog(kSpec, std::move(owner), pos, size, std::move(pp)) {}
    XBP_CLASS(_SelectProject, VeksDialog);

    std::shared_ptr<xpp::XbpListBox> ListP;

  protected:
    // ListP, 16 pixels in from every edge of the drawing area, in the tab order.
    void createLayout() override;
};

}  // namespace zy
