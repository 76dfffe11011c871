// The run-time errors met while a dictionary is applied: none of them may end the program, whatever the
// tables hold; the run stops and says what went wrong instead.
#pragma once

#include <optional>
#include <string>

#include "platform/sys/error.h"
#include "platform/value/value.h"

namespace zy {

// While it lives, a run-time error that allows no answer (the handler could only break or end the program)
// breaks off the work with its error object kept here, instead of reaching the handler in force before.
// An error the handler may answer (retry, ignore, substitute: a division by zero, a lock, a memo that
// cannot be read) still goes to that handler, as everywhere; a write the system refuses does not: it stops
// the run. The handler in force before is put back at the end.
class ApplyErrorCatch {
  public:
    ApplyErrorCatch();
    ApplyErrorCatch(const ApplyErrorCatch&) = delete;
    ApplyErrorCatch& operator=(const ApplyErrorCatch&) = delete;

    // The error that broke the work off here; null when none did (a break then came from the handler).
    xpp::ErrorRef caught() const;

  private:
    struct State;
    std::shared_ptr<State> state_;
    std::optional<xpp::ScopedErrorBlock> scope_;  // made last: its block reads state_
};

// What the user is told of an error that stopped the work on `file`: the file, the error's description,
// the operation and file it names and the operating-system error, when it has them; for a write the system
// refused, the file written and the reason, as every pass says it (RefusedWriteCause).
std::string ApplyErrorText(const std::string& file, const xpp::Error& e);

}  // namespace zy
