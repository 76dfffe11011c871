#include "app/project/workspace/project_picker.h"

#include "app/common/area_scope.h"
#include "app/forms/caption_collection.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/order_functions.h"
#include "platform/gui/app_focus.h"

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

std::vector<ProjectEntry> ReadProjectList() {
    AreaScope project("PROJECT");
    ordSetFocus("NAME");
    std::vector<ProjectEntry> list;
    for (dbGoTop(); !eof(); dbSkip(1)) list.push_back({fieldGet("NAME").str(), fieldGet("ID").str()});
    return list;
}

}  // namespace zy
