// Short English texts of the generic run-time error codes, for message boxes.
#pragma once

#include <string>

#include "platform/value/value.h"

namespace zy {

// The code, ", " and its text when the code is a known generic error code ("71, File cannot be opened");
// the code alone otherwise ("5", "-3"). The code is written by Ntrim. A value that is no number raises a
// run-time error; when the handler breaks, the result is "".
std::string ErrorText(const xpp::Value& nError);

}  // namespace zy
