// Delete_WND_Layout: the erase-files window's controls, their places and captions. Every button does
// nothing until the behaviour class (Delete_WND) gives it its work.
#pragma once

#include <memory>

#include "app/forms/veks_dialog.h"
#include "platform/gui/xbp_list_box.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/gui/xbp_sle.h"
#include "platform/gui/xbp_static.h"

namespace zy {

class Delete_WND_Layout : public VeksDialog {
  public:
    // "8.Arial" is appended to aPP; titled "Delete_WND", listed in the task list, binds nothing.
    Delete_WND_Layout(xpp::XbpPartRef oParent = {}, xpp::XbpPartRef oOwner = {}, xpp::Point aPos = {368, 275},
                      xpp::Size aSize = {462, 331}, xpp::PresParams aPP = {}, bool lVisible = false);
    XBP_CLASS(Delete_WND_Layout, VeksDialog);

    std::shared_ptr<xpp::XbpStatic> Static1;
    std::shared_ptr<xpp::XbpSle> SourceDir;
    std::shared_ptr<xpp::XbpSle> FileFilter;
    std::shared_ptr<xpp::XbpListBox> ListBox1;
    std::shared_ptr<xpp::XbpListBox> ListBox2;
    std::shared_ptr<xpp::XbpStatic> Static2;
    std::shared_ptr<xpp::XbpPushButton> SourceFind;
    std::shared_ptr<xpp::XbpPushButton> CopyButton;
    std::shared_ptr<xpp::XbpPushButton> UnCopyButton;
    std::shared_ptr<xpp::XbpPushButton> StarDel;
    std::shared_ptr<xpp::XbpStatic> Static3;

  protected:
    void createLayout() override;
};

}  // namespace zy
