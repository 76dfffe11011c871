// A widget a part of which may use a key before the widget hears of it: the window system first asks the
// focused part whether it takes the key (a shortcut override), the part acts on it there (a drop-down list
// that Esc or Enter closes), and the key press then still comes to the widget. The event bridge asks the
// widget before it passes a key press on: a key used already is done, and neither the widget's owner nor a
// window around it hears of it. Internal to the GUI layer.
#pragma once

#include <QKeyEvent>

namespace xpp::guiimpl {

class UsedKeys {
  public:
    virtual ~UsedKeys() = default;
    // GUI thread: whether a part of the widget has used `press` already.
    virtual bool usedAlready(const QKeyEvent& press) const = 0;
};

}  // namespace xpp::guiimpl
