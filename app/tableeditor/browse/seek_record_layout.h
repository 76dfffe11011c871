// The "Seek Record" dialog's layout: the text to seek in its group, "Seek" and "Close".
#pragma once

#include <memory>

#include "app/forms/modal_dialog.h"
#include "app/forms/window_spec.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/gui/xbp_sle.h"
#include "platform/gui/xbp_static.h"

namespace zy {

class SeekRecord_Layout : public ModalDialog {
  public:
    static constexpr WindowSpec kSpec{"Seek Record", {}, {419, 143}, WindowStyle::Modal};
    SeekRecord_Layout() : ModalDialog(kSpec) {}

  protected:
    void createLayout() override;
    std::shared_ptr<xpp::XbpStatic> Group;
    std::shared_ptr<xpp::XbpSle> SeekText;
    std::shared_ptr<xpp::XbpPushButton> SeekButton;
    std::shared_ptr<xpp::XbpPushButton> CloseButton;
};

}  // namespace zy
