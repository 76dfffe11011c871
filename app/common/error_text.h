// Short English texts of the generic run-time error codes, for message boxes.
#pragma once

#include <string>

#include "platform/sys/error.h"
#include "platform/value/value.h"

namespace zy {

// The code, ", " and its text when the code is a known generic error code ("71, File cannot be opened");
// the code alone otherwise ("5", "-3"). The code is written by Ntrim. A value that is no number raises a
// run-time error; when the handler breaks, the result is "".
std::string ErrorText(const xpp::Value& nError);

// The text of the error's generic code as above; when the error carries no OS code (0), a code text that
// speaks of an OS error leaves that part out ("41, Internal data structures corrupted").
std::string ErrorText(const xpp::Error& oError);

}  // namespace zy
