#include "app/shell/ide_main_layout.h"

#include "platform/gui/pres_params.h"

namespace zy {

namespace {

xpp::PresParams WithFont(xpp::PresParams pp) {
    pp.emplace_back(xpp::PP_COMPOUNDNAME, xpp::Value("8.Arial"));
    return pp;
}

}  // namespace

IDEmain_Layout::IDEmain_Layout(xpp::XbpPartRef oParent, xpp::XbpPartRef oOwner, xpp::Point aPos,
                               xpp::Size aSize, xpp::PresParams aPP, bool lVisible)
    : VeksDialog(std::move(oParent), std::move(oOwner), aPos, aSize, WithFont(std::move(aPP)), lVisible) {
    taskList = true;
    title = "IDEmain";
}

}  // namespace zy
