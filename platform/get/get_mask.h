// The edit mask of one Get: one mask character per buffer position, made from the picture for the type of
// the edited value, and the conversions between a value and its edit buffer.
#pragma once

#include <string>
#include <string_view>

#include "platform/get/get_picture.h"
#include "platform/value/date.h"
#include "platform/value/value.h"

namespace xpp {

class GetMask {
  public:
    GetMask() = default;
    // Builds the mask of `picture` for `value`'s type. Without a template a type's default form is used:
    // text one position per character of the value ("!" under "@!", the date form under "@D"); numbers the
    // form of STR(value) with its width and decimals; dates the thread's date format (its order and
    // separator, four-digit years when the century is on; day, month and year with "/" under "@E"); logicals
    // one letter "L". A date value always uses the date form. Reads the thread's date settings at
    // construction.
    GetMask(const GetPicture& picture, const Value& value);

    // 'C', 'N', 'D', 'L', or 'U' for a value that cannot be edited (the mask is then empty).
    char type() const { return type_; }
    const std::string& mask() const { return mask_; }
    int size() const { return static_cast<int>(mask_.size()); }
    // REQUIRES: 1 <= pos <= size().
    bool editable(int pos) const { return GetPicture::isEditable(type_, mask_[pos - 1]); }
    // The first and last edit positions (1-based); 0 when there is none.
    int firstEditable() const;
    int lastEditable() const;
    // The position of the decimal point of a number mask; size() + 1 for a number without decimals; 0 for
    // the other types.
    int decPos() const { return decPos_; }
    // The character a position takes when typed, or nothing (see GetPicture::accept).
    std::optional<char> accept(int pos, char c) const;

    // The edit buffer of `v`, exactly size() characters. Numbers are right-aligned in their integer places
    // with the decimal point in place; a number that does not fit fills its places with "*".
    std::string format(const Value& v) const;
    // The buffer with every edit position blank and the literals in place.
    std::string blank() const;
    // The value a buffer holds (the runtime's unTransform). Text: the buffer without "@R" literals, followed
    // by the part of `original` beyond it. Numbers: the digits before and after the decimal point (the one at
    // decPos, else the first), negative when a "-" or "(" appears (or "DB" under "@X"), with `original`'s
    // width; a buffer of "*" without digits (a value that did not fit) gives `original` back unchanged.
    // Dates: the empty date for a blank buffer or for a buffer that holds no valid date (see badDate).
    // Logicals: true for "T" or "Y".
    Value parse(std::string_view buffer, const Value& original) const;
    // For a date mask: true when the buffer is neither blank nor a valid date (an impossible day or month,
    // a missing digit group). False for the other types.
    bool badDate(std::string_view buffer) const;

  private:
    bool parseDate(std::string_view buffer, Date& out) const;
    std::string formatNumber(double v) const;
    std::string formatDate(Date d) const;
    void setDateParts(const DateLayout& layout);

    char type_ = 'U';
    std::string mask_;
    bool upper_ = false;      // "@!"
    bool insertR_ = false;    // "@R": text literals are not part of the value
    bool zeroBlank_ = false;  // "@Z"
    bool european_ = false;   // "@E"
    bool debit_ = false;      // "@X": "DB" marks a negative number
    int decPos_ = 0;
    struct DatePart {
        char kind = 0;  // 'Y', 'M', 'D'; 0 when the mask is no date mask
        int start = 0;  // 1-based
        int width = 0;
    };
    DatePart dateParts_[3];
};

}  // namespace xpp
