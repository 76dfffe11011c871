// MainPart: a part of the program that a layer above the shell attaches to the main window (the project
// workspace). It lives as long as the window; when the program is quit from the main window its own windows
// are ended first.
#pragma once

namespace zy {

class MainPart {
  public:
    virtual ~MainPart() = default;
    // Ends every window of the part that is open, through that window's own close action.
    virtual void EndOpenWindows() = 0;
};

}  // namespace zy
