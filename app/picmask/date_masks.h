// Date masks of plain entry fields and the date check run when a date field is left. The separator, the
// order of day, month and year and the century come from the locale items 9, 10 and 11, which follow the
// thread's date format.
#pragma once

#include "platform/gui/xbp_sle.h"

namespace zy {

// Dates: digits and the separator; the separator stays only as the 3rd or 6th character, and a digit typed
// there is put after an inserted separator.
void SLEDate(int nKey, xpp::XbpSle& o);
// Month and year ("12/99"): as SLEDate with the single separator place 3.
void SLEMonthYear(int nKey, xpp::XbpSle& o);

// True when the field's text is blank (an empty date: blanks between its separators) or a date. Otherwise
// names what is wrong in message boxes ("Bad date format! Month MM/DD/YY", "... Day ...", "Bad date format!
// Missing Delimiter.", "Bad date format! Unable to parse.") and answers false; after a bad month or day it
// also gives the field the focus back.
bool SLEValidateDate(xpp::XbpSle& o);

}  // namespace zy
