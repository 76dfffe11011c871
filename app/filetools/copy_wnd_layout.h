// Copy_WND_Layout: the copy-files window's controls, their places and captions. Every button does nothing
// until the behaviour class (Copy_WND) gives it its work.
#pragma once

#include <memory>

#include "app/forms/veks_dialog.h"
#include "platform/gui/xbp_list_box.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/gui/xbp_sle.h"
#include "platform/gui/xbp_static.h"

namespace zy {

class Copy_WND_Layout : public VeksDialog {
  public:
    // "8.Arial" is appended to aPP; titled "Copy_WND", listed in the task list, binds nothing.
    Copy_WND_Layout(xpp::XbpPartRef oParent = {}, xpp::XbpPartRef oOwner = {}, xpp::Point aPos = {392, 275},
                    xpp::Size aSize = {473, 334}, xpp::PresParams aPP = {}, bool lVisible = false);
    XBP_CLASS(Copy_WND_Layout, VeksDialog);

    std::shared_ptr<xpp::XbpStatic> Static1;
    std::shared_ptr<xpp::XbpSle> SourceDir;
    std::shared_ptr<xpp::XbpSle> Filefilter;
    std::shared_ptr<xpp::XbpListBox> ListBox1;
    std::shared_ptr<xpp::XbpSle> DestinationDir;
    std::shared_ptr<xpp::XbpListBox> ListBox2;
    std::shared_ptr<xpp::XbpStatic> Static2;
    std::shared_ptr<xpp::XbpPushButton> SourceFind;
    std::shared_ptr<xpp::XbpPushButton> DestinationFind;
    std::shared_ptr<xpp::XbpPushButton> CopyButton;
    std::shared_ptr<xpp::XbpPushButton> UnCopyButton;
    std::shared_ptr<xpp::XbpPushButton> StarCopy;
    std::shared_ptr<xpp::XbpStatic> Static3;

  protected:
    void createLayout() override;
};

}  // namespace zy
