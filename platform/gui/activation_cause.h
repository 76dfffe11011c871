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
// Called as `from` is deactivated: whether the keyboard goes to a shown window of the program that the user
// made active, one the program neither showed nor activated on its way there.
bool keyboardTakenByUser(const QWidget* from);

}  // namespace xpp::guiimpl
