/*
 * Has each control with a block as data link write its value.
 */
#include "platform/gui/gather.h"

namespace xpp {

void gather(const std::vector<std::shared_ptr<DataBound>>& controls) {
    for (const auto& c : controls)
        if (c && c->dataLink.isBlock()) c->getData();
}

}  // namespace xpp
