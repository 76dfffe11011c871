// XbpMainDialog_Layout: the table editor's main window's arrangement: menu bar, a toolbar strip along the
// top, a status bar with the info line and a size grip along the bottom, and between them the area that holds
// the table windows.
#pragma once

#include <memory>

#include "app/forms/window_spec.h"
#include "platform/gui/xbp_class.h"
#include "platform/gui/xbp_dialog.h"
#include "platform/gui/xbp_mdi.h"
#include "platform/gui/xbp_static.h"

namespace zy {

class XbpMainDialog_Layout : public xpp::XbpDialog {
  public:
    // Listed, sizable, with minimise and maximise buttons; its maker gives its place and size.
    static constexpr WindowSpec kSpec{"Visual Kestrix++ - V2.07", {}, {}, WindowStyle::Listed};
    XbpMainDialog_Layout(xpp::XbpPartRef oParent = {}, xpp::XbpPartRef oOwner = {}, xpp::Point aPos = {},
                         xpp::Size aSize = {}, xpp::PresParams aPP = {}, bool lVisible = true);
    XBP_CLASS(_XbpMainDialog, xpp::XbpDialog);

    std::shared_ptr<xpp::XbpStatic> oToolBarLine;  // 2-pixel recessed strip along the toolbar's top
    std::shared_ptr<xpp::XbpStatic> oToolBar;      // raised box, 39 high: the toolbar buttons' parent
    std::shared_ptr<xpp::XbpStatic> oStatusBar;    // recessed box, 20 high, along the bottom
    std::shared_ptr<xpp::XbpStatic> oInfoLine;     // the info line, inside the status bar
    std::shared_ptr<xpp::XbpStatic> oResizeIcon;   // the size grip at the status bar's right end

    // The area between toolbar and status bar whose children are the table windows; null before create().
    std::shared_ptr<xpp::XbpMdiArea> tableArea() const { return tableArea_; }

    // Creates the window hidden and its elements (createLayout); shows it when it was to be visible.
    void create() override;

  protected:
    static constexpr int kSizeGripGlyph = 112;  // "p" of the symbol face: the size grip

    // Makes the elements on the client area, the table area first.
    virtual void createLayout();

    std::shared_ptr<xpp::XbpMdiArea> tableArea_;
};

}  // namespace zy
