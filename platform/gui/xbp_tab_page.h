// XbpTabPage: a page that holds controls, with a tab showing its caption above them. Pages of one window
// usually lie on top of each other; a click on a page's tab runs its `tabActivate` slot, whose handler
// decides what happens (typically `toFront()` of that page). The page itself never switches.
// Place the page's controls with the page as parent; their positions count from the page's lower-left
// corner, and the tab takes the top kTabHeight pixels.
#pragma once

#include <string>

#include "platform/gui/xbp_class.h"
#include "platform/gui/xbp_window.h"

namespace xpp {

// The tab of a page was clicked (posted to the page).
inline constexpr int EVENT_TAB_ACTIVATE = 1048720;

class XbpTabPage : public XbpWindow {
  public:
    using XbpWindow::XbpWindow;
    XBP_CLASS(XbpTabPage, XbpWindow);

    static constexpr int kTabHeight = 24;

    std::string caption;  // the tab's text ("~" marks the selection letter); read by create()
    bool setCaption(const std::string& text);

    Callback tabActivate;  // the page's tab was clicked
    virtual void onTabActivate();
    void handleEvent(int nEvent, const Value& mp1, const Value& mp2) override;

    QWidget* childContainer() const override;

  protected:
    QWidget* createWidget(QWidget* qtParent) override;
    void releaseCallbacks() override {
        tabActivate = nullptr;
        XbpWindow::releaseCallbacks();
    }
};

}  // namespace xpp
