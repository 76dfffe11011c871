/*
 * Hands the arguments to VeksDialog, adding the font to aPP on the way. The title is a default
 * that MainStart replaces before it creates the window.
 */
#include "app/shell/ide_main_layout.h"

#include "app/forms/arial_font.h"
#include "platform/gui/pres_params.h"

namespace zy {

IDEmain_Layout::IDEmain_Layout(xpp::XbpPartRef oParent, xpp::XbpPartRef oOwner, xpp::Point aPos,
                               xpp::Size aSize, xpp::PresParams aPP, bool lVisible)
    : VeksDialog(std::move(oParent), std::move(oOwner), aPos, aSize, WithArialFont(std::move(aPP)),
                 lVisible) {
    taskList = true;
    title = "IDEmain";
}

}  // namespace zy
