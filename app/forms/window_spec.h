// WindowSpec: what a window class states once: its title, default place and size, style and font.
#pragma once

#include <string_view>

#include "platform/gui/geometry.h"

namespace xpp {
class XbpDialog;
class XbpMdiChild;
}  // namespace xpp

namespace zy {

enum class WindowStyle {
    Listed,       // listed in the task list; the close box destroys the window
    Tool,         // moves with its owner, fixed border, not in the task list, no maximise button
    ToolToOwner,  // Tool, and the close box gives the owner the focus before the window goes
    Main,  // listed in the task list, fixed border, no maximise button, placed by its maker (not centred)
    ListedTool,  // listed in the task list, moves with its owner, fixed dialog frame, no maximise button
    Floating,    // not in the task list, moves with its owner, sizable: a window working for one control
    MdiChild,    // a sizable child window of an MDI area, framed by the area, its title given when it opens
    Borderless,  // no title bar and no border: a picture over the desktop (the splash)
    // Modal dialogs (ModalDialog, run by RunModal): centred on the desktop, fixed dialog frame, holding the
    // application until they end; the close box ends them.
    Modal,          // listed in the task list; Esc ends it
    ModalUnlisted,  // not listed in the task list; Esc ends it
    ModalKeepsEsc,  // not listed in the task list; Esc does not end it (its entries take Esc)
};

struct WindowSpec {
    std::string_view title;
    xpp::Point pos;  // default position (lower-left corner, from the desktop's)
    xpp::Size size;  // default outer size
    WindowStyle style = WindowStyle::Listed;
    std::string_view font = "8.Arial";  // a modal dialog's font, taken over by its controls
};

// Gives a window that is not yet created `spec`'s title and the frame of its style (task list, moving
// with its owner, border, maximise button); a Modal style's frame is ModalDialog's to give.
void DressWindow(xpp::XbpDialog& window, const WindowSpec& spec);
// The same for a child window of an MDI area, whose frame is the area's: it takes `spec`'s title.
void DressWindow(xpp::XbpMdiChild& window, const WindowSpec& spec);

}  // namespace zy
