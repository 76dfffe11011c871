/*
 * Tests the trimmed text of a date field against the order the locale gives at that moment:
 * length, month, day and separator in turn, then the date as a whole through ctod. The first test
 * that fails shows its message and ends the check, so one bad date brings up one message box.
 */
#include "app/picmask/sle_pic_date_check.h"

#include <string>

#include "platform/gui/msg_box.h"
#include "platform/value/convert.h"
#include "platform/value/date.h"
#include "platform/value/locale.h"
#include "platform/value/text.h"

namespace zy::slepic {

namespace {

// Where month and day start, counted from 1, and the layout named in the message: in 2024/03/15
// the month starts at 6 and the day at 9.
struct PartRule {
    int monthFrom, dayFrom;
    const char* layout;
};

// The number in the two characters from `from` (1-based); 0 when they hold none.
int PartAt(const std::string& t, int from) {
    return int(xpp::val(xpp::substr(t, from, 2)).num());
}

bool Fail(const SLEPic& o, const std::string& message) {
    xpp::msgBox(xpp::strtran(message, "/", o.cDateSeperator));
    return false;
}

}  // namespace

bool SLEValidateDate(const SLEPic& o) {
    const std::string cDate = xpp::alltrim(o.editBuffer());
    if (cDate.find_first_of("0123456789") == std::string::npos) return true;

    const std::string order = xpp::setLocale(xpp::NLS_IDATE);
    const bool century = xpp::setLocale(xpp::NLS_ICENTURY) == "1";
    const PartRule* rule = nullptr;
    static constexpr PartRule kMdy{1, 4, "MM/DD/YY"}, kDmy{4, 1, "DD/MM/YY"}, kYmd4{6, 9, "YYYY/MM/DD"},
        kYmd2{4, 7, "YY/MM/DD"};
    if (order == "0")
        rule = &kMdy;
    else if (order == "1")
        rule = &kDmy;
    else if (order == "2")
        rule = century ? &kYmd4 : &kYmd2;

    // An order outside these three has no rule, which leaves the separator and the conversion as
    // its tests.
    if (rule) {
        if (cDate.size() < 8 || cDate.size() > 10) return Fail(o, "Bad date format! Unable to parse.");
        const int month = PartAt(cDate, rule->monthFrom);
        if (month == 0 || month > 12) return Fail(o, std::string("Bad date format! Month ") + rule->layout);
        const int day = PartAt(cDate, rule->dayFrom);
        if (day == 0 || day > 31) return Fail(o, std::string("Bad date format! Day ") + rule->layout);
    }
    // Every layout but the four-digit year first has its first separator third.
    if (!(order == "2" && century) && xpp::substr(cDate, 3, 1) != o.cDateSeperator)
        return Fail(o, "Bad date format! Missing Delimiter.");
    // A day its month lacks, such as 02/31/24, passes the range tests and is left to this
    // conversion.
    if (xpp::ctod(cDate).empty()) return Fail(o, "Bad date format! Unable to parse.");
    return true;
}

}  // namespace zy::slepic
