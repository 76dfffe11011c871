#include "app/shell/end_open_windows.h"

#include "app/shell/app_quit.h"
#include "platform/sys/events.h"

namespace zy {

void EndOpenWindows(IDEmain& m) {
    ToolOpener* const openers[] = {&m.VersionOpener, &m.DllOpener,        &m.XlibOpener,
                                   &m.XobjOpener,    &m.NewProjectOpener, &m.EditProjectOpener,
                                   &m.CodeOpener,    &m.ViewCodeOpener,   &m.IncludeOpener,
                                   &m.FormOpener,    &m.SettingsOpener()};
    for (ToolOpener* opener : openers) {
        if (!opener->IsOpen()) continue;
        // The window's own close action: a record appended for it is tombstoned there.
        if (const auto dlg = opener->oDlg()) dlg->handleEvent(xpp::EVENT_CLOSE, {}, {});
    }
}

void QuitFromMain(IDEmain& m) {
    EndOpenWindows(m);
    APPQuit();
}

}  // namespace zy
