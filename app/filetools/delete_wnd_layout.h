// Delete_WND_Layout: the erase-files window's controls, their places and captions. Every button does
// nothing until the behaviour class (Delete_WND) gives it its work.
#pragma once

#include <memory>

#include "app/filetools/file_tool_window.h"

namespace zy {

class Delete_WND_Layout : public FileToolWindow {
  public:
    static constexpr WindowSpec kSpec{"Delete_WND", {368, 275}, {462, 331}, WindowStyle::ToolToOwner};
    // Binds nothing; owned by `owner`, whose focus comes back when the close box ends the window.
    explicit Delete_WND_Layout(xpp::XbpPartRef owner = {}) : FileToolWindow(kSpec, std::move(owner)) {}
    XBP_CLASS(Delete_WND_Layout, FileToolWindow);

    std::shared_ptr<xpp::XbpSle> FileFilter;
    std::shared_ptr<xpp::XbpPushButton> StarDel;

  protected:
    void createLayout() override;
    xpp::XbpSle& filterField() const override { return *FileFilter; }
};

}  // namespace zy
