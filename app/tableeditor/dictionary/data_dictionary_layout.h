// "Data Dictionaries": the main window's controls, the list of dictionary IDs and the marked one's header
// lines, then "New", "Edit", "Delete", "Apply" and "Close", which do nothing until the behaviour class wires
// them.
#pragma once

#include <memory>

#include "app/forms/modal_dialog.h"
#include "platform/gui/xbp_list_box.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/gui/xbp_static.h"

namespace zy::dict {

class DataDictionary_Layout : public ModalDialog {
  public:
    static constexpr WindowSpec kSpec{"Data Dictionaries", {}, {548, 272}, WindowStyle::ModalUnlisted};
    DataDictionary_Layout() : ModalDialog(kSpec) {}

  protected:
    void createLayout() override;
    std::shared_ptr<xpp::XbpStatic> Group;
    std::shared_ptr<xpp::XbpListBox> Dictionaries;  // the dictionary IDs
    std::shared_ptr<xpp::XbpListBox> Details;       // the marked one's header lines
    std::shared_ptr<xpp::XbpPushButton> NewButton;
    std::shared_ptr<xpp::XbpPushButton> EditButton;
    std::shared_ptr<xpp::XbpPushButton> DeleteButton;
    std::shared_ptr<xpp::XbpPushButton> ApplyButton;
    std::shared_ptr<xpp::XbpPushButton> CloseButton;
};

}  // namespace zy::dict
