// The run-time error that a piece of code raised.
#pragma once

#include <functional>

#include "platform/sys/error.h"

namespace zytest {

// The run-time error that `fn` raised (as the break value), or nullptr when it raised none. A break with
// another value is passed on.
inline xpp::ErrorRef raisedError(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const xpp::BreakException& e) {
        auto err = e.value().as<xpp::Error>();
        if (!err) throw;
        return err;
    }
    return nullptr;
}

}  // namespace zytest
