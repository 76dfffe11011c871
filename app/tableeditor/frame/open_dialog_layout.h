// The layout of the dialog titled with the file's name: the engine's drop-down list, "Shared", "Exclusive"
// and "Read Only", "Open" and "Cancel".
#pragma once

#include <memory>
#include <string>

#include "app/forms/modal_dialog.h"
#include "app/forms/window_spec.h"
#include "app/tableeditor/frame/open_dialog.h"
#include "platform/gui/xbp_check_box.h"
#include "platform/gui/xbp_combo_box.h"
#include "platform/gui/xbp_push_button.h"

namespace zy {

class OpenDialog_Layout : public ModalDialog {
  public:
    static constexpr WindowSpec kSpec{"", {}, {300, 203}, WindowStyle::ModalUnlisted};
    // Titled `cFileName`, as wide as the name and never narrower than kSpec; the mode buttons start as
    // `start` has them.
    OpenDialog_Layout(const std::string& cFileName, const OpenChoice& start);

  protected:
    void createLayout() override;
    std::shared_ptr<xpp::XbpComboBox> Engine;
    std::shared_ptr<xpp::XbpRadioButton> Shared;
    std::shared_ptr<xpp::XbpRadioButton> Exclusive;
    std::shared_ptr<xpp::XbpRadioButton> ReadOnly;
    std::shared_ptr<xpp::XbpPushButton> OpenButton;
    std::shared_ptr<xpp::XbpPushButton> CancelButton;

  private:
    OpenChoice start_;
};

}  // namespace zy
