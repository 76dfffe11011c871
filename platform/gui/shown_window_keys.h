// Keys and activations the window system gives a top-level window that is no longer shown. A window hidden
// while the window manager was still activating it (a window closed by a key typed before it had the
// keyboard) can be made Qt's focus window after it was hidden, after the window manager had given the
// keyboard back to another window of the program: Qt would then type every later key into that hidden window.
// Whenever the X focus changes or a window is activated or hidden, the program checks once Qt has handled
// that: when Qt's focus window is not shown while the X server gives the keyboard to a shown window of the
// program, Qt hears again of the keyboard coming there. A key the window system delivers to a hidden window
// meanwhile goes to the shown window that has the keyboard, in its turn. So does a key the X server typed
// into a window of the program that is gone (Qt closes a box's window as the box is answered), or to the
// window keys are kept for when there is one (keptKeysHeir), as one of them.
#pragma once

namespace xpp::guiimpl {

// GUI thread: watches the application's activations, focus changes and keys from now on (once; later calls
// do nothing).
void keepKeysInShownWindows();

}  // namespace xpp::guiimpl
