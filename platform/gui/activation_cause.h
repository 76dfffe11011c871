// Who moved the keyboard from one top-level window of the program to another: the program (a window it
// showed, a box, a window it activated) or the user (a click on a window or its title bar). Internal: GUI
// thread only.
#pragma once

#include <QWidget>
#include <functional>

namespace xpp::guiimpl {

// GUI thread: watches the shown and activated top-level windows from now on (once; later calls do nothing).
void watchActivationCauses();
// The program activates the top-level window: `how` asks the window system and makes it Qt's active window.
// Under X the request is the program's until the window manager carries it out.
void activateByProgram(QWidget* topLevel, const std::function<void()>& how);
// Whether the window system made the top-level window active (it is so now) carrying out an older request of
// the program (a window it showed or activated before) while the window the program activated since still
// waits for the window manager, which goes on to it next: the keyboard only passes through the window, and
// its controls get no focus from the program's view.
bool activationCatchingUp(const QWidget* topLevel);
// Called as `from` is deactivated: whether the user took the keyboard away, to a shown window of the program
// that the program neither showed nor activated on its way there, or to another program's window (no window
// of the program is active after `from`, which is still shown, and under X the X server took the keyboard
// from a shown window of the program).
bool keyboardTakenByUser(const QWidget* from);

}  // namespace xpp::guiimpl
