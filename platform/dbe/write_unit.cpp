#include "platform/dbe/write_unit.h"

#include <unistd.h>

#include <atomic>
#include <span>

namespace xpp {

namespace {

// The handler a file's error goes to inside the innermost BreakOnError of the thread (none: every error
// breaks).
thread_local BreakOnError::Passing tPassing;

// The block of BreakOnError, one per thread, made once.
const Value& passingBreaker() {
    thread_local const Value block = makeBlock(
        [](std::span<const Value> a) -> Value {
            const auto e = a.empty() ? nullptr : a[0].as<Error>();
            if (e && tPassing.handler && isFileError(*e) && tPassing.handler->isBlock())
                return tPassing.handler->eval(a);
            breakWith(a.empty() ? Value() : a[0]);
        },
        "{|e| Break(e)}");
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

bool isFileError(const Error& e) {
    return e.osCode != 0 || e.genCode == XPP_ERR_READ || e.genCode == XPP_ERR_CORRUPT ||
           e.genCode == XPP_ERR_OPEN;
}

// The members are made in order: the handler in force is read before the scope replaces it.
BreakOnError::BreakOnError(bool fileErrorsToHandler)
    : saved_(tPassing), previous_(fileErrorsToHandler ? errorBlock() : Value()), scope_(passingBreaker()) {
    tPassing.handler = fileErrorsToHandler ? &previous_ : nullptr;
}

BreakOnError::~BreakOnError() {
    tPassing = saved_;
}

void prepareWriteUnits() {
    (void)breakBlock();
    (void)passingBreaker();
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
