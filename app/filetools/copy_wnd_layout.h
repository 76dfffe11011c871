// Copy_WND_Layout: the copy-files window's controls, their places and captions. Every button does nothing
// until the behaviour class (Copy_WND) gives it its work.
#pragma once

#include <memory>

#include "app/filetools/file_tool_window.h"

namespace zy {

class Copy_WND_Layout : public FileToolWindow {
  public:
    static constexpr WindowSpec kSpec{"Copy_WND", {392, 275}, {473, 334}, WindowStyle::ToolToOwner};
    // Binds nothing; owned by `owner`, whose focus comes back when the close box ends the window.
    explicit Copy_WND_Layout(xpp::XbpPartRef owner = {}) : FileToolWindow(kSpec, std::move(owner)) {}
    XBP_CLASS(Copy_WND_Layout, FileToolWindow);

    std::shared_ptr<xpp::XbpSle> Filefilter, DestinationDir;
    std::shared_ptr<xpp::XbpPushButton> DestinationFind, StarCopy;

  protected:
    void createLayout() override;
    xpp::XbpSle& filterField() const override { return *Filefilter; }
};

}  // namespace zy
