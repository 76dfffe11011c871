#include "app/getfields/xbp_get_controller.h"

#include <algorithm>

#include "app/getfields/xbp_get.h"
#include "platform/gui/app_focus.h"
#include "platform/gui/data_bound.h"
#include "platform/gui/keys.h"
#include "platform/gui/msg_box.h"
#include "platform/gui/xbp_combo_box.h"
#include "platform/gui/xbp_dialog.h"
#include "platform/gui/xbp_static.h"
#include "platform/gui/xbp_tab_page.h"
#include "platform/sys/events.h"
#include "platform/sys/set_key.h"
#include "platform/sys/tone.h"

namespace zy {

using xpp::Callback;
using xpp::Value;
using xpp::XbpPartHandler;
using xpp::XbpWindow;
using xpp::XbpWindowRef;

namespace {

// The slot of `kind` on `o`, nullptr when `o` has none.
Callback* slotOf(XbpPartHandler& o, XbpGetController::Kind kind) {
    auto* w = dynamic_cast<XbpWindow*>(&o);
    if (!w) return nullptr;
    switch (kind) {
        case XbpGetController::kClose:
            if (auto* d = dynamic_cast<xpp::XbpDialog*>(w)) return &d->close;
            return nullptr;
        case XbpGetController::kSetInputFocus:
            return &w->setInputFocus;
        case XbpGetController::kSetDisplayFocus:
            return &w->setDisplayFocus;
        case XbpGetController::kKillDisplayFocus:
            return &w->killDisplayFocus;
        case XbpGetController::kKeyboard:
            return &w->keyboard;
        case XbpGetController::kTabActivate:
            if (auto* t = dynamic_cast<xpp::XbpTabPage*>(w)) return &t->tabActivate;
            return nullptr;
    }
    return nullptr;
}

XbpWindowRef asWindow(const xpp::XbpPartRef& p) {
    return std::dynamic_pointer_cast<XbpWindow>(p);
}

bool isField(const XbpWindowRef& o) {
    return dynamic_cast<xpp::DataBound*>(o.get()) != nullptr;
}

// Controls that take part in moves by key. A dialog's drawing area and a tab page hold controls and are
// never stops themselves; nor is a static (a label, a group box, a frame), which never takes the keyboard,
// nor a combo box, whose entry part is its stop.
bool hasTabStop(const XbpWindowRef& o) {
    return !o->isDerivedFrom("XbpIWindow") && !o->isDerivedFrom("XbpTabPage") &&
           !dynamic_cast<xpp::XbpStatic*>(o.get()) && !dynamic_cast<xpp::XbpComboBox*>(o.get());
}

// A part of a combo box that is a stop: its entry part, which has the keyboard, while the combo box is in the
// tab order; never its list, which drops down from the entry part.
bool comboStop(const XbpWindowRef& o) {
    const auto combo = std::dynamic_pointer_cast<xpp::XbpComboBox>(o->setParent());
    if (!combo) return true;
    return combo->tabStop && o == std::static_pointer_cast<xpp::XbpWindow>(combo->sle());
}

}  // namespace

XbpGetController::XbpGetController(XbpWindowRef window) : oWindow(std::move(window)) {
    doPostValidate = true;
    setHome = false;
}

Callback XbpGetController::replacement(Kind kind) {
    std::weak_ptr<XbpGetController> weak = std::static_pointer_cast<XbpGetController>(shared_from_this());
    return [weak, kind](const Value& mp1, const Value& mp2, XbpPartHandler& o) {
        auto self = weak.lock();
        if (!self) return;
        switch (kind) {
            case kClose:
                self->close();
                break;
            case kSetInputFocus:
                self->setInputFocus();
                break;
            case kSetDisplayFocus:
                self->setDisplayFocus();
                break;
            case kKillDisplayFocus:
                self->killDisplayFocus();
                break;
            case kKeyboard:
                self->keyboard(mp1.isNumber() ? int(mp1.num()) : 0, asWindow(o.selfRef()));
                break;
            case kTabActivate:
                self->tabActivate(mp1, mp2, asWindow(o.selfRef()));
                break;
        }
    };
}

XbpGetController& XbpGetController::create(XbpWindowRef window) {
    aControls.clear();
    aGetList.clear();
    aCallback.clear();
    nCurrent = 1;
    if (window) oWindow = std::move(window);
    if (oWindow) collect(oWindow);
    return *this;
}

void XbpGetController::collect(const XbpWindowRef& o) {
    if (!o) return;
    const bool dialog = o->isDerivedFrom("XbpDialog");
    if (dialog) {
        saveCallBack(o, kClose, replacement(kClose));
        saveCallBack(o, kSetInputFocus, replacement(kSetInputFocus));
        saveCallBack(o, kKillDisplayFocus, replacement(kKillDisplayFocus));
        saveCallBack(o, kSetDisplayFocus, replacement(kSetDisplayFocus));
        if (auto* d = dynamic_cast<xpp::XbpDialog*>(o.get())) collect(asWindow(d->drawingArea()));
        return;
    }
    if (isField(o)) {
        addEditControl(o);
        if (comboStop(o)) addFocusControl(o);
    } else {
        if (o->isDerivedFrom("XbpTabPage"))
            saveCallBack(o, kTabActivate, replacement(kTabActivate));
        else if (hasTabStop(o))
            addFocusControl(o);
        for (const auto& child : o->childList()) collect(asWindow(child));
    }
    if (auto* field = dynamic_cast<XbpGet*>(o.get())) {
        field->controller = std::static_pointer_cast<XbpGetController>(shared_from_this());
        if (aGetList.empty() || aGetList.back() != o) aGetList.push_back(o);
    }
}

XbpGetController& XbpGetController::addEditControl(const XbpWindowRef& o) {
    if (std::find(aGetList.begin(), aGetList.end(), o) == aGetList.end()) {
        aGetList.push_back(o);
        o->tabStop = true;
    }
    return *this;
}

XbpGetController& XbpGetController::addFocusControl(const XbpWindowRef& o) {
    if (!o->tabStop) return *this;
    aControls.push_back(o);
    if (o->isDerivedFrom("XbpGet"))
        saveCallBack(o, kKeyboard, {});
    else
        saveCallBack(o, kKeyboard, replacement(kKeyboard));
    return *this;
}

void XbpGetController::saveCallBack(const XbpWindowRef& o, Kind kind, Callback bNew) {
    Callback* slot = slotOf(*o, kind);
    if (!slot) return;
    Saved record{kind, o, *slot};
    *slot = std::move(bNew);
    aCallback.push_back(std::move(record));
}

Callback XbpGetController::getCallback(const XbpWindowRef& o, Kind kind) const {
    for (const Saved& s : aCallback)
        if (s.control == o && s.kind == kind) return s.callback;
    return {};
}

void XbpGetController::restCallBack() {
    for (const Saved& s : aCallback)
        if (Callback* slot = slotOf(*s.control, s.kind)) *slot = s.callback;
}

XbpGetController& XbpGetController::destroy() {
    for (const auto& f : aGetList)
        if (auto* field = dynamic_cast<XbpGet*>(f.get())) field->controller.reset();
    restCallBack();
    aCallback.clear();
    aControls.clear();
    aGetList.clear();
    thisXbp.reset();
    lastXbp.reset();
    oWindow.reset();
    return *this;
}

XbpGetController& XbpGetController::setData() {
    for (const auto& f : aGetList)
        if (auto* b = dynamic_cast<xpp::DataBound*>(f.get()); b && b->dataLink.isBlock()) b->setData();
    return *this;
}

XbpGetController& XbpGetController::getData() {
    for (const auto& f : aGetList)
        if (auto* b = dynamic_cast<xpp::DataBound*>(f.get())) b->getData();
    return *this;
}

int XbpGetController::ringPos(const XbpPartHandler* o) const {
    for (size_t i = 0; i < aControls.size(); ++i)
        if (aControls[i].get() == o) return int(i) + 1;
    return 0;
}

bool XbpGetController::anyVisible() const {
    return std::any_of(aControls.begin(), aControls.end(),
                       [](const XbpWindowRef& c) { return c->isVisible(); });
}

void XbpGetController::callPrevious(Kind kind) {
    if (!oWindow) return;
    const XbpWindowRef window = oWindow;
    if (Callback previous = getCallback(window, kind)) previous(Value(), Value(), *window);
}

// --- keys and moves ---

bool XbpGetController::keyboard(int nKey, const XbpWindowRef& oXbp) {
    const Value handler = xpp::setKey(nKey);
    exitState_ = kNoMove;
    setHome = true;
    // A key belongs to the control it was typed into. The window system may have moved the keys there (a
    // Tab typed on a button, a click) before the ring heard of it: the ring takes that control as the
    // current one before it decides what the key does, so that Enter on a focused "Close" presses "Close".
    follow(oXbp);
    std::function<void()> block;
    const auto move = [this](XbpWindowRef (XbpGetController::*m)()) { return [this, m] { (this->*m)(); }; };
    if (handler.isBlock()) {
        block = [handler, nKey, this] { handler(Value(nKey), Value(), Value(thisXbp)); };
    } else if (nKey == xpp::KEY_ALT_F4) {
        if (oWindow) xpp::postAppEvent(xpp::EVENT_CLOSE, Value(), Value(), oWindow);
        return true;
    } else if ((nKey == xpp::KEY_TAB || nKey == xpp::KEY_SH_TAB) && oXbp &&
               (!oXbp->keysInOwnerThread() || xpp::setAppFocus() != oXbp)) {
        // The control passes the focus on by itself: the window system moves it from a button, a check box
        // or a text area (this key is told before the move, which may not have happened yet), an entry
        // part has moved it already. The ring follows the focus instead of moving it again, which would
        // undo a key typed meanwhile. The direction stays known, for a field passed over on the way.
        exitState_ = nKey == xpp::KEY_TAB ? kForwards : kBackwards;
        if (const XbpWindowRef now = keysHolder(); now && now != oXbp) follow(now);
        return true;
    } else if (nKey == xpp::KEY_TAB) {
        exitState_ = kForwards;
        block = move(&XbpGetController::down);
    } else if (nKey == xpp::KEY_SH_TAB) {
        exitState_ = kBackwards;
        block = move(&XbpGetController::up);
    } else if (thisXbp && !thisXbp->childList().empty()) {
        // A control with controls of its own handles the other keys itself.
    } else if (nKey == xpp::KEY_ENTER && thisXbp && thisXbp->isDerivedFrom("XbpPushButton")) {
        // Enter typed on the button has pressed it in the window system already.
        if (oXbp != thisXbp || !oXbp->keyDoneByWindowSystem())
            xpp::postAppEvent(xpp::EVENT_ACTIVATE, Value(), Value(), thisXbp);
        setHome = false;
    } else if (nKey == xpp::KEY_ENTER) {
        if (thisXbp) {  // without a current control Enter does nothing
            exitState_ = kForwards;
            block = move(&XbpGetController::down);
        }
    } else if (nKey == xpp::KEY_DOWN) {
        exitState_ = kForwards;
        block = move(&XbpGetController::down);
    } else if (nKey == xpp::KEY_UP) {
        exitState_ = kBackwards;
        block = move(&XbpGetController::up);
    } else if (nKey == xpp::KEY_CTRL_HOME) {
        exitState_ = kToFirst;
        block = move(&XbpGetController::first);
    } else if (nKey == xpp::KEY_CTRL_END) {
        exitState_ = kToLast;
        block = move(&XbpGetController::last);
    } else {
        setHome = false;
        if (Callback previous = getCallback(thisXbp, kKeyboard)) {
            block = [previous, nKey, this] {
                if (thisXbp) previous(Value(nKey), Value(), *thisXbp);
            };
        }
    }
    if (!block) return false;
    block();
    return true;
}

XbpWindowRef XbpGetController::keysHolder() const {
    XbpWindowRef now = xpp::setAppFocus();
    return now && ringPos(now.get()) != 0 ? now : nullptr;
}

void XbpGetController::follow(const XbpWindowRef& o) {
    const int p = o ? ringPos(o.get()) : 0;
    if (p == 0 || p == nCurrent) return;
    nCurrent = p;
    lastXbp = thisXbp;
    thisXbp = o;
}

XbpWindowRef XbpGetController::down() {
    if (!anyVisible()) return thisXbp;
    const int n = int(aControls.size());
    do {
        nCurrent = nCurrent + 1 > n ? 1 : nCurrent + 1;
    } while (!aControls[size_t(nCurrent - 1)]->isVisible());
    return activate();
}

XbpWindowRef XbpGetController::up() {
    if (!anyVisible()) return thisXbp;
    const int n = int(aControls.size());
    do {
        nCurrent = nCurrent - 1 < 1 ? n : nCurrent - 1;
    } while (!aControls[size_t(nCurrent - 1)]->isVisible());
    return activate();
}

XbpWindowRef XbpGetController::first() {
    if (!anyVisible()) return thisXbp;
    nCurrent = 1;
    if (!aControls[0]->isVisible()) return down();
    return activate();
}

XbpWindowRef XbpGetController::last() {
    if (!anyVisible()) return thisXbp;
    nCurrent = int(aControls.size());
    if (!aControls.back()->isVisible()) return up();
    return activate();
}

XbpWindowRef XbpGetController::activate() {
    if (!aControls.empty() && nCurrent >= 1 && nCurrent <= int(aControls.size())) {
        thisXbp = aControls[size_t(nCurrent - 1)];
        xpp::setAppFocus(thisXbp);
    }
    return thisXbp;
}

// --- WHEN and VALID ---

bool XbpGetController::preValidate(XbpGet& field) {
    return preValidate(field.self<XbpGet>());
}

bool XbpGetController::preValidate(XbpWindowRef o) {
    bool lValid = true;
    if (!o) o = thisXbp;
    if (o != lastXbp && exitState_ != kFocusHeld)
        if (auto* field = dynamic_cast<XbpGet*>(o.get())) lValid = field->preValidate();
    if (lValid) {
        // The control that holds the focus may take it back: sending the focus back to it would deliver
        // nothing (it has the focus already), so refusing it would leave it focused but not editing.
        if (exitState_ == kFocusHeld && o == lastXbp) exitState_ = kNoMove;
        if (exitState_ == kFocusHeld && lastXbp) {
            xpp::setAppFocus(lastXbp);
            lValid = false;
            clearEventLoop();
            exitState_ = kNoMove;
        } else {
            lastXbp = o;
            thisXbp = o;
            if (const int p = ringPos(o.get())) nCurrent = p;
        }
    } else {
        xpp::tone(500);
        setHome = true;
        if (exitState_ == kBackwards)
            up();
        else if (exitState_ == kForwards || !lastXbp)
            down();
        else
            xpp::setAppFocus(lastXbp);
        exitState_ = kPassedOver;
    }
    return lValid;
}

bool XbpGetController::postValidate(XbpWindowRef o) {
    bool lValid = true;
    if (!o) o = thisXbp;
    bool skip = !doPostValidate || !o || exitState_ == kPassedOver || exitState_ == kFocusHeld;
    if (!skip) {
        auto* dialog = dynamic_cast<xpp::XbpDialog*>(oWindow.get());
        if (dialog && dialog->getFrameState() == 1) {
            Value mp1, mp2;
            xpp::EventTargetRef target;
            skip = xpp::lastAppEvent(mp1, mp2, target) != xpp::EVENT_CLOSE;
        }
    }
    if (!skip) {
        if (auto* field = dynamic_cast<XbpGet*>(o.get())) {
            const bool keep = doPostValidate;
            doPostValidate = false;
            if (!field->postValidate()) {
                xpp::tone(1000);
                lValid = false;
                lastXbp = o;
                exitState_ = kFocusHeld;
                if (o == thisXbp) {
                    xpp::setAppFocus(o);
                } else {
                    thisXbp = o;
                    if (const int p = ringPos(o.get())) nCurrent = p;
                }
            }
            doPostValidate = keep;
        }
    }
    if (exitState_ == kNoMove) exitState_ = kValidated;
    return lValid;
}

// --- the window's callbacks ---

XbpGetController& XbpGetController::close() {
    const bool keep = doPostValidate;
    if (!thisXbp) thisXbp = lastXbp;
    doPostValidate = true;
    readExit = postValidate();
    doPostValidate = keep;
    if (*readExit) {
        callPrevious(kClose);
        destroy();
    } else {
        const XbpWindowRef window = oWindow;
        xpp::msgBox("Illegal data. Please correct before closing the window.");
        if (auto* dialog = dynamic_cast<xpp::XbpDialog*>(window.get());
            dialog && dialog->getFrameState() == 1)
            dialog->setFrameState(3);
        xpp::setAppFocus(window);
        xpp::setAppFocus(lastXbp);
    }
    return *this;
}

void XbpGetController::killDisplayFocus() {
    if (const XbpWindowRef now = keysHolder(); now && ringPos(now.get()) != nCurrent) {
        nCurrent = ringPos(now.get());
        thisXbp = now;
    }
    doPostValidate = false;
    lastXbp = thisXbp;
    thisXbp.reset();
    exitState_ = kFocusHeld;
    callPrevious(kKillDisplayFocus);
}

void XbpGetController::setDisplayFocus() {
    callPrevious(kSetDisplayFocus);
    // The window system gives an entered window's keys back to the control that had them last, and the thread
    // knows which control has them now. When that is a control of this window, the window has been entered
    // again: that control keeps the keys and is the current one, and the focus is no longer held for
    // lastXbp. A click or a focus given while the window was entered came after the ring last heard of the
    // focus; moving the keys back to lastXbp, or refusing the next entry field because the control that had
    // them is no entry field, would undo it.
    if (const XbpWindowRef now = xpp::setAppFocus(); now && inWindow(now)) {
        doPostValidate = true;
        if (exitState_ == kFocusHeld) exitState_ = kNoMove;
        if (const int p = ringPos(now.get())) {
            nCurrent = p;
            thisXbp = now;
            lastXbp = now;
        } else if (!thisXbp) {
            thisXbp = lastXbp;
        }
        return;
    }
    setInputFocus();
}

bool XbpGetController::inWindow(const XbpWindowRef& o) const {
    if (!oWindow || o == oWindow) return false;
    for (xpp::XbpPartRef p = o->setParent(); p; p = p->setParent())
        if (p == oWindow) return true;
    return false;
}

void XbpGetController::setInputFocus() {
    doPostValidate = true;
    if (lastXbp) {
        thisXbp = lastXbp;
        xpp::setAppFocus(lastXbp);
        return;
    }
    if (!thisXbp && nCurrent >= 1 && nCurrent <= int(aControls.size()))
        thisXbp = aControls[size_t(nCurrent - 1)];
    callPrevious(kSetInputFocus);
    if (thisXbp) xpp::setAppFocus(thisXbp);
}

void XbpGetController::tabActivate(const Value& mp1, const Value& mp2, const XbpWindowRef& oTab) {
    const Callback previous = getCallback(oTab, kTabActivate);
    if (exitState_ != kFocusHeld) {
        if (previous && oTab) previous(mp1, mp2, *oTab);
        return;
    }
    const XbpWindowRef current = thisXbp ? thisXbp : lastXbp;
    if (!current) return;  // nothing holds the focus: nothing to bring forward
    XbpWindowRef o = asWindow(current->setParent());
    while (o && !o->isDerivedFrom("XbpTabPage")) {
        XbpWindowRef parent = asWindow(o->setParent());
        o = parent;
        if (!parent || parent == oWindow || parent->isDerivedFrom("XbpIWindow")) break;
    }
    if (o) o->toFront();
}

// --- reading ---

XbpGetController& XbpGetController::clearEventLoop() {
    while (xpp::nextAppEvent() != 0) {
        Value mp1, mp2;
        xpp::EventTargetRef target;
        const int ev = xpp::appEvent(mp1, mp2, target);
        xpp::dispatchEvent(target, ev, mp1, mp2);
    }
    return *this;
}

XbpWindowRef XbpGetController::getActive(const XbpWindowRef& o) {
    XbpWindowRef result = thisXbp ? thisXbp : lastXbp ? lastXbp : xpp::setAppFocus();
    if (o && std::find(aGetList.begin(), aGetList.end(), o) != aGetList.end())
        if (const int p = ringPos(o.get())) nCurrent = p;
    return result;
}

XbpGetController& XbpGetController::read(int nPos, bool lModal) {
    const XbpWindowRef window = oWindow;
    if (!window) return *this;
    window->show();
    setData();
    const XbpWindowRef start =
        nPos >= 1 && nPos <= int(aGetList.size()) ? aGetList[size_t(nPos - 1)] : nullptr;
    const XbpWindowRef giveBack = getActive(start);
    if (lModal) {
        auto* dialog = dynamic_cast<xpp::XbpDialog*>(window.get());
        if (dialog) dialog->setModalState(xpp::DISP_APPMODAL);
        readExit = false;
        activate();
        while (!readExit.value_or(false)) {
            Value mp1, mp2;
            xpp::EventTargetRef target;
            const int ev = xpp::appEvent(mp1, mp2, target);
            xpp::dispatchEvent(target, ev, mp1, mp2);
        }
        if (dialog && dialog->status() == xpp::XBP_STAT_CREATE) dialog->setModalState(xpp::DISP_MODELESS);
        xpp::setAppFocus(giveBack);
    } else {
        activate();
    }
    return *this;
}

XbpGetController& XbpGetController::killRead() {
    if (oWindow)
        close();
    else
        readExit = true;
    return *this;
}

}  // namespace zy
