#include "platform/dbe/write_unit.h"

#include <unistd.h>

#include <atomic>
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

// Program-wide test switch (see setUnitCrashPointForTesting): the units still to begin up to the one that
// ends the process (all ones once it began), and its step.
std::atomic<std::uint64_t> crashUnit{0};
std::atomic<int> crashStep{0};

}  // namespace

void setUnitCrashPointForTesting(std::uint64_t unit, int step) {
    crashStep.store(step);
    crashUnit.store(unit);
}

void unitStep(int step) {
    constexpr std::uint64_t kArmed = ~std::uint64_t(0);
    const std::uint64_t left = crashUnit.load();
    if (left == 0) return;
    if (left != kArmed) {
        if (step != 0) return;
        if (left > 1) {
            crashUnit.store(left - 1);
            return;
        }
        // From this unit on, the first to reach the step ends the process.
        crashUnit.store(kArmed);
    }
    if (step == crashStep.load()) ::_exit(0);
}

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
