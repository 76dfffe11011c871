#include "app/shell/error_log_layout.h"

#include "platform/gui/pres_params.h"

namespace zy {

namespace {

xpp::PresParams WithFont(xpp::PresParams pp) {
    pp.emplace_back(xpp::PP_COMPOUNDNAME, xpp::Value("8.Arial"));
    return pp;
}

std::shared_ptr<xpp::XbpPushButton> MakeButton(const xpp::XbpPartRef& area, const char* caption,
                                               xpp::Point pos) {
    auto b = std::make_shared<xpp::XbpPushButton>(area, xpp::XbpPartRef{}, pos, xpp::Size{96, 36});
    b->caption = caption;
    b->tabStop = true;
    b->activate = [](const xpp::Value&, const xpp::Value&, xpp::XbpPartHandler&) {};
    b->create();
    return b;
}

}  // namespace

Error_log_Layout::Error_log_Layout(xpp::XbpPartRef oParent, xpp::XbpPartRef oOwner, xpp::Point aPos,
                                   xpp::Size aSize, xpp::PresParams aPP, bool lVisible)
    : VeksDialog(std::move(oParent), std::move(oOwner), aPos, aSize, WithFont(std::move(aPP)), lVisible) {
    taskList = true;
    title = "Error_log";
}

bool Error_log_Layout::isDerivedFrom(std::string_view name) const {
    return xpp::equalsIgnoreCase(name, "_Error_log") || VeksDialog::isDerivedFrom(name);
}

void Error_log_Layout::createLayout() {
    ErrDisplay =
        std::make_shared<xpp::XbpMle>(drawingArea(), xpp::XbpPartRef{}, xpp::Point{12, 24},
                                      xpp::Size{468, 336}, xpp::PresParams{{xpp::PP_BGCLR, xpp::Value(-47)}});
    ErrDisplay->tabStop = true;
    ErrDisplay->editable = false;
    ErrDisplay->create();
    XPPERROR = MakeButton(drawingArea(), "XppError", {492, 312});
    XppFatal = MakeButton(drawingArea(), "XppFatal", {492, 264});
}

}  // namespace zy
