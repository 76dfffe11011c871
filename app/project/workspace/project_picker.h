// The project picker: SelectProject_Layout ("SelectProject", the list box ListP filling the window but for a
// margin) and SelectProject, a tool window of its owner that lists projects by name. The window is made anew
// for each pick; the close box destroys it and nothing is chosen.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/forms/veks_dialog.h"
#include "platform/gui/xbp_list_box.h"

namespace zy {

// One project of the picker's list: NAME as stored (blank-padded) and ID.
struct ProjectEntry {
    std::string name;
    std::string id;
};

class SelectProject_Layout : public VeksDialog {
  public:
    static constexpr WindowSpec kSpec{"SelectProject", {325, 257}, {342, 391}, WindowStyle::Tool};
    explicit SelectProject_Layout(xpp::XbpPartRef owner = {}, std::optional<xpp::Point> pos = std::nullopt,
                                  std::optional<xpp::Size> size = std::nullopt, xpp::PresParams pp = {})
        : VeksDialog(kSpec, std::move(owner), pos, size, std::move(pp)) {}
    XBP_CLASS(_SelectProject, VeksDialog);

    std::shared_ptr<xpp::XbpListBox> ListP;

  protected:
    // ListP, 16 pixels in from every edge of the drawing area, in the tab order.
    void createLayout() override;
};

class SelectProject : public SelectProject_Layout {
  public:
    using SelectProject_Layout::SelectProject_Layout;
    XBP_CLASS(SelectProject, SelectProject_Layout);

    // The projects listed, in the order of ListP's items; the choice is read from here.
    std::vector<ProjectEntry> aProjects;

    // The window, then ListP filled with the names of aProjects in their order; shown and focused.
    void create() override;
    // The entry chosen in ListP: its first marked item, else `item` (the one the choice named); nullopt when
    // the position names no entry.
    std::optional<std::pair<int, ProjectEntry>> Chosen(int item) const;
};

// Every visible PROJECT row as {NAME, ID} in the order NAME; PROJECT is left at its end (order NAME).
// REQUIRES: PROJECT open in this thread.
std::vector<ProjectEntry> ReadProjectList();

}  // namespace zy
