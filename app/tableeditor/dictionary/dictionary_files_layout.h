// "File Details": the window's controls, the structure browse bound to the Structure rows in view.
#pragma once

#include <memory>
#include <string>

#include "app/forms/modal_dialog.h"
#include "platform/gui/xbp_browse.h"
#include "platform/gui/xbp_list_box.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/gui/xbp_static.h"

namespace zy::dict {

class DictFiles_Layout : public ModalDialog {
  public:
    static constexpr WindowSpec kSpec{"File Details", {}, {725, 446}, WindowStyle::ModalUnlisted};
    // `directory`: the dictionary's folder, shown on the line at the foot.
    explicit DictFiles_Layout(std::string directory) : ModalDialog(kSpec), directory_(std::move(directory)) {}

  protected:
    void createLayout() override;
    std::shared_ptr<xpp::XbpStatic> Group;
    std::shared_ptr<xpp::XbpListBox> Files;
    std::shared_ptr<xpp::XbpPushButton> ScanButton;
    std::shared_ptr<xpp::XbpPushButton> FileInsertButton;
    std::shared_ptr<xpp::XbpPushButton> FileDeleteButton;
    std::shared_ptr<xpp::XbpBrowse> Structure;
    std::shared_ptr<xpp::XbpPushButton> FieldInsertButton;
    std::shared_ptr<xpp::XbpPushButton> FieldDeleteButton;
    std::shared_ptr<xpp::XbpListBox> Indexes;
    std::shared_ptr<xpp::XbpPushButton> IndexInsertButton;
    std::shared_ptr<xpp::XbpPushButton> IndexDeleteButton;
    std::shared_ptr<xpp::XbpPushButton> IndexEditButton;
    std::shared_ptr<xpp::XbpStatic> DirectoryLine;
    std::shared_ptr<xpp::XbpPushButton> CloseButton;

  private:
    std::string directory_;
};

}  // namespace zy::dict
