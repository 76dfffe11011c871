// XbpPushButton: a button with a text or picture caption. Clicking it, pressing Space or Enter on it, or
// posting EVENT_ACTIVATE to it runs onActivate() and so the `activate` slot. The Enter typed on it reaches
// its own `keyboard` slot (marked as done by the window system), not its window's.
#pragma once

#include "platform/gui/xbp_window.h"

namespace xpp {

class XbpPushButton : public XbpWindow {
  public:
    using XbpWindow::XbpWindow;
    std::string className() const override { return "XbpPushButton"; }
    bool isDerivedFrom(std::string_view name) const override;

    Value caption;  // text ("~Ok": the tilde marks the selection letter) or a picture's resource number

    bool setCaption(const Value& c);
    Value getCaption() const { return caption; }

    Callback activate;
    virtual void onActivate();
    void handleEvent(int nEvent, const Value& mp1, const Value& mp2) override;

  protected:
    void releaseCallbacks() override {
        activate = nullptr;
        XbpWindow::releaseCallbacks();
    }
    QWidget* createWidget(QWidget* qtParent) override;
};

}  // namespace xpp
