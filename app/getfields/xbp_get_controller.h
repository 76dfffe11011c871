// XbpGetController: makes one window a form of fields. create() walks the window once and keeps the field
// list (data-bound controls and controls that take a controller) and the focus ring (controls whose tabStop
// is true); it puts itself in front of the window's close, setInputFocus, setDisplayFocus and
// killDisplayFocus slots, the keyboard slots of the focus ring (an XbpGet's slot is emptied instead: the
// field hands its keys over itself) and the tabActivate slots of tab pages, keeping what was there to call it
// on and to put it back in destroy(). Then it runs the focus order by key, the WHEN check of a field about
// to take the focus, the VALID check of the current field when the window is to be closed, and a read loop.
//
// Make it with std::make_shared and keep it (e.g. as a member of the window's class) while the window lives:
// the chained slots and the fields hold it weakly. It works in the thread that owns the window.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/getfields/field_controller.h"
#include "platform/gui/xbp_window.h"

namespace zy {

class XbpGetController : public xpp::Object, public FieldController {
  public:
    // init: keeps the window; doPostValidate true, setHome false.
    explicit XbpGetController(xpp::XbpWindowRef oWindow = {});
    std::string className() const override { return "XbpGetController"; }

    // Exit states: how the focus was last moved.
    enum ExitState : int {
        kNoMove = 0,
        kBackwards = 1,
        kForwards = 2,
        kToFirst = 3,
        kToLast = 4,
        kValidated = 6,
        kPassedOver = 8,
        kFocusHeld = 10
    };
    // The callback kinds the controller chains.
    enum Kind : int {
        kClose = 1,
        kSetInputFocus,
        kSetDisplayFocus,
        kKillDisplayFocus,
        kKeyboard,
        kTabActivate
    };

    // Walks the window (this one, or the one given to the constructor) and chains the callbacks. Once.
    XbpGetController& create(xpp::XbpWindowRef oWindow = {});
    // Unbinds the fields and puts every saved callback back. The window is not destroyed.
    XbpGetController& destroy();

    XbpGetController& addEditControl(const xpp::XbpWindowRef& oXbp);
    XbpGetController& addFocusControl(const xpp::XbpWindowRef& oXbp);

    // Every field with a data link loads from it; every field stores through it.
    XbpGetController& setData();
    XbpGetController& getData();
    std::vector<xpp::XbpWindowRef> getList() const { return aGetList; }

    // Replacement callbacks (what the chained slots call).
    XbpGetController& close();
    void setInputFocus();
    void setDisplayFocus();
    void killDisplayFocus();
    bool keyboard(int nKey, const xpp::XbpWindowRef& oXbp);
    void tabActivate(const xpp::Value& mp1, const xpp::Value& mp2, const xpp::XbpWindowRef& oTab);

    // What the entry field asks.
    bool preValidate(XbpGet& field) override;
    bool keyboard(int nKey) override { return keyboard(nKey, nullptr); }

    bool preValidate(xpp::XbpWindowRef oXbp);
    bool postValidate(xpp::XbpWindowRef oXbp = {});

    // Focus moves through the ring (hidden controls are passed over); each answers the control focused.
    xpp::XbpWindowRef first();
    xpp::XbpWindowRef last();
    xpp::XbpWindowRef up();
    xpp::XbpWindowRef down();

    // Handles the events queued now in this thread (waits for none).
    XbpGetController& clearEventLoop();
    // The control to give the focus back to later; makes oXbp, when it is a field, the start of the ring.
    xpp::XbpWindowRef getActive(const xpp::XbpWindowRef& oXbp = {});
    // Shows the window, loads the fields and focuses field nPos; lModal runs the events until the window
    // closes with valid data (or killRead), the window application-modal meanwhile.
    XbpGetController& read(int nPos = 1, bool lModal = true);
    XbpGetController& killRead();

    bool doPostValidate = true;
    std::optional<int> exitState() const { return exitState_; }

    // For inspection: the focus ring, the current and the last control.
    const std::vector<xpp::XbpWindowRef>& focusRing() const { return aControls; }
    xpp::XbpWindowRef current() const { return thisXbp; }
    xpp::XbpWindowRef lastControl() const { return lastXbp; }

  protected:
    void collect(const xpp::XbpWindowRef& oXbp);
    void saveCallBack(const xpp::XbpWindowRef& oXbp, Kind kind, xpp::Callback bNew);
    xpp::Callback getCallback(const xpp::XbpWindowRef& oXbp, Kind kind) const;
    void restCallBack();
    xpp::XbpWindowRef activate();

  private:
    struct Saved {
        Kind kind;
        xpp::XbpWindowRef control;
        xpp::Callback callback;
    };
    xpp::Callback replacement(Kind kind);
    int ringPos(const xpp::XbpPartHandler* o) const;  // 1-based, 0 when not in the ring
    // Whether `o` is a control inside the controller's window (not the window itself).
    bool inWindow(const xpp::XbpWindowRef& o) const;
    bool anyVisible() const;
    // The control of the ring that has the keys now, as the thread's focus record says; nullptr when the
    // keys are elsewhere. The ring keeps no tracking of its own beside the record: where it needs the
    // control that has the keys, it reads it here.
    xpp::XbpWindowRef keysHolder() const;
    // `o`, when it is in the ring at another place than the current one, becomes the current control (the
    // one it displaces the last).
    void follow(const xpp::XbpWindowRef& o);
    // Runs the window's previous callback of `kind` with (NIL, NIL, window) when there is one.
    void callPrevious(Kind kind);

    std::vector<xpp::XbpWindowRef> aControls;
    std::vector<xpp::XbpWindowRef> aGetList;
    std::vector<Saved> aCallback;
    int nCurrent = 1;
    xpp::XbpWindowRef oWindow;
    xpp::XbpWindowRef thisXbp;
    xpp::XbpWindowRef lastXbp;
    std::optional<bool> readExit;
    std::optional<int> exitState_;
};

}  // namespace zy
