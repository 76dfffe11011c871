#include "app/project/workspace/project_picker.h"

#include "app/common/area_scope.h"
#include "app/forms/caption_collection.h"
#include "app/project/catalogue/catalogue_damage.h"
#include "app/project/workspace/damaged_files.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/order_functions.h"
#include "platform/gui/app_focus.h"
#include "platform/value/text.h"

namespace zy {

using namespace xpp;

void SelectProject::create() {
    SelectProject_Layout::create();
    for (const ProjectEntry& p : aProjects) ListP->addItem(p.name);
    aCaptionObjs = GetCaptionObj(*drawingArea());
    Translate();
    show();
    setAppFocus(ListP);
}

std::optional<std::pair<int, ProjectEntry>> SelectProject::Chosen(int item) const {
    const std::vector<int> marked = ListP->getData();
    const int p = marked.empty() ? item : marked.front();
    if (p < 1 || p > int(aProjects.size())) return std::nullopt;
    return std::pair{p, aProjects[std::size_t(p - 1)]};
}

std::optional<std::vector<ProjectEntry>> ReadProjectList() {
    AreaScope project("PROJECT");
    std::vector<ProjectEntry> list;
    const bool read = ToldIfDamaged("The list of projects could not be read. ", [&list] {
        // A table damaged while the program runs may still read as blank rows: it is told, not listed.
        RaiseIfDamaged("PROJECT");
        ordSetFocus("NAME");
        for (dbGoTop(); !eof(); dbSkip(1)) {
            // A row being made in an "Add New Project" window (here or in another copy) has no ID or work
            // directory until its Save: it is no project to load or delete yet.
            if (alltrim(fieldGet("ID").str()).empty() || alltrim(fieldGet("WORKDIR").str()).empty()) continue;
            list.push_back({fieldGet("NAME").str(), fieldGet("ID").str()});
        }
    });
    if (!read) return std::nullopt;
    return list;
}

}  // namespace zy
