/*
 * Gives the include file name prompt its Save action and shows it, through the shared prompt
 * functions.
 */
#include "app/project/catalogue/include_wnd.h"

namespace zy {

void Include_WND::createLayout() {
    Include_WND_Layout::createLayout();
    WireNamePrompt(*this);
}

void Include_WND::create() {
    Include_WND_Layout::create();
    ShowNamePrompt(*this);
}

}  // namespace zy
