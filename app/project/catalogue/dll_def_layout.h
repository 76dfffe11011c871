// DLL_Def_Layout: the DLL window's controls: "Dll Name:" with Dllname and "Comment:" with Comment (bound to
// DLLNAME and COMMENT of the area whose alias is DLLS), the list headings "All Programs" and "Programs For
// DLL" over the lists AllProg and DllPrograms, ">" and "<" between them, "Delete" and "Save" at the bottom.
// The four buttons do nothing until the behaviour class wires them.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/forms/veks_dialog.h"
#include "platform/gui/xbp_list_box.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/gui/xbp_sle.h"
#include "platform/gui/xbp_static.h"

namespace zy {

class DLL_Def_Layout : public VeksDialog {
  public:
    static constexpr WindowSpec kSpec{"DLL_Def", {252, 256}, {427, 363}, WindowStyle::Tool};
    explicit DLL_Def_Layout(xpp::XbpPartRef owner = {}, std::optional<xpp::Point> pos = std::nullopt,
                            std::optional<xpp::Size> size = std::nullopt, xpp::PresParams pp = {})
        : VeksDialog(kSpec, std::move(owner), pos, size, std::move(pp)) {}
    XBP_CLASS(_DLL_Def, VeksDialog);

    // EdControls, made with addField: Dllname, Comment.
    std::shared_ptr<xpp::XbpStatic> Static1;
    std::shared_ptr<xpp::XbpSle> Dllname;
    std::shared_ptr<xpp::XbpStatic> Static2;
    std::shared_ptr<xpp::XbpSle> Comment;
    std::shared_ptr<xpp::XbpStatic> Static3, Static4;
    std::shared_ptr<xpp::XbpListBox> AllProg, DllPrograms;
    std::shared_ptr<xpp::XbpPushButton> ToDll, FromDll, SaveButton, DelButton;
    std::string DLLS = "DLLS";  // alias of the DLL table, read by the data links

  protected:
    // Creates the twelve controls in member order (also their tab order).
    void createLayout() override;
};

}  // namespace zy
