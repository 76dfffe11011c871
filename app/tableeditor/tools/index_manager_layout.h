// "Table Index Options": the index manager's controls, the index file list with "Open Index File", the order
// list, the details of the marked order and the rebuild's bar, then "New", "Destroy" or "Close", "Reindex",
// "Select" and "Exit", which do nothing until the behaviour class wires them.
#pragma once

#include <memory>

#include "app/common/progress_bar.h"
#include "app/forms/modal_dialog.h"
#include "platform/gui/xbp_combo_box.h"
#include "platform/gui/xbp_list_box.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/gui/xbp_static.h"

namespace zy::tools {

// The manager's controls. They are its own, so that the creation dialog and the rebuild it runs reach this
// window's lists and buttons only, whatever other editor has a manager open.
class IndexManager_Layout : public ModalDialog {
  public:
    static constexpr WindowSpec kSpec{"Table Index Options", {}, {474, 453}, WindowStyle::ModalUnlisted};
    // `cdx`: the second button destroys a tag ("Destroy") instead of closing the index files ("Close").
    explicit IndexManager_Layout(bool cdx) : ModalDialog(kSpec), cdx_(cdx) {}

    std::shared_ptr<xpp::XbpStatic> oFileGroup;
    std::shared_ptr<xpp::XbpComboBox> oFileList;   // index files of the table's folder
    std::shared_ptr<xpp::XbpPushButton> oPBIndex;  // "Open Index File"
    std::shared_ptr<xpp::XbpStatic> oOrderGroup;
    std::shared_ptr<xpp::XbpListBox> oOrdList;       // "<Natural Order>", then one row per order
    std::shared_ptr<xpp::XbpListBox> oTagInfo;       // details of the marked order
    std::shared_ptr<ProgressBar> oReindex;           // the rebuild's bar
    std::shared_ptr<xpp::XbpPushButton> oPBNew;      // "New"
    std::shared_ptr<xpp::XbpPushButton> oPBClose;    // "Destroy" (CDX engines) or "Close"
    std::shared_ptr<xpp::XbpPushButton> oPBReIndex;  // "Reindex"
    std::shared_ptr<xpp::XbpPushButton> oPBSelect;   // "Select"
    std::shared_ptr<xpp::XbpPushButton> oPBExit;     // "Exit"

  protected:
    void createLayout() override;
    const bool cdx_;
};

}  // namespace zy::tools
