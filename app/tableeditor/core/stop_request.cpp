#include "app/tableeditor/core/stop_request.h"

#include <vector>

#include "platform/gui/keys.h"
#include "platform/sys/events.h"

namespace zy {

namespace {

bool HasEsc(const std::vector<xpp::Value>& keys) {
    for (const xpp::Value& k : keys)
        if (k.isNumber() && int(k.num()) == xpp::KEY_ESC) return true;
    return false;
}

// Takes the Esc keys typed in `part` and in its controls, at any depth; true when there was one.
bool TakeEsc(const xpp::XbpPartHandler& part) {
    bool esc = HasEsc(xpp::takeAppEvents(&part, xpp::EVENT_KEYBOARD));
    for (const auto& child : part.childList())
        if (child) esc = TakeEsc(*child) || esc;
    return esc;
}

}  // namespace

bool StopControls::asked() const {
    if (!window) return false;
    bool stop = !xpp::takeAppEvents(window.get(), xpp::EVENT_CLOSE).empty();
    if (button) stop = !xpp::takeAppEvents(button.get(), xpp::EVENT_ACTIVATE).empty() || stop;
    return TakeEsc(*window) || stop;
}

}  // namespace zy
