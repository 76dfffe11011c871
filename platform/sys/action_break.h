// The end of a user's action that a break left: told of, it ends quietly; untold, its reason reaches the
// user.
#pragma once

#include <functional>

#include "platform/sys/error.h"

namespace xpp {

// The outermost recovery of a user's action (an event's handling, a control's callback). A break the user
// was told of (userTold()) ends the action quietly. One nobody told of is handed to the break teller first,
// with its error object (a break without one: error 333 "Function was terminated by BREAK()"), so that the
// user hears why the action ended. The action has ended either way; nothing is raised from here.
void endActionOnBreak(const BreakException& b) noexcept;

// Shows the user the error of a break nobody told of (see endActionOnBreak); false when it had no way to.
// Program-wide, installed once at start-up by the application's error system. Without one, or when it fails,
// the error's text goes to the standard error stream. Returns the previous one.
using BreakTeller = std::function<bool(const ErrorRef&)>;
BreakTeller setBreakTeller(BreakTeller teller);

}  // namespace xpp
