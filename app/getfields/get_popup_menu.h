// The context menu "XbpGet Popup" that the entry fields of one thread share. Each thread has its own: a
// field pops up, enables and binds only its thread's menu, so no field acts through another thread's menu.
#pragma once

#include <memory>

namespace xpp {
class XbpMenu;
}

namespace zy {

// The calling thread's "XbpGet Popup" (parent: the desktop), made and filled at its first use in the
// thread: "~Validate", "~Undo", a separator, "Cu~t", "~Copy", "~Paste", "~Delete", a separator,
// "Select ~All". It is destroyed when a thread started by the platform ends.
std::shared_ptr<xpp::XbpMenu> threadGetPopupMenu();

}  // namespace zy
