// "Set Scope/Filter": bounds the focused table by a top and a bottom scope of its controlling order and by a
// filter, moves it to the first record that remains and takes back a scope or filter that leaves none.
#include <memory>
#include <string>

#include "app/common/expression_test.h"
#include "app/common/message_boxes.h"
#include "app/getfields/xbp_get.h"
#include "app/getfields/xbp_get_controller.h"
#include "app/tableeditor/browse/dialog_controls.h"
#include "app/tableeditor/browse/focus_browse.h"
#include "app/tableeditor/frame/editor_commands.h"
#include "app/forms/modal_frame.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/filter_functions.h"
#include "platform/dbe/order_functions.h"
#include "platform/gui/app_focus.h"
#include "platform/gui/xbp_check_box.h"
#include "platform/macro/compile.h"
#include "platform/value/convert.h"

namespace zy {

namespace {

constexpr int kScopeWidth = 30;
constexpr int kFilterWidth = 60;

// The dialog's three values, bound to its entry fields, and how it was left. Shared with the controls'
// callbacks: a field may still store its text when its focus-loss event comes after the dialog has gone.
struct ScopeValues {
    xpp::Value cTopScope, cBottomScope, cFilter;
    bool lSet = false;
};
using ScopeValuesRef = std::shared_ptr<ScopeValues>;

xpp::Value blanks(int n) {
    return xpp::Value(std::string(std::size_t(n), ' '));
}

xpp::Value link(const ScopeValuesRef& values, xpp::Value ScopeValues::*member) {
    return xpp::makeBlock([values, member](std::span<const xpp::Value> a) {
        if (!a.empty()) (*values).*member = a[0];
        return (*values).*member;
    });
}

std::shared_ptr<XbpGet> scopeField(const xpp::XbpPartRef& parent, xpp::Point pos, xpp::Size size,
                                   const ScopeValuesRef& values, xpp::Value ScopeValues::*member,
                                   bool editable) {
    return xpp::createControl<XbpGet>(parent, pos, size, dialog::entryPP(), [&](XbpGet& g) {
        g.dataLink = link(values, member);
        g.picture(xpp::Value(std::string("@!")));
        g.editable = editable;
        g.tabStop = true;
    });
}

// The start or end field: "Beginning of Table" / "End of Table" empties the value and locks the field,
// the value's own button opens it for typing.
void ScopeSet(XbpGet& field, xpp::Value& value, bool lTableEnd) {
    if (lTableEnd) {
        value = blanks(kScopeWidth);
        field.SetData(value);
        field.setEditable(false);
    } else {
        field.setEditable(true);
        xpp::setAppFocus(std::dynamic_pointer_cast<xpp::XbpWindow>(field.shared_from_this()));
    }
}

// The filter box toggles on the field's state, not its own.
void FilterSet(XbpGet& field, xpp::Value& value) {
    if (field.editable) {
        value = blanks(kFilterWidth);
        field.SetData(value);
        field.setEditable(false);
    } else {
        field.setEditable(true);
        xpp::setAppFocus(std::dynamic_pointer_cast<xpp::XbpWindow>(field.shared_from_this()));
    }
}

std::string text(const xpp::Value& v) {
    return v.isString() ? v.str() : std::string();
}

// Applies the values after "Set"; true when a scope or a filter was set, set again or removed.
bool Apply(const ScopeValues& v) {
    bool lRetVal = false;
    if (xpp::ordNumber() > 0) {
        const bool topEmpty = xpp::empty(v.cTopScope), bottomEmpty = xpp::empty(v.cBottomScope);
        if (topEmpty && !xpp::empty(xpp::dbScope(1))) {
            xpp::dbClearScope(1);
            xpp::dbGoTop();
            lRetVal = true;
        }
        if (bottomEmpty && !xpp::empty(xpp::dbScope(2))) {
            xpp::dbClearScope(2);
            xpp::dbGoTop();
            lRetVal = true;
        }
        if (!topEmpty || !bottomEmpty) {
            if (!topEmpty) xpp::dbSetScope(1, v.cTopScope);
            if (!bottomEmpty) xpp::dbSetScope(2, v.cBottomScope);
            xpp::dbGoTop();
            if (xpp::eof()) {
                Errm("No records fit scope");
                xpp::dbClearScope(255);
                xpp::dbGoTop();
            }
            lRetVal = true;
        }
    }
    const std::string cFilter = text(v.cFilter);
    if (!xpp::empty(v.cFilter) && TestCondition(cFilter)) {
        xpp::dbSetFilter(xpp::evalMacro("{||" + cFilter + "}"), cFilter);
        xpp::dbGoTop();
        if (xpp::eof()) {
            Errm("No records match filter");
            xpp::dbClearFilter();
            xpp::dbGoTop();
        }
        lRetVal = true;
    } else if (!xpp::dbFilter().empty()) {
        xpp::dbClearFilter();
        xpp::dbGoTop();
        lRetVal = true;
    }
    return lRetVal;
}

}  // namespace

void SetScope() {
    auto browse = FocusBrowse();
    if (!browse) return;
    auto values = std::make_shared<ScopeValues>();
    ScopeValues& v = *values;
    const xpp::Value top = xpp::dbScope(1), bottom = xpp::dbScope(2);
    const std::string filter = xpp::dbFilter();
    v.cTopScope = top.isNil() ? blanks(kScopeWidth) : top;
    v.cBottomScope = bottom.isNil() ? blanks(kScopeWidth) : bottom;
    v.cFilter = filter.empty() ? blanks(kFilterWidth) : xpp::Value(filter);
    const bool ordered = xpp::ordNumber() > 0;

    ModalFrame frame(ModalSpec{{477, 251}, "Set Scope/Filter", false, {}, "8.Helv", true});
    auto da = frame.drawingArea();
    const auto radio = [&](const xpp::XbpPartRef& parent, xpp::Point pos, int width, const char* caption,
                           bool selected) {
        auto r =
            xpp::createControl<xpp::XbpRadioButton>(parent, pos, {width, 24}, [&](xpp::XbpRadioButton& b) {
                b.caption = xpp::Value(std::string(caption));
                b.selection = selected;
                b.tabStop = true;
            });
        frame.adopt(r);
        return r;
    };
    auto group1 = dialog::groupBox(da, {12, 120}, {216, 84}, "Starting Scope");
    auto oBTRB = radio(group1, {12, 36}, 120, "Beginning of Table", top.isNil());
    auto oSVRB = radio(group1, {12, 12}, 84, "Start Value:", !top.isNil());
    auto oBegScope = scopeField(group1, {96, 12}, {108, 24}, values, &ScopeValues::cTopScope, !top.isNil());
    frame.adopt(oBegScope);
    auto group2 = dialog::groupBox(da, {240, 120}, {216, 84}, "Ending Scope");
    auto oETRB = radio(group2, {12, 36}, 120, "End of Table", bottom.isNil());
    auto oEVRB = radio(group2, {12, 12}, 84, "End Value:", !bottom.isNil());
    auto oEndScope =
        scopeField(group2, {96, 12}, {108, 24}, values, &ScopeValues::cBottomScope, !bottom.isNil());
    frame.adopt(oEndScope);
    if (!ordered)
        for (const xpp::XbpWindowRef& w : {xpp::XbpWindowRef(oSVRB), xpp::XbpWindowRef(oBegScope),
                                           xpp::XbpWindowRef(oEVRB), xpp::XbpWindowRef(oEndScope)})
            w->disable();
    auto group3 = dialog::groupBox(da, {12, 48}, {444, 60}, "Filter");
    auto oSFCB = xpp::createControl<xpp::XbpCheckBox>(group3, {12, 12}, {84, 24}, [&](xpp::XbpCheckBox& c) {
        c.caption = xpp::Value(std::string("Filter:"));
        c.selection = !filter.empty();
        c.tabStop = true;
    });
    frame.adopt(oSFCB);
    auto oFilter = scopeField(group3, {72, 12}, {360, 24}, values, &ScopeValues::cFilter, !filter.empty());
    frame.adopt(oFilter);
    auto set = dialog::button(da, {240, 12}, "Set");
    auto close = dialog::button(da, {360, 12}, "Close");

    // The callbacks hold the fields weakly: each field holds its parent's callbacks' owner chain.
    const auto scopeSet = [values](const std::shared_ptr<XbpGet>& field, xpp::Value ScopeValues::*member,
                                   bool lTableEnd) {
        return [values, member, lTableEnd, weak = std::weak_ptr<XbpGet>(field)](
                   const xpp::Value&, const xpp::Value&, xpp::XbpPartHandler&) {
            if (auto f = weak.lock()) ScopeSet(*f, (*values).*member, lTableEnd);
        };
    };
    oBTRB->selected = scopeSet(oBegScope, &ScopeValues::cTopScope, true);
    oSVRB->selected = scopeSet(oBegScope, &ScopeValues::cTopScope, false);
    oETRB->selected = scopeSet(oEndScope, &ScopeValues::cBottomScope, true);
    oEVRB->selected = scopeSet(oEndScope, &ScopeValues::cBottomScope, false);
    oSFCB->selected = [values, weak = std::weak_ptr<XbpGet>(oFilter)](const xpp::Value&, const xpp::Value&,
                                                                      xpp::XbpPartHandler&) {
        if (auto f = weak.lock()) FilterSet(*f, values->cFilter);
    };

    close->activate = [values](const xpp::Value&, const xpp::Value&, xpp::XbpPartHandler&) {
        values->lSet = false;
        PostDialogQuit();
    };

    auto controller = std::make_shared<XbpGetController>(frame.dialog());
    // "Set" stores every field's text first: the field being edited may not have seen its focus loss yet.
    set->activate = [values, weak = std::weak_ptr<XbpGetController>(controller)](
                        const xpp::Value&, const xpp::Value&, xpp::XbpPartHandler&) {
        if (auto c = weak.lock()) c->getData();
        values->lSet = true;
        PostDialogQuit();
    };
    controller->create();
    controller->read(1, false);
    frame.run(oBTRB, browse);
    controller->destroy();

    if (v.lSet && Apply(v)) browse->goTop().refreshAll().forceStable();
}

}  // namespace zy
