// IDEmain_Layout: the main window's frame: a dialog bound to no table, with the font "8.Arial".
#pragma once

#include <optional>

#include "app/forms/veks_dialog.h"

namespace zy {

class IDEmain_Layout : public VeksDialog {
  public:
    static constexpr WindowSpec kSpec{"IDEmain", {235, 582}, {529, 52}, WindowStyle::Main};
    // At `pos` with `size` instead of kSpec's when given.
    explicit IDEmain_Layout(std::optional<xpp::Point> pos = std::nullopt,
                            std::optional<xpp::Size> size = std::nullopt)
        : VeksDialog(kSpec, {}, pos, size) {}
    XBP_CLASS(_IDEmain, VeksDialog);
};

}  // namespace zy
