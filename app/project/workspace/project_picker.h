// The project picker: SelectProject (layout SelectProject_Layout), a tool window of its owner that lists
// projects by name. The window is made anew for each pick; the close box destroys it and nothing is chosen.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/project/workspace/project_picker_layout.h"

namespace zy {

// One project of the picker's list: NAME as stored (blank-padded) and ID.
struct ProjectEntry {
    std::string name;
    std::string id;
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
// nullopt when a damaged PROJECT file was met, which is told. REQUIRES: PROJECT open in this thread.
std::optional<std::vector<ProjectEntry>> ReadProjectList();

}  // namespace zy
