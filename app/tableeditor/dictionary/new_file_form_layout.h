// "Add New File": the form's controls, the file name's entry field in "New File", bound to the name being
// entered, then "Save" and "Cancel", which do nothing until the behaviour class wires them.
#pragma once

#include <memory>
#include <string>

#include "app/forms/modal_dialog.h"
#include "app/getfields/xbp_get.h"
#include "app/tableeditor/dictionary/dictionary_tables.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/gui/xbp_static.h"
#include "platform/value/value.h"

namespace zy::dict {

// The name being entered, bound to the entry field. Shared with the field: its focus-loss event may come
// after the form has gone.
struct NewFileValues {
    // As wide as FILE_NAME: the field's buffer follows it, so the field takes at most that many characters.
    xpp::Value cFileName = xpp::Value(std::string(kFileNameWidth, ' '));
};
using NewFileValuesRef = std::shared_ptr<NewFileValues>;

class NewFile_Layout : public ModalDialog {
  public:
    static constexpr WindowSpec kSpec{"Add New File", {}, {476, 146}, WindowStyle::ModalUnlisted};
    NewFile_Layout() : ModalDialog(kSpec) {}

  protected:
    void createLayout() override;
    // The name being entered, bound to the entry field.
    NewFileValuesRef values = std::make_shared<NewFileValues>();
    std::shared_ptr<xpp::XbpStatic> Group;
    std::shared_ptr<XbpGet> Filename;
    std::shared_ptr<xpp::XbpPushButton> SaveButton;
    std::shared_ptr<xpp::XbpPushButton> CancelButton;
};

}  // namespace zy::dict
