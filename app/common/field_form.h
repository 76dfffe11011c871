// The text an entry field edits for a field whose value it cannot edit as it is: a date-time, a double, a
// varchar stored without its padding. A browse column's data link shows the field in its form and stores
// what was typed in it.
#pragma once

#include <optional>
#include <string>

#include "platform/value/value.h"

namespace zy {

enum class FieldForm {
    AsStored,      // the field's own value
    DateTimeText,  // a date-time as "date hh:mm:ss", the date in the thread's date format
    NumberText,    // a number with all its digits (the shortest text that reads back as the same double)
    TrimmedText,   // text whose trailing blanks (the entry field's padding) are no part of the value
};

// What the entry field shows for `fieldValue` in `form`: a text form's text padded with blanks to `width`
// characters, the room the entry field then gives for typing (it takes no more than it was given).
xpp::Value ShownInForm(FieldForm form, const xpp::Value& fieldValue, std::size_t width = 0);
// The value the field stores for `edited`, the entry field's value; nullopt when the text is no value of the
// form, with `why` saying so ("\"12/32/2024\" is no date and time (MM/DD/YYYY hh:mm:ss)").
std::optional<xpp::Value> StoredFromForm(FieldForm form, const xpp::Value& edited, std::string& why);

// A date-time typed as text: the date as CTOD reads it under the thread's date format, then optionally a
// blank and "hh:mm" or "hh:mm:ss" (none: midnight). A text without any digit is the empty date-time.
std::optional<xpp::DateTime> DateTimeFromText(const std::string& text);
// A number typed as text: blanks around it, a sign, digits with one point, an exponent ("1.5e-3"). nullopt
// for anything else and for numbers a double cannot hold.
std::optional<double> NumberFromText(const std::string& text);

}  // namespace zy
