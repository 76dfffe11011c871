// Splash_Layout: the splash animation engine. A borderless window without title bar that plays a
// step-driven animation over its drawing area's background picture: animated objects (child controls that
// travel from where they were made to an end position and are destroyed at a stop step) and wipes (the
// whole window painted line by line in one colour, which then replaces the picture). Every NextStep advances
// the objects by one step, runs the wipes due and counts on.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/forms/window_spec.h"
#include "platform/gui/gra_pres_space.h"
#include "platform/gui/xbp_class.h"
#include "platform/gui/xbp_dialog.h"

namespace zy {

class Splash_Layout;

// One animated object.
struct SplashObject {
    static constexpr int kFinished = -1000;  // nStop once the control has been destroyed

    xpp::XbpWindowRef oXbp;    // the control that moves (a created child of the drawing area)
    xpp::Point aStartPos;      // where it was when the record was made (not read)
    xpp::Size aStartSize;      // its size then (not read)
    xpp::Point aEnd;           // end position
    xpp::Size aEndSize;        // end size
    int nStart = 1;            // first step at which it takes part
    int nSpeed = 20;           // moves left until it stands at aEnd; every move takes one off
    std::optional<int> nStop;  // step at which the control is destroyed; none: never; kFinished: done
};

// One wipe.
struct SplashWipe {
    std::string
        cType;       // "WIPERIGHT", "WIPELEFT", "WIPEUP", "WIPEDOWN" or "WIPEALL", possibly followed by more
    int nStart = 0;  // the step at which it runs
    int nColor = 0;  // the colour it paints
    xpp::Value nDelay;  // hundredths of a second after each line; not a number: 1
};

class Splash_Layout : public xpp::XbpDialog {
  public:
    // Over the whole desktop (its size is known only at run time), untitled, without title bar or border.
    static constexpr WindowSpec kSpec{"", {0, 0}, {}, WindowStyle::Borderless};
    // Init: the desktop as parent, kSpec's place, the desktop's size, hidden; clipping its children.
    Splash_Layout(xpp::XbpPartRef oParent = {}, xpp::XbpPartRef oOwner = {}, xpp::Point aPos = kSpec.pos,
                  std::optional<xpp::Size> aSze = std::nullopt, xpp::PresParams aPP = {},
                  bool lVisable = false);
    XBP_CLASS(_Splash, xpp::XbpDialog);

    int MaxSteps = 1000;  // the window destroys itself once CurrentStep exceeds it
    int CurrentStep = 0;
    std::vector<SplashObject> aObjects;
    std::vector<SplashWipe> aWipe;
    // Gate evaluated with the window for every record at every step: false holds the objects.
    std::function<bool(Splash_Layout&)> CheckStep;
    int CurrentBG = xpp::CLR_TRANSPARENT;  // background colour given to every object's control

    Splash_Layout& AddObject(SplashObject aObj);
    Splash_Layout& AddWipe(std::string cType, int nStart, int nColor, xpp::Value nDelay);
    // One step: every active object shown, grown, moved and stopped as due; the wipes of this step; the
    // counter raised; the window destroyed once the counter exceeds MaxSteps.
    Splash_Layout& NextStep();
    // The size change of one step: always {1, 1}.
    xpp::Size CalcSizeStep(const SplashObject& aObj) const;
    // The object's next move: the rest of the way spread over the moves left (toward zero); takes one move
    // off nSpeed whether or not any was left.
    xpp::Point CalcPosStep(SplashObject& aObj);
    // Runs the wipes whose start step is CurrentStep.
    Splash_Layout& CheckWipe();
    Splash_Layout& WipeRight(int nColor, const xpp::Value& nDelay);
    Splash_Layout& WipeLeft(int nColor, const xpp::Value& nDelay);
    Splash_Layout& WipeUp(int nColor, const xpp::Value& nDelay);
    Splash_Layout& WipeDown(int nColor, const xpp::Value& nDelay);
    // Outlines closing in from the border, one pixel a pass, h / 2 + 1 passes (h the window's height).
    Splash_Layout& WipeAll(int nColor, const xpp::Value& nDelay);
    // Gives every object's control the background colour CurrentBG.
    Splash_Layout& SetBG();

  protected:
    // Every line a wipe draws goes through here.
    virtual void DrawLine(const xpp::PresSpaceRef& ps, std::optional<xpp::Point> start, xpp::Point end);

  private:
    // Runs `lines(ps, pause)` on the drawing area's presentation space in nColor, then switches the window
    // to nColor.
    template <class Lines>
    Splash_Layout& Wipe(int nColor, const xpp::Value& nDelay, Lines&& lines);
};

}  // namespace zy
