// The duplicate-name test of the project catalogue.
#pragma once

#include <string>

namespace zy {

// True when area `cAlias` holds, under its tag NAME, a visible record other than its current one whose key
// equals `cStr` padded with blanks or cut to 20 characters (not trimmed, not upper-cased; the first record
// with that key is the one compared). The area's notifications are suspended around the moves; the current
// area, and the controlling order and record of `cAlias`, are as they were afterwards.
// REQUIRES: `cAlias` open in the calling thread with a tag NAME of a 20-character text key.
bool CHKDupRec(const std::string& cAlias, const std::string& cStr);

}  // namespace zy
