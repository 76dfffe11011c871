#include "app/forms/bound_control.h"

#include "platform/gui/xbp_check_box.h"
#include "platform/gui/xbp_mle.h"
#include "platform/gui/xbp_sle.h"
#include "platform/gui/xbp_spinbutton.h"

namespace zy {

xpp::Value DataLinkOf(const xpp::XbpWindow& control) {
    if (auto* s = dynamic_cast<const xpp::XbpSle*>(&control)) return s->dataLink;
    if (auto* m = dynamic_cast<const xpp::XbpMle*>(&control)) return m->dataLink;
    if (auto* c = dynamic_cast<const xpp::XbpCheckBox*>(&control)) return c->dataLink;
    if (auto* n = dynamic_cast<const xpp::XbpSpinbutton*>(&control)) return n->dataLink;
    return {};
}

void LoadControl(xpp::XbpWindow& control) {
    if (auto* s = dynamic_cast<xpp::XbpSle*>(&control))
        s->setData();
    else if (auto* m = dynamic_cast<xpp::XbpMle*>(&control))
        m->setData();
    else if (auto* c = dynamic_cast<xpp::XbpCheckBox*>(&control))
        c->setData();
    else if (auto* n = dynamic_cast<xpp::XbpSpinbutton*>(&control))
        n->setData();
}

void SaveControl(xpp::XbpWindow& control) {
    if (auto* s = dynamic_cast<xpp::XbpSle*>(&control))
        s->getData();
    else if (auto* m = dynamic_cast<xpp::XbpMle*>(&control))
        m->getData();
    else if (auto* c = dynamic_cast<xpp::XbpCheckBox*>(&control))
        c->getData();
    else if (auto* n = dynamic_cast<xpp::XbpSpinbutton*>(&control))
        n->getData();
}

bool ControlChanged(const xpp::XbpWindow& control) {
    if (auto* s = dynamic_cast<const xpp::XbpSle*>(&control)) return s->changed();
    if (auto* m = dynamic_cast<const xpp::XbpMle*>(&control)) return m->changed();
    if (auto* n = dynamic_cast<const xpp::XbpSpinbutton*>(&control)) return n->changed();
    return false;
}

}  // namespace zy
