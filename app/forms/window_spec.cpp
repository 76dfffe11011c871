/*
 * Turns the style named in a WindowSpec into flags on a window object. A case writes just the
 * flags that matter to its style and leaves the rest as the window had them, so dressing one
 * window twice with different styles would mix the two. The title is set for every style, before
 * the switch.
 */
#include "app/forms/window_spec.h"

#include <string>

#include "platform/gui/xbp_dialog.h"
#include "platform/gui/xbp_mdi.h"

namespace zy {

void DressWindow(xpp::XbpDialog& window, const WindowSpec& spec) {
    window.title = std::string(spec.title);
    switch (spec.style) {
        case WindowStyle::Listed:
            window.taskList = true;
            return;
        case WindowStyle::Main:
            window.taskList = true;
            window.moveWithOwner = false;
            window.border = xpp::DLG_BORDER_FIXED;
            window.maxButton = false;
            return;
        case WindowStyle::Tool:
        case WindowStyle::ToolToOwner:
            window.taskList = false;
            window.moveWithOwner = true;
            window.border = xpp::DLG_BORDER_FIXED;
            window.maxButton = false;
            return;
        case WindowStyle::ListedTool:
            window.taskList = true;
            window.moveWithOwner = true;
            window.border = xpp::DLG_BORDER_DIALOG;
            window.maxButton = false;
            return;
        // border and maxButton are left alone here, unlike in the tool styles, so the window keeps
        // its own frame and can stay sizable.
        case WindowStyle::Floating:
            window.taskList = false;
            window.moveWithOwner = true;
            return;
        case WindowStyle::Borderless:
            window.titleBar = false;
            window.border = xpp::DLG_BORDER_NONE;
            return;
        // Title only: the frame of these four is given elsewhere.
        case WindowStyle::MdiChild:
        case WindowStyle::Modal:
        case WindowStyle::ModalUnlisted:
        case WindowStyle::ModalKeepsEsc:
            return;
    }
}

void DressWindow(xpp::XbpMdiChild& window, const WindowSpec& spec) {
    window.title = std::string(spec.title);
}

}  // namespace zy
