// Keys and activations the window system gives a top-level window that is no longer shown. A window hidden
// while the window manager was still activating it (a window closed by a key typed before it had the
// keyboard) can be made Qt's active window, and Qt's focus window, after it was hidden: Qt would then type
// every later key into that hidden window while the window manager shows another window of the program
// active. Whenever the X focus changes or a window is activated or hidden, the program checks once Qt has
// handled it: when Qt's focus window is not shown, the shown window made active last becomes Qt's active
// window again, and its focus window too (the X focus is there already: Qt hears so again; else the window
// manager is asked). A key the window system delivers to a hidden window meanwhile goes to that shown
// window, in its turn.
#pragma once

namespace xpp::guiimpl {

// GUI thread: watches the application's activations, focus changes and keys from now on (once; later calls
// do nothing).
void keepKeysInShownWindows();

}  // namespace xpp::guiimpl
