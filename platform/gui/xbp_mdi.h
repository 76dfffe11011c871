// Windows inside a main window's drawing area. XbpMdiArea fills its parent (a dialog's drawing area) and
// holds XbpMdiChild windows: each has a title bar with its icon, a close box, minimise and restore; one of
// them is active at a time. Activating a child runs its setDisplayFocus callback (and killDisplayFocus on
// the one it replaces).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/gui/xbp_iwindow.h"

namespace xpp {

class XbpMdiChild;
using XbpMdiChildRef = std::shared_ptr<XbpMdiChild>;

class XbpMdiArea : public XbpWindow {
  public:
    using XbpWindow::XbpWindow;
    std::string className() const override { return "XbpMdiArea"; }
    bool isDerivedFrom(std::string_view name) const override;

    // Arranges the children that are not minimised.
    bool cascade();
    bool tile();
    // The active child; nullptr when none.
    XbpMdiChildRef activeChild() const;
    // The children, the most recently activated first.
    std::vector<XbpMdiChildRef> activationOrder() const;

    QWidget* childContainer() const override;

  protected:
    QWidget* createWidget(QWidget* qtParent) override;
};

class XbpMdiChild : public XbpWindow {
  public:
    // REQUIRES: the parent is an XbpMdiArea. Position and size are the whole child window's in the area.
    using XbpWindow::XbpWindow;
    ~XbpMdiChild() override;
    std::string className() const override { return "XbpMdiChild"; }
    bool isDerivedFrom(std::string_view name) const override;

    // Configuration, read by create().
    std::string title;
    int icon = 0;  // resource number

    void create() override;
    void destroy() override;

    // The client area for the child's controls; nullptr before create().
    std::shared_ptr<XbpIWindow> drawingArea() const { return drawingArea_; }

    std::string getTitle() const;
    bool setTitle(const std::string& t);
    // Makes this the active child (brings it to the front).
    bool activate();
    bool isActive() const;
    // 1 minimised, 3 normal (2 maximised).
    bool setFrameState(int state);
    int getFrameState() const;

    Callback close;  // the close box; without a slot the child is destroyed
    virtual void onClose();
    void handleEvent(int nEvent, const Value& mp1, const Value& mp2) override;

    QWidget* childContainer() const override;

  protected:
    void releaseCallbacks() override {
        close = nullptr;
        XbpWindow::releaseCallbacks();
    }
    QWidget* createWidget(QWidget* qtParent) override;

  private:
    std::shared_ptr<XbpIWindow> drawingArea_;
};

}  // namespace xpp
