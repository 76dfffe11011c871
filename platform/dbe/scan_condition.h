// FOR and WHILE blocks as a scan of records may take them without evaluating them: the constant .T. (a
// blank condition compiled as ".T."), also inside a counting block (platform/value/counting_block.h), whose
// count is then taken once for every evaluation left out. A count only counts (a progress bar): the copies
// that move records in blocks do not look again for areas after it.
#pragma once

#include "platform/value/counting_block.h"
#include "platform/value/value.h"

namespace xpp {

class ConditionShape {
  public:
    ConditionShape() = default;
    // NIL or a block; anything else is taken as a block that must be evaluated.
    explicit ConditionShape(const Value& block);

    // Whether every evaluation answers .T. with no effect but the count.
    bool alwaysTrue() const { return alwaysTrue_; }
    // What one evaluation left out does: the counting block's count, if any.
    void count() const {
        if (counting_) counting_->count();
    }

  private:
    bool alwaysTrue_ = false;
    const CountingBlock* counting_ = nullptr;  // owned by the block value the caller keeps
};

}  // namespace xpp
