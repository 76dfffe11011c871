// SelectDirectory_Layout: the modal "Select Directory" picker's tree Folders, opening down to the start
// folder, "Ok" and "Cancel".
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "app/filetools/dir_selector.h"
#include "app/forms/modal_dialog.h"
#include "app/forms/window_spec.h"
#include "platform/gui/xbp_push_button.h"

namespace zy {

class SelectDirectory_Layout : public ModalDialog {
  public:
    static constexpr WindowSpec kSpec{"Select Directory", {}, {247, 403}, WindowStyle::ModalUnlisted};
    // The tree opens down to `start`.
    explicit SelectDirectory_Layout(std::string start) : ModalDialog(kSpec), start_(std::move(start)) {}

  protected:
    void createLayout() override;
    std::shared_ptr<DirSelector> Folders;
    std::shared_ptr<xpp::XbpPushButton> OkButton;
    std::shared_ptr<xpp::XbpPushButton> CancelButton;

  private:
    std::string start_;
};

}  // namespace zy
