/*
 * Closes a main window's project dialogs in a fixed order and creates the state they share on
 * first request, so callers need no set-up step.
 */
#include "app/project/workspace/workspace.h"

#include <memory>

#include "platform/sys/events.h"

namespace zy {

void Workspace::EndOpenWindows() {
    ToolOpener* const openers[] = {&VersionOpener,    &DllOpener,         &XlibOpener, &XobjOpener,
                                   &NewProjectOpener, &EditProjectOpener, &CodeOpener, &ViewCodeOpener,
                                   &IncludeOpener,    &FormOpener};
    for (ToolOpener* opener : openers) {
        if (!opener->IsOpen()) continue;
        if (const auto dlg = opener->oDlg()) dlg->handleEvent(xpp::EVENT_CLOSE, {}, {});
    }
}

Workspace& WorkspaceOf(IDEmain& m) {
    if (auto* workspace = dynamic_cast<Workspace*>(m.Part())) return *workspace;
    auto made = std::make_unique<Workspace>();
    // The reference is taken before the move empties `made`; the object itself keeps its address.
    Workspace& workspace = *made;
    m.SetPart(std::move(made));
    return workspace;
}

}  // namespace zy
