// XbpDialog: a window with a frame, a title bar, an optional menu bar and a drawing area for its controls.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/gui/xbp_iwindow.h"

namespace xpp {

class XbpMenuBar;

enum DialogBorder : int {
    DLG_BORDER_NONE = 1,           // no frame, no title bar
    DLG_BORDER_SIZING = 2,         // the user can resize
    DLG_BORDER_THIN = 3,           // fixed
    DLG_BORDER_DIALOG = 4,         // fixed dialog frame
    DLG_BORDER_SIZING_MAIN = 6,    // main window: the user can resize (the default)
    DLG_BORDER_FIXED_DIALOG = 10,  // fixed dialog frame
    DLG_BORDER_FIXED = 11,         // fixed frame
};

enum ModalState : int { DISP_MODELESS = 1, DISP_APPMODAL = 2 };
enum FrameState : int { FRAMESTATE_MINIMIZED = 1, FRAMESTATE_MAXIMIZED = 2, FRAMESTATE_NORMALIZED = 3 };

class XbpDialog : public XbpWindow {
  public:
    // Position and size are those of the whole window, frame and title bar included.
    using XbpWindow::XbpWindow;
    ~XbpDialog() override;
    std::string className() const override { return "XbpDialog"; }
    bool isDerivedFrom(std::string_view name) const override;

    // Configuration, read by create().
    std::string title;
    int icon = 0;  // resource number of the icon (pictures.h)
    int border = DLG_BORDER_SIZING_MAIN;
    bool titleBar = true;
    bool sysMenu = true;  // close box
    bool minButton = true;
    bool maxButton = true;
    bool taskList = true;  // listed in the window system's task list (kept; the window system decides)
    bool moveWithOwner = false;
    bool alwaysOnTop = false;
    Size minSize;  // smallest size the user can give a sizable window; {0,0}: none

    void create() override;
    void destroy() override;
    // The dialog ends after the event its owner handles now: the keys queued for its controls were typed
    // after what ended it, and go to the control of `heir`'s window that gets the keyboard next, in their
    // order (destroy() hands on those that come later); with no heir they are dropped. Owner thread.
    void handOnKeys(const XbpWindowRef& heir);

    // The drawing area holding the controls; nullptr before create().
    std::shared_ptr<XbpIWindow> drawingArea() const { return drawingArea_; }
    // The menu bar, made on first call (after create()).
    std::shared_ptr<XbpMenuBar> menuBar();
    // The menu bar when the dialog has one; nullptr otherwise (none is made).
    std::shared_ptr<XbpMenuBar> queryMenuBar() const { return menuBar_; }

    std::string getTitle() const;
    bool setTitle(const std::string& t);
    bool setSize(Size s, bool repaint = true);
    bool setAlwaysOnTop(bool onTop);

    // DISP_APPMODAL: the other windows of the owner thread take no user input until DISP_MODELESS or
    // destroy(). Windows of other threads are not affected.
    bool setModalState(int state);
    int getModalState() const { return modalState_; }
    bool setFrameState(int state);
    int getFrameState() const;

    Callback
        close;  // the close box was used (or EVENT_CLOSE arrived); without a slot the dialog is destroyed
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
    void releaseModal();
    QWidget* ownerWindow() const;
    QWidget* ownerWidget() const;

    std::shared_ptr<XbpIWindow> drawingArea_;
    std::shared_ptr<XbpMenuBar> menuBar_;
    int modalState_ = DISP_MODELESS;
    std::vector<std::weak_ptr<XbpWindow>> blocked_;
    bool handingOn_ = false;             // handOnKeys was called: the dialog ends
    std::weak_ptr<XbpWindow> keysHeir_;  // whose window the keys typed after its end go to
};

}  // namespace xpp
