/*
 * Each thread's first breakBlock call builds its block; HoldErrors passes that lasting block to
 * its scope by reference.
 */
#include "platform/sys/hold_errors.h"

#include <span>

#include "platform/sys/error.h"

namespace xpp {

const Value& breakBlock() {
    thread_local const Value block = makeBlock(
        [](std::span<const Value> a) -> Value { breakWith(a.empty() ? Value() : a[0]); }, "{|e| Break(e)}");
    return block;
}

HoldErrors::HoldErrors() : scope_(breakBlock()) {}

}  // namespace xpp
