// Splash: the splash screen. The animation engine with four label makers, whose labels slide in from one
// edge of the window each, and the run loop that paces the steps and keeps the thread's events flowing.
// DoSplash shows the screen: a 675 x 465 borderless window in the middle of the desktop whose six labels
// slide into place over a background picture, closing itself after 100 steps. Nothing in the program opens
// it.
#pragma once

#include <optional>
#include <string>

#include "app/shell/splash_layout.h"

namespace zy {

class Splash : public Splash_Layout {
  public:
    // The engine's window; Delay 5.
    using Splash_Layout::Splash_Layout;
    XBP_CLASS(Splash, Splash_Layout);

    int Delay = 5;  // event-queue polls (at most a hundredth of a second each) after every step

    // Label makers: a hidden text label, auto-sized, that travels to aEnd in nSpeed moves from the top
    // edge (DropDown), the bottom edge (FloatUp), the left edge (ScrollRight) or the right edge
    // (ScrollLeft). A colour that is not a number keeps the default text colour, a font that is neither text
    // nor number the default font. nStop NIL: MaxSteps at the time of the call. REQUIRES: created.
    Splash& DropDown(const std::string& cText, xpp::Point aEnd, const xpp::Value& nColor = {}, int nStart = 1,
                     std::optional<int> nStop = std::nullopt, int nSpeed = 20, const xpp::Value& cFont = {});
    Splash& FloatUp(const std::string& cText, xpp::Point aEnd, const xpp::Value& nColor = {}, int nStart = 1,
                    std::optional<int> nStop = std::nullopt, int nSpeed = 20, const xpp::Value& cFont = {});
    Splash& ScrollRight(const std::string& cText, xpp::Point aEnd, const xpp::Value& nColor = {},
                        int nStart = 1, std::optional<int> nStop = std::nullopt, int nSpeed = 20,
                        const xpp::Value& cFont = {});
    Splash& ScrollLeft(const std::string& cText, xpp::Point aEnd, const xpp::Value& nColor = {},
                       int nStart = 1, std::optional<int> nStop = std::nullopt, int nSpeed = 20,
                       const xpp::Value& cFont = {});

    // Plays MaxSteps steps, each followed by Delay polls of the thread's events (each handed to its
    // target), then destroys the window.
    Splash& RunIt();

  private:
    Splash& AddLabel(const std::string& cText, xpp::Point aStart, xpp::Point aEnd, const xpp::Value& nColor,
                     int nStart, std::optional<int> nStop, int nSpeed, const xpp::Value& cFont);
};

// Builds, shows and runs the splash screen in the calling thread; returns once its window is destroyed.
void DoSplash();

}  // namespace zy
