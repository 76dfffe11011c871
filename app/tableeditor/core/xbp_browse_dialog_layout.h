// XbpBrowseDialog_Layout: the table window's arrangement: a child window of the editor's table area with a
// status line along the bottom of its drawing area (a recessed bar holding the status text and a size grip).
// The table's browse, made by the code that opens the table, lies in the drawing area above the status bar.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/forms/window_spec.h"
#include "platform/gui/xbp_class.h"
#include "platform/gui/xbp_mdi.h"
#include "platform/gui/xbp_static.h"

namespace zy {

class XbpBrowseDialog_Layout : public xpp::XbpMdiChild {
  public:
    // A child window of the editor's table area; its title (the table's file name) and its size (a share of
    // the table area) are known only when the table opens.
    static constexpr WindowSpec kSpec{"", {}, {}, WindowStyle::MdiChild};
    // Made hidden at `aPos` in `oParent`, titled `title`, `aSize` in size (else kSpec's).
    XbpBrowseDialog_Layout(xpp::XbpPartRef oParent, xpp::XbpPartRef oOwner, xpp::Point aPos,
                           std::string title, std::optional<xpp::Size> aSize = std::nullopt);
    XBP_CLASS(_XbpBrowseDialog, xpp::XbpMdiChild);

    std::shared_ptr<xpp::XbpStatic> oStatusBar;   // recessed box, 20 high, along the bottom
    std::shared_ptr<xpp::XbpStatic> oInfoLine;    // the status-line text
    std::shared_ptr<xpp::XbpStatic> oResizeIcon;  // the size grip

  protected:
    static constexpr int kStatusHeight = 20;  // the status bar's height

    // Makes the status line's controls along the bottom of the drawing area.
    virtual void createLayout();
};

}  // namespace zy
