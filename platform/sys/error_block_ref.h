// A scope that lends the calling thread a handler block it does not copy: for scopes taken once per record
// written, where the copy and the moves of a ScopedErrorBlock cost as much as the rest of the write.
#pragma once

#include "platform/value/value.h"

namespace xpp {

// Makes `block` the calling thread's handler while it lives, as ScopedErrorBlock does, and then puts back
// exactly what was there. REQUIRES: `block` outlives the scope (a block the thread keeps). Taking and leaving
// the scope stores two pointers; what was in force is kept aside only when the handler is replaced while the
// scope lives (ERRORBLOCK(new) or a ScopedErrorBlock inside it), and put back at its end as ScopedErrorBlock
// would. Implemented beside the thread's handler (error.cpp).
class ScopedErrorBlockRef {
  public:
    explicit ScopedErrorBlockRef(const Value& block);
    ~ScopedErrorBlockRef();
    ScopedErrorBlockRef(const ScopedErrorBlockRef&) = delete;
    ScopedErrorBlockRef& operator=(const ScopedErrorBlockRef&) = delete;

    // The thread's handler is about to be replaced while this scope is the innermost: keeps what was in force
    // before it. Called by the handler's owner only.
    void keep(bool own, Value block) noexcept;

  private:
    const Value* savedLent_;
    ScopedErrorBlockRef* savedLender_;
    bool kept_ = false;
    bool keptOwn_ = false;
    Value keptBlock_;
};

}  // namespace xpp
