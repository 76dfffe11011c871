#include "app/shell/end_open_windows.h"

#include "app/shell/app_quit.h"
#include "platform/sys/events.h"

namespace zy {

void EndOpenWindows(IDEmain& m) {
    if (MainPart* part = m.Part()) part->EndOpenWindows();
    ToolOpener& settings = m.SettingsOpener();
    // The window's own close action: a record appended for it is tombstoned there.
    if (settings.IsOpen()) {
        if (const auto dlg = settings.oDlg()) dlg->handleEvent(xpp::EVENT_CLOSE, {}, {});
    }
}

void QuitFromMain(IDEmain& m) {
    EndOpenWindows(m);
    APPQuit();
}

}  // namespace zy
