/*
 * Shows a start-up window in which text labels move over a picture, and returns when the show is
 * over. DropDown, FloatUp, ScrollRight and ScrollLeft each pick a starting edge and leave the rest
 * to AddLabel, which creates the label and records its path and steps. RunIt then calls NextStep
 * once per step and handles events in between. The window must be created before labels are added,
 * since they need its drawing area and size.
 */
#include "app/shell/splash.h"

#include "platform/gui/desktop.h"
#include "platform/gui/pres_params.h"
#include "platform/gui/xbp_iwindow.h"
#include "platform/gui/xbp_static.h"
#include "platform/sys/events.h"
#include "platform/value/convert.h"

namespace zy {

namespace {

constexpr int kSplashWidth = 675;
constexpr int kSplashHeight = 465;
constexpr int kSplashPicture = 1000;
// The labels' large font; any font will do.
constexpr const char* kFontF = "20.Arial Bold";

}  // namespace

Splash& Splash::AddLabel(const std::string& cText, xpp::Point aStart, xpp::Point aEnd,
                         const xpp::Value& nColor, int nStart, std::optional<int> nStop, int nSpeed,
                         const xpp::Value& cFont) {
    // Created invisible and without a size; autoSize lets create() work out the size from caption
    // and font, so these have to be set first.
    auto label = std::make_shared<xpp::XbpStatic>(drawingArea(), xpp::XbpPartRef{}, aStart, xpp::Size{},
                                                  xpp::PresParams{}, false);
    label->type = xpp::STATIC_TYPE_TEXT;
    label->autoSize = true;
    label->caption = cText;
    // A value that is no number, such as NIL, leaves the label's colour at its default.
    if (nColor.isNumber()) label->presParams.emplace_back(xpp::PP_FGCLR, nColor);
    label->options = xpp::STATIC_TEXT_RIGHT;
    if (cFont.isString())
        label->presParams.emplace_back(xpp::PP_COMPOUNDNAME, cFont);
    else if (cFont.isNumber())
        label->presParams.emplace_back(xpp::PP_COMPOUNDNAME, xpp::Value(xpp::ntrim(cFont)));
    label->presParams.emplace_back(xpp::PP_BGCLR, xpp::Value(CurrentBG));
    label->create();
    // Known after create() at the earliest. The same size is recorded for start and end.
    const xpp::Size size = label->currentSize();
    // Without nStop the label takes MaxSteps as it is now; setting MaxSteps later doesn't change
    // labels already added.
    AddObject({label, label->currentPos(), size, aEnd, size, nStart, nSpeed, nStop.value_or(MaxSteps)});
    return *this;
}

Splash& Splash::DropDown(const std::string& cText, xpp::Point aEnd, const xpp::Value& nColor, int nStart,
                         std::optional<int> nStop, int nSpeed, const xpp::Value& cFont) {
    // y counts from the bottom, so the window's height is its top edge: a label for {250, 200}
    // starts at x 250 above the window's content and sinks to y 200.
    return AddLabel(cText, {aEnd.x, currentSize().height}, aEnd, nColor, nStart, nStop, nSpeed, cFont);
}

Splash& Splash::FloatUp(const std::string& cText, xpp::Point aEnd, const xpp::Value& nColor, int nStart,
                        std::optional<int> nStop, int nSpeed, const xpp::Value& cFont) {
    return AddLabel(cText, {aEnd.x, 0}, aEnd, nColor, nStart, nStop, nSpeed, cFont);
}

Splash& Splash::ScrollRight(const std::string& cText, xpp::Point aEnd, const xpp::Value& nColor, int nStart,
                            std::optional<int> nStop, int nSpeed, const xpp::Value& cFont) {
    return AddLabel(cText, {0, aEnd.y}, aEnd, nColor, nStart, nStop, nSpeed, cFont);
}

Splash& Splash::ScrollLeft(const std::string& cText, xpp::Point aEnd, const xpp::Value& nColor, int nStart,
                           std::optional<int> nStop, int nSpeed, const xpp::Value& cFont) {
    return AddLabel(cText, {currentSize().width, aEnd.y}, aEnd, nColor, nStart, nStop, nSpeed, cFont);
}

Splash& Splash::RunIt() {
    // Held for the run: NextStep may destroy the window, which lets go of it.
    auto keep = selfRef();
    // With MaxSteps at 0 or below no step runs and the window is destroyed at once.
    for (int i = 1; i <= MaxSteps; ++i) {
        NextStep();
        for (int counter = 0; counter < Delay; ++counter) {
            xpp::Value mp1, mp2;
            xpp::EventTargetRef target;
            // The last argument limits the wait, and 0 means that no event came. An event ends its
            // wait early, so a busy queue shortens the step.
            const int ev = xpp::appEvent(mp1, mp2, target, 1);
            if (ev != 0) xpp::dispatchEvent(target, ev, mp1, mp2);
        }
    }
    destroy();
    return *this;
}

void DoSplash() {
    const xpp::Size desk = xpp::desktopSize();
    // Centred: a desktop of 1920 by 1080 gives (622, 307), as the integer division drops the
    // halves.
    auto splash = std::make_shared<Splash>(
        xpp::XbpPartRef{}, xpp::XbpPartRef{},
        xpp::Point{(desk.width - kSplashWidth) / 2, (desk.height - kSplashHeight) / 2},
        xpp::Size{kSplashWidth, kSplashHeight});
    splash->create();
    // The drawing area exists once the window is created; the window is still hidden.
    splash->drawingArea()->bitmap = kSplashPicture;
    // Needed because the bitmap was set on a part that already exists.
    splash->drawingArea()->configure();
    const xpp::Value black(0), F(kFontF), none;
    splash->DropDown("Xbase++", {250, 200}, black, 1, 150, 20, F);
    splash->FloatUp("Mirv", {275, 160}, black, 20, 150, 20, F);
    splash->ScrollRight("Vek's", {265, 240}, black, 25, 200, 30, F);
    splash->DropDown("By Ornel Software", {420, 210}, none, 25, 150, 25, none);
    splash->ScrollRight("Version", {445, 190}, black, 35, 200, 30, none);
    splash->ScrollLeft("1.0B", {455, 170}, black, 35, 200, 30, none);
    splash->AddWipe("WIPEALL", 129, 1, xpp::Value(0));
    splash->show();
    // 100 steps with 5 waits each make 500 waits at most. Both values must be set before RunIt,
    // which doesn't return until the run is over.
    splash->MaxSteps = 100;
    splash->Delay = 5;
    splash->RunIt();
}

}  // namespace zy
