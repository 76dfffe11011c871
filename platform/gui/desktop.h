// The desktop: the parent of every top-level window. Program-wide by nature.
#pragma once

#include "platform/gui/xbp_window.h"

namespace xpp {

class XbpDesktop : public XbpWindow {
  public:
    struct Tag {};
    explicit XbpDesktop(Tag);
    std::string className() const override { return "XbpDesktop"; }
    // The desktop has no window of its own; its size is the screen's (settable for tests).
    void create() override {}
    void destroy() override {}
    Size currentSize() const override;
    Point currentPos() const override { return {0, 0}; }

  protected:
    QWidget* createWidget(QWidget*) override { return nullptr; }
};

// APPDESKTOP(): the desktop object. Its currentSize() is the screen size, 1024 x 768 under the offscreen
// platform.
XbpWindowRef appDesktop();
Size desktopSize();
// Sets the size that top-level geometry is measured in (tests). A size of {0, 0} goes back to the screen's.
void setDesktopSize(Size s);

}  // namespace xpp
