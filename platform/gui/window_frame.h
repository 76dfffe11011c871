// The frame the desktop's window manager draws around a top-level window (border and title bar). A window's
// position and size are its outer ones, frame included: its own part is what the frame leaves. Internal: GUI
// thread only.
#pragma once

#include <QMargins>
#include <QRect>
#include <QWidget>

class QScreen;

namespace xpp::guiimpl {

// The frame around a created top-level window, as margins of its own part in the toolkit's pixels (an X
// window manager's pixels divided by the screen's device pixel ratio). Before the window manager has framed
// the window, the frame it will draw: asked of it once (bounded wait) and kept with the window; zero where no
// window manager draws frames (the offscreen platform) or for a frameless window.
QMargins frameMargins(QWidget* top);

// Places a created top-level window so that its outer rectangle (frame included; top-left origin, the
// desktop's pixels, the toolkit's as every rectangle here) is `outer`: its own part is `outer` less the
// frame. A window whose size is fixed keeps it fixed. A window that has not been shown yet is placed where
// `outer` fits the screen it opens on (fitOnScreen): its first size and place keep its whole frame on the
// screen.
void setOuterGeometry(QWidget* top, const QRect& outer);
// `outer` (a top-level window's outer rectangle, the toolkit's pixels) made to fit the work area of the
// screen it opens on (the one that holds its centre, else most of it, else the nearest): no larger than it,
// and moved inside it. Unchanged where there is no screen to fit (the offscreen platform).
QRect fitOnScreen(const QRect& outer);
// The same on a given screen (unchanged when `screen` is null).
QRect fitOnScreen(const QRect& outer, QScreen* screen);
// The outer rectangle of a top-level window, read the same way as setOuterGeometry writes it.
QRect outerGeometry(QWidget* top);

// Keeps a top-level window's outer rectangle when its frame turns out other than expected (a window manager
// that cannot tell it in advance, or a new frame): the window's own part is fitted again. The first time the
// window shows framed, its outer rectangle is made to fit the work area of the screen it is on. Installed
// once per window.
void keepOuterGeometry(QWidget* top);

}  // namespace xpp::guiimpl
