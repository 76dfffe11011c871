// XbpMainDialog: the table editor's main window: menu bar, a toolbar strip along the top, a status bar with
// the info line and a size grip along the bottom, and between them the area that holds the table windows.
#pragma once

#include <memory>

#include "app/forms/window_spec.h"
#include "platform/gui/xbp_class.h"
#include "platform/gui/xbp_dialog.h"
#include "platform/gui/xbp_mdi.h"
#include "platform/gui/xbp_static.h"

namespace zy {

class XbpMainDialog : public xpp::XbpDialog {
  public:
    // Listed, sizable, with minimise and maximise buttons; its maker gives its place and size.
    static constexpr WindowSpec kSpec{"Visual Kestrix++ - V2.07", {}, {}, WindowStyle::Listed};
    XbpMainDialog(xpp::XbpPartRef oParent = {}, xpp::XbpPartRef oOwner = {}, xpp::Point aPos = {},
                  xpp::Size aSize = {}, xpp::PresParams aPP = {}, bool lVisible = true);
    XBP_CLASS(XbpMainDialog, xpp::XbpDialog);

    std::shared_ptr<xpp::XbpStatic> oToolBarLine;  // 2-pixel recessed strip along the toolbar's top
    std::shared_ptr<xpp::XbpStatic> oToolBar;      // raised box, 39 high: the toolbar buttons' parent
    std::shared_ptr<xpp::XbpStatic> oStatusBar;    // recessed box, 20 high, along the bottom
    std::shared_ptr<xpp::XbpStatic> oInfoLine;     // the info line, inside the status bar
    std::shared_ptr<xpp::XbpStatic> oResizeIcon;   // the size grip at the status bar's right end

    // The area between toolbar and status bar whose children are the table windows; null before create().
    std::shared_ptr<xpp::XbpMdiArea> tableArea() const { return tableArea_; }

    // Creates the window hidden and its elements (createLayout); shows it when it was to be visible.
    void create() override;
    // Lays the elements out again for the new client size; the earliest table window still open takes the
    // table area's new size.
    void Resize(xpp::Size aOldSize, xpp::Size aNewSize);
    // The editor became the active window: its active table window shows the table as it is now.
    void onSetDisplayFocus() override;

  protected:
    // Makes the elements on the client area, the table area first, and has them follow its size.
    virtual void createLayout();

  private:
    void LayOut(int toolBarOffset);
    // After the table area changed to newArea: the earliest table window fills it, every other one in normal
    // state is moved (and cut when larger) so that its whole frame lies inside it.
    void FitTableWindows(xpp::Size newArea);

    std::shared_ptr<xpp::XbpMdiArea> tableArea_;
};

}  // namespace zy
