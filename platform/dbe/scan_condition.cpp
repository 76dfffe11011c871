/*
 * Unwraps at most one counting block and tests the block inside for constant truth; the counter is
 * kept only when that test succeeds.
 */
#include "platform/dbe/scan_condition.h"

#include "platform/macro/constant_shape.h"

namespace xpp {

ConditionShape::ConditionShape(const Value& block) {
    if (!block.isBlock() || !block.block()) return;
    const Block* seen = block.block().get();
    if (const auto* c = dynamic_cast<const CountingBlock*>(seen)) {
        counting_ = c;
        seen = c->inner().get();
    }
    alwaysTrue_ = seen && constantTrue(*seen);
    if (!alwaysTrue_) counting_ = nullptr;
}

}  // namespace xpp
