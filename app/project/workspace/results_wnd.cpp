#include "app/project/workspace/results_wnd.h"

#include "app/forms/controls.h"
#include "platform/gui/app_focus.h"

namespace zy {

using namespace xpp;
using namespace kit;

void Results_Layout::createLayout() {
    Mle = Entry<XbpMle>(drawingArea(), {8, 8}, {304, 336}, TabStop, [](XbpMle& m) {
        m.editable = false;
        m.clipSiblings = true;
    });
}

void Results::create() {
    Results_Layout::create();
    Mle->setEditable(false);
    show();
    setAppFocus(std::dynamic_pointer_cast<XbpWindow>(selfRef()));
}

}  // namespace zy
