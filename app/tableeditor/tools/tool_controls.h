// Controls the data tools' dialogs share: check boxes, the progress bar over its frame, and the texts of
// their entry controls.
#pragma once

#include <memory>
#include <string>

#include "app/common/progress_bar.h"
#include "app/forms/controls.h"
#include "platform/gui/xbp_check_box.h"
#include "platform/gui/xbp_static.h"

namespace zy::tools {

// A check box in the tab order, named by its caption, selected or not.
inline std::shared_ptr<xpp::XbpCheckBox> CheckBox(const xpp::XbpPartRef& parent, xpp::Point pos,
                                                  xpp::Size size, const std::string& caption, bool selected) {
    return kit::CheckBox(parent, pos, size, caption, kit::Name(caption),
                         [selected](xpp::XbpCheckBox& c) { c.selection = selected; });
}

// A box frame with the progress bar, hidden, in its place; the bar is named "Progress".
inline std::shared_ptr<ProgressBar> FramedProgress(const xpp::XbpPartRef& parent, xpp::Point pos,
                                                   xpp::Size size) {
    kit::RecessedBox(parent, pos, size, [](xpp::XbpStatic& s) { s.caption = xpp::Value(std::string()); });
    auto bar = kit::Progress(parent, pos, size, kit::Name("Progress"));
    bar->hide();
    return bar;
}

}  // namespace zy::tools
