// Project_Wnd_Layout: the project window's controls, bound to the fields of the area whose alias is PROJECT:
// name, description, start date and programmer, the linker with its "..." button and flags, the compiler
// flags, the six build-option boxes, the work directory with "...", the engine combo box DBELIST, the object
// directory with "...", the default include lines and "Save". The buttons do nothing until the behaviour
// class wires them; the combo box's entry part is bound by the behaviour class.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/forms/veks_dialog.h"
#include "platform/gui/xbp_check_box.h"
#include "platform/gui/xbp_combo_box.h"
#include "platform/gui/xbp_mle.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/gui/xbp_sle.h"
#include "platform/gui/xbp_static.h"

namespace zy {

class Project_Wnd_Layout : public VeksDialog {
  public:
    static constexpr WindowSpec kSpec{"Project_Wnd", {245, 130}, {412, 500}, WindowStyle::ToolToOwner};
    explicit Project_Wnd_Layout(xpp::XbpPartRef owner = {}, std::optional<xpp::Point> pos = std::nullopt,
                                std::optional<xpp::Size> size = std::nullopt, xpp::PresParams pp = {})
        : VeksDialog(kSpec, std::move(owner), pos, size, std::move(pp)) {}
    XBP_CLASS(_Project_Wnd, VeksDialog);

    // EdControls, made with addField: Name ... Impprgflag, Workdir, Def_includ, Obj_dir (the behaviour class
    // binds DBELIST's entry part with bindField).
    std::shared_ptr<xpp::XbpStatic> Static1, Static2, Static3, Static4, Static5, Static6, Static7, Static9;
    std::shared_ptr<xpp::XbpPushButton> LinkerFind, WorkdirFind;
    std::shared_ptr<xpp::XbpSle> Name, Desc, Startdate, Programmer, Linker, Linkflags, Compflags;
    std::shared_ptr<xpp::XbpCheckBox> Makegui, Usetools1, Usetools2, Usetoolsb, Usetoolsn;
    std::shared_ptr<xpp::XbpStatic> Static8, Static10;
    std::shared_ptr<xpp::XbpCheckBox> Impprgflag;
    std::shared_ptr<xpp::XbpSle> Workdir;
    std::shared_ptr<xpp::XbpComboBox> DBELIST;
    std::shared_ptr<xpp::XbpMle> Def_includ;
    std::shared_ptr<xpp::XbpSle> Obj_dir;
    std::shared_ptr<xpp::XbpPushButton> SaveButton;
    std::shared_ptr<xpp::XbpStatic> Static11;
    std::shared_ptr<xpp::XbpPushButton> ObjDirFind;
    std::string PROJECT = "PROJECT";  // alias of the project table, read by the data links

  protected:
    // Creates the controls in member order; the entry fields, check boxes, DBELIST, Def_includ and "Save"
    // are the tab stops. Compflags takes the field's 50 characters.
    void createLayout() override;
};

}  // namespace zy
