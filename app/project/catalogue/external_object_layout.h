// External_Object_Layout: the external object window's controls: "Object FIle Path:" with Objname and "..."
// (SelectObj) in the top row, "Comment:" with Comment below (bound to OBJNAME and COMMENT of the area whose
// alias is XOBJ), "Save" and "Delete" at the bottom. The comment field is made last, so it comes last in
// the tab order. The three buttons do nothing until wired.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/forms/veks_dialog.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/gui/xbp_sle.h"
#include "platform/gui/xbp_static.h"

namespace zy {

class External_Object_Layout : public VeksDialog {
  public:
    static constexpr WindowSpec kSpec{"External_Object", {232, 467}, {355, 149}, WindowStyle::Tool};
    explicit External_Object_Layout(xpp::XbpPartRef owner = {}, std::optional<xpp::Point> pos = std::nullopt,
                                    std::optional<xpp::Size> size = std::nullopt, xpp::PresParams pp = {})
        : VeksDialog(kSpec, std::move(owner), pos, size, std::move(pp)) {}
    XBP_CLASS(_External_Object, VeksDialog);

    // EdControls, made with addField: Objname, Comment.
    std::shared_ptr<xpp::XbpStatic> Static1;
    std::shared_ptr<xpp::XbpSle> Objname;
    std::shared_ptr<xpp::XbpStatic> Static2;
    std::shared_ptr<xpp::XbpPushButton> SelectObj, SaveButton, DeleteButton;
    std::shared_ptr<xpp::XbpSle> Comment;
    std::string XOBJ = "XOBJ";  // alias of the object table, read by the data links

  protected:
    // Creates the seven controls in member order (also their tab order; "..." takes no tab stop).
    void createLayout() override;
};

}  // namespace zy
