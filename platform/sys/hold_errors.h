// A span in which every run-time error breaks off what raised it instead of reaching the thread's handler.
#pragma once

#include "platform/sys/error_block_ref.h"
#include "platform/value/value.h"

namespace xpp {

// The error block {|e| Break(e)}: breaks with the error object (NIL when it is given nothing). The calling
// thread's own, made once.
const Value& breakBlock();

// While it lives, a run-time error breaks off what raised it, with the error object as the break's value,
// instead of reaching the thread's handler. The handler in force is put back. The block is the thread's own,
// lent without a copy: a write unit takes one for every record written.
class HoldErrors {
  public:
    HoldErrors();

  private:
    ScopedErrorBlockRef scope_;
};

}  // namespace xpp
