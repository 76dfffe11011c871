/*
 * Puts a single text area of 304 by 336 into the 327 by 379 window, reachable by Tab.
 */
#include "app/project/workspace/results_wnd_layout.h"

#include "app/forms/controls.h"

namespace zy {

using namespace xpp;
using namespace kit;

void Results_Layout::createLayout() {
    Mle = Entry<XbpMle>(drawingArea(), {8, 8}, {304, 336}, TabStop, [](XbpMle& m) {
        m.editable = false;
        m.clipSiblings = true;
    });
}

}  // namespace zy
