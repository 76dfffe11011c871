// Settings_Layout: the tool settings window's controls, bound to the fields of the area whose alias is
// SETTINGS: two columns of a label, an entry field and, for program paths, a "..." button; the default
// include lines under their heading; "Save". The buttons do nothing until the behaviour class wires them.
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

class Settings_Layout : public VeksDialog {
  public:
    static constexpr WindowSpec kSpec{"Settings", {38, 241}, {628, 354}, WindowStyle::Tool};
    explicit Settings_Layout(xpp::XbpPartRef owner = {}, std::optional<xpp::Point> pos = std::nullopt,
                             std::optional<xpp::Size> size = std::nullopt, xpp::PresParams pp = {})
        : VeksDialog(kSpec, std::move(owner), pos, size, std::move(pp)) {}
    XBP_CLASS(_Settings, VeksDialog);

    // EdControls, made with addField: the fifteen entry fields in tab order, then Def_includ.
    std::shared_ptr<xpp::XbpStatic> Static1, Static2, Static3, Static4, Static5, Static6, Static7, Static8,
        Static9, staticObjDir, Static10, Static11, Static12, Static13, Static14, Static15;
    std::shared_ptr<xpp::XbpPushButton> CompilerFind, LinkerFind, OBJDirFind, EditorFind, FormFind,
        RescompFind, ProfilerFind, DBUFind, HelpFind, GraphFind, Other1Find, Other2Find;
    std::shared_ptr<xpp::XbpSle> Programmer, Compiler, Def_cflags, Linker, Def_lflags, sleObjDir, Editor,
        Formdesign, Rescomp, Profiler, Dbuprog, Helpprog, Graphprog, Other1, Other2;
    std::shared_ptr<xpp::XbpMle> Def_includ;
    std::shared_ptr<xpp::XbpPushButton> SaveButton;
    std::string SETTINGS = "SETTINGS";  // alias of the settings table, read by the data links

  protected:
    // Creates the labels, the "..." buttons (no tab stops), the entry fields, Def_includ and "Save", in
    // member order.
    void createLayout() override;
};

}  // namespace zy
