// XbpWindow: the base of every object with a window of its own. Geometry, visibility, presentation
// parameters, focus and the callbacks common to all windows. Its Qt widget lives in the GUI thread; the
// methods here may be called from the owner thread and run their Qt work in the GUI thread, waiting for it.
//
// Subclasses (see platform/README.md, "Writing a control"): implement createWidget() (GUI thread), post user
// actions through poster(), dispatch their own events in handleEvent() and call the base for the rest.
#pragma once

#include <vector>

#include <memory>
#include <string>

#include "platform/gui/geometry.h"
#include "platform/gui/pres_params.h"
#include "platform/gui/xbp_part.h"

class QWidget;

namespace xpp {

class XbpWindow;
using XbpWindowRef = std::shared_ptr<XbpWindow>;

class XbpWindow : public XbpPartHandler {
  public:
    // A null parent is the desktop (a top-level window). The owner defaults to the parent.
    XbpWindow(XbpPartRef parent = {}, XbpPartRef owner = {}, Point pos = {}, Size size = {},
              PresParams pp = {}, bool visible = true);
    ~XbpWindow() override;

    std::string className() const override { return "XbpWindow"; }
    bool isDerivedFrom(std::string_view name) const override;

    // Configuration, read by create().
    Point pos;
    Size size;
    PresParams presParams;
    bool visible = true;
    bool tabStop = true;  // Tab and Shift+Tab stop here (controls that take the focus)
    bool clipSiblings = false;
    bool clipChildren = false;
    Value helpLink;  // any object, e.g. a help label; kept for the application

    void create() override;
    void destroy() override;

    // Geometry (see geometry.h). Return false before create().
    virtual bool setPos(Point p, bool repaint = true);
    virtual bool setSize(Size s, bool repaint = true);
    bool setPosAndSize(Point p, Size s, bool repaint = true);
    virtual Point currentPos() const;
    virtual Size currentSize() const;

    bool show();
    bool hide();
    virtual bool enable();
    virtual bool disable();
    bool toFront();
    bool isVisible() const;
    bool isEnabled() const;
    bool hasInputFocus() const;
    bool invalidateRect();

    bool setColorFG(int colorNumber);
    bool setColorBG(int colorNumber);
    bool setFontCompoundName(const std::string& name);
    std::string setFontCompoundName() const;
    // Mouse pointer shapes are the window system's: accepted and ignored.
    bool setPointer(const Value&, const Value& = {}, const Value& = {}) {
        return status() == XBP_STAT_CREATE;
    }

    // Writes what the window shows now to a PNG file. False when it has no window or the file cannot be
    // written.
    bool saveScreenshot(const std::string& pngPath) const;

    // Callback slots, run by the on... methods below with (mp1, mp2, self).
    Callback keyboard;                                        // mp1 = key code (keys.h)
    Callback setInputFocus;                                   // the control got the keyboard focus
    Callback killInputFocus;                                  // the control lost it
    Callback setDisplayFocus;                                 // the window became the active window
    Callback killDisplayFocus;                                // it stopped being the active window
    Callback resize;                                          // mp1 = old {w, h}, mp2 = new {w, h}
    Callback move;                                            // mp1 = old {x, y}, mp2 = new {x, y}
    Callback paint;                                           // the window was repainted
    Callback lbDown, lbUp, lbDblClick, rbDown, rbUp, motion;  // mp1 = {x, y}

    // Overridable handling; each default runs its slot. onKeyboard first moves the focus to the next (Tab) or
    // previous (Shift+Tab) control when the control has it, so a posted Tab moves the focus as a typed one; a
    // Tab the user typed into a control that leaves its keys to the window system has moved it already.
    virtual void onKeyboard(int nKey);
    virtual void onSetInputFocus();
    virtual void onKillInputFocus();
    virtual void onSetDisplayFocus();
    virtual void onKillDisplayFocus();
    virtual void onResize(Size oldSize, Size newSize);
    virtual void onMove(Point oldPos, Point newPos);
    virtual void onPaint();
    virtual void onMouse(int nEvent, Point p);

    void handleEvent(int nEvent, const Value& mp1, const Value& mp2) override;

