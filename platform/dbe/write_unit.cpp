#include "platform/dbe/write_unit.h"

#include <span>

namespace xpp {

namespace {

// One block per thread, made once: a unit runs for every record written.
const Value& breaker() {
    thread_local const Value block = makeBlock(
        [](std::span<const Value> a) -> Value { breakWith(a.empty() ? Value() : a[0]); }, "{|e| Break(e)}");
    return block;
}

bool refusedWrite(const Error& e) {
    return e.genCode == XPP_ERR_WRITE || e.genCode == XPP_ERR_CREATE;
}

}  // namespace

HoldErrors::HoldErrors() : scope_(breaker()) {}

void prepareWriteUnits() {
    (void)breaker();
    (void)errorBlock();
}

bool raiseUnitError(const ErrorRef& error) {
    // The held raise counted a try the user never saw.
    if (error->tries > 0) --error->tries;
    if (!refusedWrite(*error)) raiseFatal(error);
    error->canRetry = true;
    raise(error);  // answers only Retry; any other answer breaks
    return true;
}

}  // namespace xpp
