/*
 * Lets the user pick a project from a list and hands the pick to the scan or to the deletion. Both
 * entry points read the list, stop if that failed or found nothing, then create a picker and
 * connect a handler to its list box. The handler runs later, on the user's choice, so it reaches
 * the project and the main window through the picker, which it destroys at the end.
 */
#include "app/project/workspace/project_load.h"

#include <algorithm>
#include <memory>

#include "app/project/workspace/project_menus.h"
#include "app/project/workspace/project_picker.h"
#include "app/project/workspace/project_zap.h"
#include "app/project/workspace/scan_proj_dir.h"
#include "platform/gui/desktop.h"
#include "platform/gui/msg_box.h"
#include "platform/gui/typed_callback.h"
#include "platform/value/text.h"

namespace zy {

namespace {

// The area whose centre the picker is placed on.
constexpr xpp::Size kPickerArea{334, 408};

// A picker over `projects`, owned by the main window, not yet created.
std::shared_ptr<SelectProject> MakePicker(IDEmain& self, std::vector<ProjectEntry> projects) {
    const xpp::Size desk = xpp::desktopSize();
    // On a desktop of 1024 by 768 the position comes to (345, 180).
    auto w = std::make_shared<SelectProject>(
        self.selfRef(),
        xpp::Point{(desk.width - kPickerArea.width) / 2, (desk.height - kPickerArea.height) / 2});
    w->aProjects = std::move(projects);
    return w;
}

void LoadChosen(SelectProject& w, const xpp::Value& item) {
    const auto chosen = w.Chosen(item.isNumber() ? int(item.num()) : 0);
    const auto main = MainOf(w.setOwner());  // null when the main window is gone
    if (chosen && main) ScanProjDir(*main, chosen->second.id);
    w.destroy();
}

void DeleteChosen(SelectProject& w, const xpp::Value& item) {
    const auto chosen = w.Chosen(item.isNumber() ? int(item.num()) : 0);
    const auto main = MainOf(w.setOwner());
    // ZapProj removes the line at this position from ListP, so the picker is destroyed after the
    // call.
    if (chosen && main) ZapProj(*main, chosen->second.id, chosen->first, w.ListP.get());
    w.destroy();
}

}  // namespace

IDEmain& LoadProject(IDEmain& self) {
    self.setTitle(self.Program_Title);
    for (int pos : {2, 3, 4, 5, 14, 13, 9}) EnableBarItem(self, pos, false);
    std::optional<std::vector<ProjectEntry>> read = ReadProjectList();
    // Without a value the read met damage and the user was already told; an empty list gets its
    // message below.
    if (!read) return self;
    std::vector<ProjectEntry> projects = std::move(*read);
    if (projects.empty()) {
        xpp::msgBox("ERROR-No Projects Found!");
        return self;
    }
    // The order must be settled before the picker is made, as Chosen uses a list position as an
    // index into aProjects.
    std::stable_sort(projects.begin(), projects.end(), [](const ProjectEntry& a, const ProjectEntry& b) {
        return xpp::upper(a.name) < xpp::upper(b.name);
    });
    auto w = MakePicker(self, std::move(projects));
    w->create();
    xpp::on(*w->ListP, &xpp::XbpListBox::itemSelected, LoadChosen);
    return self;
}

IDEmain& DeleteProject(IDEmain& self) {
    std::optional<std::vector<ProjectEntry>> read = ReadProjectList();
    if (!read) return self;
    std::vector<ProjectEntry> projects = std::move(*read);
    if (projects.empty()) {
        xpp::msgBox("ERROR-No Projects Found!");
        return self;
    }
    auto w = MakePicker(self, std::move(projects));
    w->title = "Delete Project";
    w->create();
    xpp::on(*w->ListP, &xpp::XbpListBox::itemSelected, DeleteChosen);
    return self;
}

}  // namespace zy