    // Whether the control takes its keys in its owner thread (onKeyboard applies them) rather than in the
    // window system.
    bool keysInOwnerThread() const { return handlesKeysItself(); }
    // Owner thread, while the keyboard slot runs: whether the window system has acted on the key already (a
    // Tab typed on a button has moved the focus, an Enter or Space typed on it has pressed it).
    bool keyDoneByWindowSystem() const { return keyDoneByWindowSystem_; }
    // Keys typed into this control go, in the window system, to `to` from now on, as if typed there: first
    // `firstKeys`, then the keys queued for this control and not yet handled, then each key as it comes, in
    // the order typed, until nullptr: also after `to` has the input focus, since keys typed before the window
    // system moved the focus there may still arrive here. For a control that takes its keys in the window
    // system (a multi-line edit) that the program has given the focus, and the keys typed here for it.
    bool sendKeysTo(const XbpWindowRef& to, const std::vector<int>& firstKeys = {});
    // Keys typed into this control's window after one of `codes` was typed into this control wait until the
    // owner has handled that key, and are then typed into the control that has the focus there: the owner
    // changes what the window shows for such a key (the memo window's Alt+Down loads the next record's text),
    // and the keys typed after it are for what it shows then. For a control that takes its keys in the window
    // system; empty: none waits.
    bool holdKeysBehind(const std::vector<int>& codes);

    // The GUI-thread side, for subclasses and the GUI layer. Functions marked "GUI thread" may only be called
    // there.

    // GUI thread: the window's widget; nullptr before create() and after destroy().
    QWidget* widget() const;
    // GUI thread: the widget that holds the children's widgets (a dialog's client area, a group box).
    virtual QWidget* childContainer() const;

  protected:
    void releaseCallbacks() override {
        keyboard = setInputFocus = killInputFocus = setDisplayFocus = killDisplayFocus = nullptr;
        resize = move = paint = nullptr;
        lbDown = lbUp = lbDblClick = rbDown = rbUp = motion = nullptr;
        XbpPartHandler::releaseCallbacks();
    }
    struct NoParentTag {};
    // For the desktop only: a window without parent.
    explicit XbpWindow(NoParentTag);

    // GUI thread: builds the widget under `qtParent` (nullptr for a top-level window). Geometry, presentation
    // parameters and visibility are applied afterwards by create().
    virtual QWidget* createWidget(QWidget* qtParent) = 0;
    // True when the window handles its keys itself in the owner thread (the GUI thread then only forwards
    // them).
    virtual bool handlesKeysItself() const { return false; }
    // Owner thread: a key the control does not use goes on to its parent windows' onKeyboard, innermost
    // first, as the window system passes on a key that a control leaves (for controls that handle their keys
    // in the owner thread).
    void passKeyToParents(int nKey);
    // False for windows that the GUI layer places itself (menu bars, menus): create() then sets no position.
    virtual bool placedByParent() const { return true; }
    // False for controls that take Tab as input (an entry field of several lines that keeps its tabs).
    virtual bool tabMovesFocus() const { return true; }
    // True for windows whose parent is the desktop.
    bool isTopLevel() const;

    // A callable that queues an event for this object while it lives, without ever holding a reference to it
    // (so the GUI thread never drops the last one); safe to keep in Qt signal connections.
    struct Poster {
        std::weak_ptr<const Object> life;
        EventTarget* target = nullptr;
        int ownerThread = 0;
        void operator()(int nEvent, const Value& mp1 = {}, const Value& mp2 = {}) const {
            postToThread(ownerThread, nEvent, mp1, mp2, life, target);
        }
    };
    Poster poster() const { return Poster{weak_from_this(), const_cast<XbpWindow*>(this), ownerThread()}; }
    // Runs fn(widget) in the GUI thread when the widget exists; false otherwise.
    template <class F>
    bool withWidget(F&& fn) const;
    // withWidget with a result; `fallback` when there is no widget.
    template <class R, class F>
    R queryWidget(R fallback, F&& fn) const;

    // GUI thread: moves focus to the next (or previous) control that takes Tab in this window.
    static void focusNeighbour(QWidget* from, bool forward);

  private:
    friend class XbpEventBridge;
    struct QtSide;
    std::unique_ptr<QtSide> qt_;
    std::string font_;
    // Owner thread: while onKeyboard runs for a key the window system has acted on already.
    bool keyDoneByWindowSystem_ = false;
};

}  // namespace xpp

#include "platform/gui/gui_thread.h"

namespace xpp {

template <class F>
bool XbpWindow::withWidget(F&& fn) const {
    return guiCall([&]() -> bool {
        QWidget* w = widget();
        if (!w) return false;
        fn(w);
        return true;
    });
}

template <class R, class F>
R XbpWindow::queryWidget(R fallback, F&& fn) const {
    return guiCall([&]() -> R {
        QWidget* w = widget();
        return w ? fn(w) : fallback;
    });
}

}  // namespace xpp
