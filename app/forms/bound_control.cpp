/*
 * Reaches a control's data link by casting to xpp::DataBound, so callers may pass any window. When
 * the cast fails, the link is NIL, loading and saving do nothing, and the control counts as
 * unchanged.
 */
#include "app/forms/bound_control.h"

#include "platform/gui/data_bound.h"

namespace zy {

xpp::Value DataLinkOf(const xpp::XbpWindow& control) {
    const auto* bound = dynamic_cast<const xpp::DataBound*>(&control);
    return bound ? bound->dataLink : xpp::Value();
}

void LoadControl(xpp::XbpWindow& control) {
    if (auto* bound = dynamic_cast<xpp::DataBound*>(&control)) bound->setData();
}

void SaveControl(xpp::XbpWindow& control) {
    if (auto* bound = dynamic_cast<xpp::DataBound*>(&control)) bound->getData();
}

bool ControlChanged(const xpp::XbpWindow& control) {
    const auto* bound = dynamic_cast<const xpp::DataBound*>(&control);
    return bound && bound->changed();
}

}  // namespace zy
