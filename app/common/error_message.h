// The text of a run-time error as the error handler shows it: lines separated by ";".
#pragma once

#include <string>
#include <string_view>

#include "platform/sys/error.h"

namespace zy {

// "Error " (severity above 1) or "Warning ", the subsystem, "/" and the subcode, then ";Description : ",
// ";File : " (when a file is named), ";Operation : " (when an operation is named), ";Thread ID : " and, when
// the cargo is the database-session triple {previous cargo, error number, message}, its text first element
// and its message, each wrapped at 50 characters by LineSplit.
std::string ErrorMessage(const xpp::Error& oError);

// `cText` word-wrapped to lines of at most `nWidth` characters (broken at blanks where possible, a longer
// word cut at the width), trailing blanks removed, joined by ";". "" for an empty text.
std::string LineSplit(std::string_view cText, long nWidth);

}  // namespace zy
