/*
 * Mle is used right after the base create, so that call has to come first.
 */
#include "app/project/workspace/results_wnd.h"

#include "platform/gui/app_focus.h"

namespace zy {

using namespace xpp;

void Results::create() {
    Results_Layout::create();
    Mle->setEditable(false);
    show();
    setAppFocus(std::dynamic_pointer_cast<XbpWindow>(selfRef()));
}

}  // namespace zy
