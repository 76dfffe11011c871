/*
 * Gives the form name prompt its Save action and shows it, through the shared prompt functions.
 */
#include "app/project/catalogue/form_wnd.h"

namespace zy {

void Form_WND::createLayout() {
    Form_WND_Layout::createLayout();
    WireNamePrompt(*this);
}

void Form_WND::create() {
    Form_WND_Layout::create();
    ShowNamePrompt(*this);
}

}  // namespace zy
