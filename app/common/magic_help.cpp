/*
 * Polls the watched thread's last event and turns it into showing or hiding a single tip window.
 * The loop in execute compares the event's control and position with the remembered ones, then
 * calls showTip, which has DisplayToolTip create the window and PaintTheTip size and fill it. The
 * remembered controls, position and times belong to the tooltip thread, while the tip pointer and
 * its shown flag are also read by shownTip and so change under the mutex.
 */
#include "app/common/magic_help.h"

#include "app/common/app_clock.h"
#include "app/common/magic_help_label.h"
#include "platform/gui/desktop.h"
#include "platform/gui/gra_pres_space.h"
#include "platform/sys/error.h"
#include "platform/sys/events.h"
#include "platform/sys/thread_id.h"

namespace zy {

using xpp::Value;
using xpp::XbpWindowRef;

namespace {

constexpr double kRepeatWithin = 0.5;  // seconds: the next button's tip shows at once when one just went

// Seconds on a clock that never jumps (no midnight, no clock setting).
double now() {
    return appClock()->now();
}

XbpWindowRef parentOf(const XbpWindowRef& w) {
    return w ? std::dynamic_pointer_cast<xpp::XbpWindow>(w->setParent()) : nullptr;
}

double coord(const Value& pos, size_t i) {
    if (!pos.isArray() || pos.arr()->size() <= i || !(*pos.arr())[i].isNumber()) return 0;
    return (*pos.arr())[i].num();
}

// A NIL position equals nothing, so a pointer with no remembered position never counts as resting.
bool samePos(const Value& a, const Value& b) {
    return a.isArray() && b.isArray() && coord(a, 0) == coord(b, 0) && coord(a, 1) == coord(b, 1);
}

Value copyPos(const Value& pos) {
    return Value::array({coord(pos, 0), coord(pos, 1)});
}

// The tooltip thread takes no events: what the GUI posts for its tip window is dropped.
void dropOwnEvents() {
    while (xpp::nextAppEvent() != xpp::EVENT_NONE) {
        Value mp1, mp2;
        xpp::EventTargetRef target;
        xpp::appEvent(mp1, mp2, target, 1);
    }
}

}  // namespace

// Position {5, 7} in a button at {10, 20} inside a window at {100, 200} gives {115, 227}. The walk
// stops before the desktop, whose own position is not added.
Value CalcAbsolutePosition(const Value& aPos, const XbpWindowRef& oXbp) {
    double x = coord(aPos, 0), y = coord(aPos, 1);
    const XbpWindowRef desktop = xpp::appDesktop();
    for (XbpWindowRef w = oXbp; w && w != desktop; w = parentOf(w)) {
        const xpp::Point p = w->currentPos();
        x += p.x;
        y += p.y;
    }
    return Value::array({x, y});
}

// Has to run on the thread to be watched: inside execute(), threadId() would name the tooltip
// thread itself.
MagicHelp::MagicHelp() : producerID(xpp::threadId()), flags_(editorFlags()) {
    nTipSensitivity = 1;
}

void MagicHelp::atStart() {
    {
        std::lock_guard lock(tipMutex_);
        lTipIsShown_ = false;
    }
    oLastMotionXBP = nullptr;
    aLastMotionPos = Value{};
}

void MagicHelp::execute() {
    double lastMove = 0;  // when the last movement was taken into account
    while (flags_ && flags_->Ok2loop.load()) {
        // The pause comes first so that no `continue` below can turn this into a busy loop.
        appClock()->pause(10);
        dropOwnEvents();
        Value mp1, mp2;
        xpp::EventTargetRef target;
        // With nothing new happening the same event is read again, so an unchanged motion event is
        // how a resting pointer appears here.
        const int nEvent = xpp::lastAppEvent(mp1, mp2, target, producerID);
        XbpWindowRef oXbp = std::dynamic_pointer_cast<xpp::XbpWindow>(target);
        if (!oXbp) continue;  // no control: nothing to do, as for code 1048626
        if (oXbp->isDerivedFrom("XbpIWindow"))
            if (auto parent = parentOf(oXbp)) oXbp = parent;
        if (oBlockedXBP && oXbp == oBlockedXBP) continue;

        if (nEvent == xpp::EVENT_MOUSE_MOTION) {
            oBlockedXBP = nullptr;
            if (oLastMotionXBP && oLastMotionXBP == oXbp) {
                if (samePos(mp1, aLastMotionPos)) {
                    // With a sensitivity of 1 and the last movement at 20.0, the tip comes on the
                    // first pass after 21.0. Later passes call showTip again, which returns at
                    // once while a tip is up.
                    if (now() - lastMove > nTipSensitivity) showTip();
                } else {
                    // Movement inside the same control restarts the rest time but leaves a shown
                    // tip standing.
                    aLastMotionPos = copyPos(mp1);
                    lastMove = now();
                }
            } else if (oLastTipXBP && parentOf(oXbp) == parentOf(oLastTipXBP) && oXbp != oLastTipXBP) {
                // hideTip has to come before the time test, since it stamps nLastTipTime when a
                // tip is up. Going straight from a shown tip to a sibling gives a gap near 0 and
                // the next tip at once; a gap of 0.8 exceeds the limit and needs the full rest.
                hideTip();
                oLastMotionXBP = oXbp;
                aLastMotionPos = copyPos(mp1);
                lastMove = now();
                if (nLastTipTime > 0 && lastMove - nLastTipTime <= kRepeatWithin) showTip();
            } else {
                oLastMotionXBP = oXbp;
                aLastMotionPos = copyPos(mp1);
                lastMove = now();
                hideTip();
            }
        } else if (nEvent != xpp::EVENT_IGNORED_1048626) {
            // Blocking the control keeps further motion inside it from bringing back a tip that a
            // click or key has just ended.
            if (oXbp == oLastTipXBP) oBlockedXBP = oXbp;
            oLastMotionXBP = nullptr;
            hideTip();
        }
    }
    hideTip();
}

void MagicHelp::showTip() {
    try {
        if (!oLastMotionXBP || !oLastMotionXBP->helpLink.as<MagicHelpLabel>()) return;
        if (lTipIsShown_) return;
        DisplayToolTip(oLastMotionXBP);
        oTip_->show();
        {
            // The flag goes up only after the window is painted and shown, so shownTip() cannot
            // hand out a half-made tip.
            std::lock_guard lock(tipMutex_);
            lTipIsShown_ = true;
        }
        oLastTipXBP = oLastMotionXBP;
        oBlockedXBP = nullptr;
    } catch (const xpp::BreakException&) {
        // The handler has reported the error; the tip stays as it was.
    }
}

void MagicHelp::hideTip() {
    // Returning here also keeps nLastTipTime at the moment a tip was really hidden.
    if (!lTipIsShown_) return;
    std::shared_ptr<xpp::XbpStatic> tip;
    {
        std::lock_guard lock(tipMutex_);
        // The pointer is taken out under the lock but the window is destroyed after it, so
        // shownTip() does not wait for GUI work.
        tip = std::exchange(oTip_, nullptr);
        lTipIsShown_ = false;
    }
    if (tip) {
        tip->hide();
        tip->destroy();
    }
    nLastTipTime = now();
}

std::shared_ptr<xpp::XbpStatic> MagicHelp::shownTip() const {
    std::lock_guard lock(tipMutex_);
    return lTipIsShown_ ? oTip_ : nullptr;
}

void MagicHelp::DisplayToolTip(const XbpWindowRef& oXbpRequestingHint) {
    std::string text;
    const Value at = CalcAbsolutePosition(aLastMotionPos, oXbpRequestingHint);
    // Y grows upwards, so subtracting puts the tip below the pointer: {115, 227} gives {121, 197}.
    const xpp::Point pos{int(coord(at, 0)) + 6, int(coord(at, 1)) - 30};
    if (auto label = oXbpRequestingHint->helpLink.as<MagicHelpLabel>()) text = label->getID();
    const XbpWindowRef desktop = xpp::appDesktop();
    auto tip =
        std::make_shared<xpp::XbpStatic>(desktop, desktop, pos, xpp::Size{0, 0}, xpp::PresParams{}, false);
    tip->options = xpp::STATIC_TEXT_BOTTOM;
    tip->create();
    {
        std::lock_guard lock(tipMutex_);
        oTip_ = tip;
    }
    PaintTheTip(text);
}

// Measures the text, resizes the window, then locks a presentation space again to paint. A text 60
// wide and 14 high gives a window of 68 by 18, framed from {0, 0} to {67, 17}. Missing corners
// count as 0 and leave 8 by 4.
void MagicHelp::PaintTheTip(const std::string& cText) {
    auto ps = xpp::lockPS(oTip_);
    const Value box = xpp::graQueryTextBox(ps, cText);
    xpp::unlockPS(oTip_, ps);
    auto corner = [&](size_t i) {
        return box.isArray() && i < box.arr()->size() ? (*box.arr())[i] : Value{};
    };
    // Corners: upper left, lower left, upper right, lower right.
    const int width = int(coord(corner(2), 0) - coord(corner(0), 0));
    const int height = int(coord(corner(0), 1) - coord(corner(1), 1));
    const xpp::Size size{width + 8, height + 4};
    oTip_->setSize(size, false);

    ps = xpp::lockPS(oTip_);
    xpp::graSetAttrArea(ps, Value::array({xpp::SYSCLR_INFOBACKGROUND, {}, {}, {}, {}}));
    xpp::graBox(ps, {0, 0}, {size.width - 1, size.height - 1}, xpp::GRA_OUTLINEFILL);
    xpp::graSetAttrString(ps, Value::array({xpp::SYSCLR_INFOTEXT}));
    xpp::graStringAt(ps, xpp::Point{4, 4}, cText);
    xpp::unlockPS(oTip_, ps);
}

}  // namespace zy
