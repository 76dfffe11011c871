// Qt key events to and from the key codes of keys.h. Internal to the GUI layer (and the test driver).
#pragma once

#include <QKeyEvent>
#include <memory>

namespace xpp::guiimpl {

// The key code of a key press; 0 for keys that are only modifiers, and for a letter the code page of the
// program's text lacks (no key code stands for it: the event bridge refuses such a key).
int keyCodeOf(const QKeyEvent& e);
// A key press that keyCodeOf translates back to `code`. REQUIRES: code != 0.
std::unique_ptr<QKeyEvent> keyEventFor(int code, QEvent::Type type = QEvent::KeyPress);

}  // namespace xpp::guiimpl
