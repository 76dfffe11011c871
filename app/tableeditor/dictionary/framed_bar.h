// The progress bars of the dictionary's progress windows (scan and apply).
#pragma once

#include <memory>
#include <string>

#include "app/common/progress_bar.h"
#include "app/forms/controls.h"
#include "platform/gui/xbp_static.h"

namespace zy::dict {

// A progress bar on a sunken frame of its own, named `name`, hidden until first used.
inline std::shared_ptr<ProgressBar> FramedBar(const xpp::XbpPartRef& group, xpp::Point pos, xpp::Size size,
                                              const char* name) {
    kit::RecessedBox(group, pos, size, [](xpp::XbpStatic& s) { s.caption = xpp::Value(std::string()); });
    auto bar =
        kit::Progress(group, {pos.x + 2, pos.y + 2}, {size.width - 4, size.height - 4}, kit::Name(name));
    bar->hide();
    return bar;
}

}  // namespace zy::dict
