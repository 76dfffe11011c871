#include "platform/gui/app_focus.h"

#include <QWidget>

#include "platform/gui/gui_internal.h"
#include "platform/sys/thread_id.h"

namespace xpp {

namespace {
thread_local XbpWindowRef tAppWindow;
}

XbpWindowRef setAppFocus() {
    return guiimpl::focusOf(threadId());
}

XbpWindowRef setAppFocus(const XbpWindowRef& o) {
    XbpWindowRef old = setAppFocus();
    if (!o) return old;
    runInGui([&] {
        QWidget* w = o->widget();
        if (!w) return;
        QWidget* top = w->window();
        if (!top->isVisible()) return;
        const guiimpl::ProgramFocusMove byProgram;
        guiimpl::raiseAndActivate(top);
        w->setFocus(Qt::OtherFocusReason);
    });
    guiimpl::noteFocus(threadId(), o);
    return old;
}

XbpWindowRef setAppWindow() {
    return tAppWindow;
}

XbpWindowRef setAppWindow(const XbpWindowRef& o) {
    XbpWindowRef old = tAppWindow;
    tAppWindow = o;
    return old;
}

}  // namespace xpp
