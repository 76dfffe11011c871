/*
 * Supplies the date masks and checks a finished date. The masks only hand the locale's separator
 * and its places to ApplyLiteralLayout. The check lets a blank date through, takes the month and
 * day positions from the locale's order, tests both ranges, then the first separator, and leaves
 * the rest to ctod. The locale is read at each call, so nothing is kept between calls.
 */
#include "app/picmask/date_masks.h"

#include <string>

#include "app/picmask/literal_layout.h"
#include "platform/gui/app_focus.h"
#include "platform/gui/msg_box.h"
#include "platform/value/convert.h"
#include "platform/value/date.h"
#include "platform/value/locale.h"
#include "platform/value/text.h"

namespace zy {

namespace {

char Separator() {
    const std::string s = xpp::setLocale(xpp::NLS_SDATE);
    return s.empty() ? '/' : s[0];
}

// The numeric value of characters from..from+1 (positions from 1) of `t`; 0 when they hold no number.
int PartAt(const std::string& t, int from) {
    return int(xpp::val(xpp::substr(t, from, 2)).num());
}

struct OrderRule {
    int monthFrom, dayFrom;
    const char* layout;
    bool separatorAt3;
};

}  // namespace

void SLEDate(int nKey, xpp::XbpSle& o) {
    const char s = Separator();
    maskframe::ApplyLiteralLayout(nKey, o, {{{s, 3}, {s, 6}}, true, {}});
}

void SLEMonthYear(int nKey, xpp::XbpSle& o) {
    const char s = Separator();
    maskframe::ApplyLiteralLayout(nKey, o, {{{s, 3}}, true, {}});
}

bool SLEValidateDate(xpp::XbpSle& o) {
    const std::string t = o.editBuffer();
    // An empty date shows as blanks between its separators: it is a valid date.
    if (t.find_first_not_of(std::string(" ") + Separator()) == std::string::npos) return true;

    const std::string order = xpp::setLocale(xpp::NLS_IDATE);
    const bool century = xpp::setLocale(xpp::NLS_ICENTURY) == "1";
    // With an order other than 0, 1 or 2 the layout stays null: the range tests are skipped, and
    // the separator at 3 and ctod decide.
    OrderRule rule{0, 0, nullptr, true};
    if (order == "0")
        rule = {1, 4, "MM/DD/YY", true};
    else if (order == "1")
        rule = {4, 1, "DD/MM/YY", true};
    else if (order == "2" && century)
        rule = {6, 9, "YYYY/MM/DD", false};
    else if (order == "2")
        rule = {4, 7, "YY/MM/DD", true};

    bool result = true;
    if (rule.layout) {
        // In order 1, "31/12/99" gives month 12 from position 4 and day 31 from position 1.
        const int month = PartAt(t, rule.monthFrom);
        const int day = PartAt(t, rule.dayFrom);
        if (month == 0 || month > 12) {
            xpp::msgBox(std::string("Bad date format! Month ") + rule.layout);
            result = false;
        }
        if (day == 0 || day > 31) {
            xpp::msgBox(std::string("Bad date format! Day ") + rule.layout);
            result = false;
        }
    }
    // The year-first order with four-digit years has its separators at 5 and 8; the others at 3 and 6.
    const char s = Separator();
    const int sepAt = rule.separatorAt3 ? 3 : 5;
    if (t.size() < std::size_t(sepAt) || t[sepAt - 1] != s) {
        xpp::msgBox("Bad date format! Missing Delimiter.");
        return false;
    }
    // The range test allows day 31 in every month, so ctod has to catch "02/31/99". It is skipped
    // after a bad month or day, which already had its message.
    if (result && xpp::ctod(t).empty()) {
        xpp::msgBox("Bad date format! Unable to parse.");
        return false;
    }
    if (!result) xpp::setAppFocus(o.self<xpp::XbpWindow>());
    return result;
}

}  // namespace zy
