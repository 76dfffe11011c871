// Who moved the keyboard from one top-level window of the program to another: the program (a window it
// showed, a box, a window it activated) or the user (a click on a window or its title bar). Internal: GUI
// thread only.
#pragma once

#include <QWidget>

namespace xpp::guiimpl {

// GUI thread: watches the shown and activated top-level windows from now on (once; later calls do nothing).
void watchActivationCauses();
// The program asks the window system to activate the top-level window.
void noteProgramActivation(QWidget* topLevel);
// Called as `from` is deactivated: whether the user took the keyboard away, to a shown window of the program
// that the program neither showed nor activated on its way there, or to another program's window (no window
// of the program is active after `from`, which is still shown).
bool keyboardTakenByUser(const QWidget* from);

}  // namespace xpp::guiimpl
