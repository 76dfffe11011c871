// One write unit of the table engines: everything one record write changes in the table, its memo file
// and its order files, done whole or not at all.
#pragma once

#include <functional>

#include "platform/value/value.h"

namespace xpp {

// While it lives, a run-time error breaks off what raised it, with the error object as the break's value,
// instead of reaching the thread's handler. The handler in force is put back.
class HoldErrors {
  public:
    HoldErrors();
    ~HoldErrors();
    HoldErrors(const HoldErrors&) = delete;
    HoldErrors& operator=(const HoldErrors&) = delete;

  private:
    Value previous_;
};

// Runs `attempt`. A run-time error raised inside it does not reach the thread's error handler there: `undo`
// first puts back what the attempt wrote (every file as before the attempt), and only then is the error
// raised. A refused write (genCode 74 or 70) may be retried: Retry runs `attempt` again, whole. Any other
// error is raised as it was. When the handler breaks, the break leaves here with the files as `undo` left
// them; the caller's own state (what it meant to write) is its to settle.
void runWriteUnit(const std::function<void()>& attempt, const std::function<void()>& undo);

}  // namespace xpp
