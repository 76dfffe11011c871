/*
 * Plays a window's animation one step per NextStep call, leaving the pacing between steps to the
 * caller. Records from AddObject and AddWipe wait until CurrentStep reaches their nStart. A step
 * sizes and moves its objects first, then runs the wipes due, and raises CurrentStep last, so both
 * halves see the same number. The wipe methods choose the lines; the shared Wipe template locks
 * the drawing area, has them painted and carries the new colour over to the window and the
 * objects' controls.
 */
#include "app/shell/splash_layout.h"

#include "platform/gui/desktop.h"
#include "platform/gui/xbp_iwindow.h"
#include "platform/sys/thread.h"

namespace zy {

Splash_Layout::Splash_Layout(xpp::XbpPartRef oParent, xpp::XbpPartRef oOwner, xpp::Point aPos,
                             std::optional<xpp::Size> aSze, xpp::PresParams aPP, bool lVisable)
    : xpp::XbpDialog(oParent ? std::move(oParent) : xpp::appDesktop(), std::move(oOwner), aPos,
                     aSze.value_or(xpp::desktopSize()), std::move(aPP), lVisable) {
    DressWindow(*this, kSpec);
    clipChildren = true;
}

// A record the gate adds in the middle of a step is still handled in that step, since NextStep
// reads the list's size anew before each record.
Splash_Layout& Splash_Layout::AddObject(SplashObject aObj) {
    aObjects.push_back(std::move(aObj));
    return *this;
}

Splash_Layout& Splash_Layout::AddWipe(std::string cType, int nStart, int nColor, xpp::Value nDelay) {
    aWipe.push_back({std::move(cType), nStart, nColor, std::move(nDelay)});
    return *this;
}

Splash_Layout& Splash_Layout::NextStep() {
    // By index: a gate block may add records while the step runs.
    for (std::size_t i = 0; i < aObjects.size(); ++i) {
        const bool gate = CheckStep ? CheckStep(*this) : true;
        // Taken only after the gate has run: a record added there can move the vector's storage,
        // and an earlier reference would dangle.
        SplashObject& o = aObjects[i];
        if (o.nStop == SplashObject::kFinished || o.nStart > CurrentStep || !gate || !o.oXbp) continue;
        o.oXbp->show();
        const xpp::Point p = o.oXbp->currentPos();
        xpp::Size s = o.oXbp->currentSize();
        if (s.width != o.aEndSize.width || s.height != o.aEndSize.height) {
            const xpp::Size d = CalcSizeStep(o);
            s.width += d.width;
            s.height += d.height;
            if (s.width < 0 || s.height < 0) s = {0, 0};
            o.oXbp->setSize(s);
        }
        if (p.x != o.aEnd.x || p.y != o.aEnd.y) {
            const xpp::Point d = CalcPosStep(o);
            o.oXbp->setPos({p.x + d.x, p.y + d.y});
            const xpp::Point at = o.oXbp->currentPos();
            const xpp::Size size = o.oXbp->currentSize();
            xpp::invalidateRect(
                std::dynamic_pointer_cast<xpp::XbpWindow>(selfRef()),
                xpp::Value::array({at.x, at.y, at.x + size.width + 5, at.y + size.height + 5}));
        }
        // At or past the stop step, not just equal: an object the gate held over that step is
        // destroyed at the first later step that lets it through.
        if (o.nStop && CurrentStep >= *o.nStop) {
            o.oXbp->destroy();
            o.nStop = SplashObject::kFinished;
        }
    }
    CheckWipe();
    ++CurrentStep;
    // Counting starts at 0, so with MaxSteps 100 the steps 0 to 100 play, and the 101st call
    // raises the counter to 101 and ends the window.
    if (CurrentStep > MaxSteps) destroy();
    return *this;
}

xpp::Size Splash_Layout::CalcSizeStep(const SplashObject&) const {
    return {1, 1};
}

// Dividing by the moves left makes up for the truncation: at nSpeed 1 the whole rest is covered,
// so the object lands exactly on aEnd. A distance of 10 with nSpeed 4 goes 2, 2, 3, 3. Once the
// moves are used up, the test for nSpeed > 0 prevents a division by zero and the move is {0, 0}.
xpp::Point Splash_Layout::CalcPosStep(SplashObject& aObj) {
    xpp::Point move{0, 0};
    const xpp::Point c = aObj.oXbp->currentPos();
    if (aObj.nSpeed > 0) {
        // Integer division truncates toward zero, also for negative distances.
        move = {(aObj.aEnd.x - c.x) / aObj.nSpeed, (aObj.aEnd.y - c.y) / aObj.nSpeed};
    }
    --aObj.nSpeed;
    return move;
}

Splash_Layout& Splash_Layout::CheckWipe() {
    const auto is = [](const std::string& type, const char* kind) { return type.rfind(kind, 0) == 0; };
    // A copy: a wipe's drawing may not change the list, but the records are read as they were.
    const std::vector<SplashWipe> wipes = aWipe;
    for (const SplashWipe& w : wipes) {
        // Only the exact step counts: a wipe added with an nStart already behind CurrentStep does
        // not run.
        if (w.nStart != CurrentStep) continue;
        if (is(w.cType, "WIPERIGHT"))
            WipeRight(w.nColor, w.nDelay);
        else if (is(w.cType, "WIPELEFT"))
            WipeLeft(w.nColor, w.nDelay);
        else if (is(w.cType, "WIPEUP"))
            WipeUp(w.nColor, w.nDelay);
        else if (is(w.cType, "WIPEDOWN"))
            WipeDown(w.nColor, w.nDelay);
        else if (is(w.cType, "WIPEALL"))
            WipeAll(w.nColor, w.nDelay);
    }
    return *this;
}

void Splash_Layout::DrawLine(const xpp::PresSpaceRef& ps, std::optional<xpp::Point> start, xpp::Point end) {
    xpp::graLine(ps, start, end);
}

// The whole wipe runs inside the calling step, so NextStep returns only after the last line. With
// the default delay of 1, a window 675 wide sleeps 675 times in WipeRight, about 6.75 seconds or
// more; a delay of 0 skips the sleeps.
template <class Lines>
Splash_Layout& Splash_Layout::Wipe(int nColor, const xpp::Value& nDelay, Lines&& lines) {
    const int delay = nDelay.isNumber() ? int(nDelay.num()) : 1;
    const auto area = drawingArea();
    xpp::PresSpaceRef ps = xpp::lockPS(area);
    xpp::graSetColor(ps, nColor);
    const auto pause = [delay] {
        if (delay != 0) xpp::sleep(delay);
    };
    lines(ps, pause);
    // Stored before SetBG, which reads CurrentBG to colour the controls.
    CurrentBG = nColor;
    SetBG();
    if (area) {
        area->setColorBG(nColor);
        if (!area->bitmap.isNil()) {
            area->bitmap = xpp::Value();
            area->configure();
        }
    }
    xpp::unlockPS(area, ps);
    return *this;
}

Splash_Layout& Splash_Layout::WipeRight(int nColor, const xpp::Value& nDelay) {
    return Wipe(nColor, nDelay, [this](const xpp::PresSpaceRef& ps, auto pause) {
        for (int x = 1; x <= currentSize().width; ++x) {
            DrawLine(ps, xpp::Point{x, 0}, {x, currentSize().height});
            pause();
        }
    });
}

Splash_Layout& Splash_Layout::WipeLeft(int nColor, const xpp::Value& nDelay) {
    return Wipe(nColor, nDelay, [this](const xpp::PresSpaceRef& ps, auto pause) {
        for (int x = currentSize().width; x >= 1; --x) {
            DrawLine(ps, xpp::Point{x, 0}, {x, currentSize().height});
            pause();
        }
    });
}

Splash_Layout& Splash_Layout::WipeUp(int nColor, const xpp::Value& nDelay) {
    return Wipe(nColor, nDelay, [this](const xpp::PresSpaceRef& ps, auto pause) {
        for (int y = 1; y <= currentSize().height; ++y) {
            DrawLine(ps, xpp::Point{0, y}, {currentSize().width, y});
            pause();
        }
    });
}

Splash_Layout& Splash_Layout::WipeDown(int nColor, const xpp::Value& nDelay) {
    return Wipe(nColor, nDelay, [this](const xpp::PresSpaceRef& ps, auto pause) {
        for (int y = currentSize().height; y >= 1; --y) {
            DrawLine(ps, xpp::Point{0, y}, {currentSize().width, y});
            pause();
        }
    });
}

Splash_Layout& Splash_Layout::WipeAll(int nColor, const xpp::Value& nDelay) {
    return Wipe(nColor, nDelay, [this](const xpp::PresSpaceRef& ps, auto pause) {
        const xpp::Size s = currentSize();
        xpp::Point p1{0, 0}, p2{0, s.height}, p3{s.width, s.height}, p4{s.width, 0};
        // The bound h / 2 + 1 is not rounded and is read before each pass.
        for (int i = 1; i <= currentSize().height / 2.0 + 1; ++i) {
            DrawLine(ps, p1, p2);
            // Without a start point the line goes on from where the last one ended, so the four
            // calls close the outline p1, p2, p3, p4.
            DrawLine(ps, std::nullopt, p3);
            DrawLine(ps, std::nullopt, p4);
            DrawLine(ps, std::nullopt, p1);
            p1 = {p1.x + 1, p1.y + 1};
            p2 = {p2.x + 1, p2.y - 1};
            p3 = {p3.x - 1, p3.y - 1};
            p4 = {p4.x - 1, p4.y + 1};
            pause();
        }
    });
}

Splash_Layout& Splash_Layout::SetBG() {
    for (const SplashObject& o : aObjects)
        if (o.oXbp) o.oXbp->setColorBG(CurrentBG);
    return *this;
}

}  // namespace zy
