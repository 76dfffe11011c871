// The error handler of a user who answers every error box with "Cancel": each error is counted, then breaks
// off what raised it.
#pragma once

#include <atomic>
#include <functional>
#include <span>
#include <utility>

#include "platform/sys/error.h"

namespace zytest {

// The handler as a block: hands each error to `seen` (when given), counts it in `errors` and breaks with it
// (NIL when the handler was given nothing). A handler of another thread (the editor's) counts into the same
// `errors`, which must outlive the block's use.
inline xpp::Value countingBreak(std::atomic<int>& errors,
                                std::function<void(const xpp::ErrorRef&)> seen = {}) {
    return xpp::makeBlock([&errors, seen = std::move(seen)](std::span<const xpp::Value> a) -> xpp::Value {
        const xpp::Value error = a.empty() ? xpp::Value() : a[0];
        if (seen)
            if (const xpp::ErrorRef e = error.as<xpp::Error>()) seen(e);
        ++errors;
        xpp::breakWith(error);
    });
}

// countingBreak as this thread's handler for a scope; the previous handler comes back at its end.
class CountedBreaks {
  public:
    CountedBreaks() : scope_(countingBreak(errors)) {}

    std::atomic<int> errors{0};

  private:
    xpp::ScopedErrorBlock scope_;  // after `errors`, which its block counts into
};

}  // namespace zytest
