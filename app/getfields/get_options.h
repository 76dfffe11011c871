// The window kit's options for a get field (see app/forms/controls.h), so that a dialog makes one in a line:
// kit::Entry<XbpGet>(parent, pos, size, Link(block), Picture("@!"), Editable(yes), TabStop, Name("Filter")).
#pragma once

#include <string>
#include <utility>

#include "app/getfields/xbp_get.h"
#include "platform/value/value.h"

namespace zy::kit {

// The field's picture ("@!": upper case).
inline auto Picture(std::string picture) {
    return [picture = std::move(picture)](XbpGet& g) { g.picture(xpp::Value(picture)); };
}

}  // namespace zy::kit
