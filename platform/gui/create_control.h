// createControl: a control made, configured and created in one call.
#pragma once

#include <concepts>
#include <memory>
#include <utility>

#include "platform/gui/geometry.h"
#include "platform/gui/pres_params.h"
#include "platform/gui/xbp_part.h"

namespace xpp {

namespace detail {

template <class T, class Option>
void applyControlOption(T& control, Option&& option) {
    if constexpr (std::convertible_to<Option, const PresParams&>) {
        const PresParams& pp = option;
        control.presParams.insert(control.presParams.end(), pp.begin(), pp.end());
    } else {
        static_assert(std::invocable<Option, T&>, "an option is PresParams or a callable taking the control");
        std::forward<Option>(option)(control);
    }
}

}  // namespace detail

// Makes a control of class T in `parent` (its owner is the parent) at `pos` with `size`, applies `options`
// in order and creates it. An option is either PresParams (added to the control's presentation parameters)
// or a callable taking T& that sets its configuration members (caption, options, tabStop, dataLink, ...).
// Returns the created control; the parent holds it in its child list.
template <class T, class... Options>
std::shared_ptr<T> createControl(const XbpPartRef& parent, Point pos, Size size, Options&&... options) {
    auto control = std::make_shared<T>(parent, XbpPartRef{}, pos, size);
    (detail::applyControlOption(*control, std::forward<Options>(options)), ...);
    control->create();
    return control;
}

}  // namespace xpp
