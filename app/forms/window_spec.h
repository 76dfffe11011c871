// WindowSpec: what a window class states once: its title, default place and size, and style.
#pragma once

#include <string_view>

#include "platform/gui/geometry.h"

namespace zy {

enum class WindowStyle {
    Listed,       // listed in the task list; the close box destroys the window
    Tool,         // moves with its owner, fixed border, not in the task list, no maximise button
    ToolToOwner,  // Tool, and the close box gives the owner the focus before the window goes
    Main,  // listed in the task list, fixed border, no maximise button, placed by its maker (not centred)
};

struct WindowSpec {
    std::string_view title;
    xpp::Point pos;  // default position (lower-left corner, from the desktop's)
    xpp::Size size;  // default outer size
    WindowStyle style = WindowStyle::Listed;
};

}  // namespace zy
