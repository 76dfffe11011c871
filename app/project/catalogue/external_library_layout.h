// External_Library_Layout: the external library window's controls: "Library Path" with Dllname and "..."
// (SelectLib) in the top row, "Comment:" with Comment below (bound to DLLNAME and COMMENT of the area whose
// alias is XLIB), "Delete" and "Save" at the bottom. The three buttons do nothing until wired.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/forms/veks_dialog.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/gui/xbp_sle.h"
#include "platform/gui/xbp_static.h"

namespace zy {

class External_Library_Layout : public VeksDialog {
  public:
    static constexpr WindowSpec kSpec{"External_Library", {249, 411}, {453, 190}, WindowStyle::Tool};
    explicit External_Library_Layout(xpp::XbpPartRef owner = {}, std::optional<xpp::Point> pos = std::nullopt,
                                     std::optional<xpp::Size> size = std::nullopt, xpp::PresParams pp = {})
        : VeksDialog(kSpec, std::move(owner), pos, size, std::move(pp)) {}
    XBP_CLASS(_External_Library, VeksDialog);

    // EdControls, made with addField: Dllname, Comment.
    std::shared_ptr<xpp::XbpStatic> Static1;
    std::shared_ptr<xpp::XbpSle> Dllname;
    std::shared_ptr<xpp::XbpStatic> Static2;
    std::shared_ptr<xpp::XbpSle> Comment;
    std::shared_ptr<xpp::XbpPushButton> SelectLib, SaveButton, DeleteButton;
    std::string XLIB = "XLIB";  // alias of the library table, read by the data links

  protected:
    // Creates the seven controls in member order (also their tab order; "..." takes no tab stop).
    void createLayout() override;
};

}  // namespace zy
