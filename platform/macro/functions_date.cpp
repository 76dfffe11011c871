// Date and time functions of the expression library.
#include "platform/macro/functions.h"
#include "platform/value/date.h"

namespace xpp::macro {

namespace {

Value fnDate(Args&) {
    return Value(today());
}

Value fnDtos(Args& a) {
    if (!a.date(0)) return a.error();
    return Value(dtos(a[0].date()));
}

Value fnDtoc(Args& a) {
    if (!a.date(0)) return a.error();
    return Value(dtoc(a[0].date()));
}

Value fnCtod(Args& a) {
    if (!a.text(0)) return a.error();
    return Value(ctod(a[0].str()));
}

Value fnStod(Args& a) {
    if (!a.text(0)) return a.error();
    // The qualified name keeps this call apart from std::stod, which parses a floating-point
    // number.
    return Value(xpp::stod(a[0].str()));
}

// The conversion is a template argument, so datePart<day> and datePart<year> are separate
// functions with the plain signature a Builtin entry needs, and the argument check is written
// once.
template <int (*Part)(Date)>
Value datePart(Args& a) {
    if (!a.date(0)) return a.error();
    return Value(Part(a[0].date()));
}

template <std::string (*Name)(Date)>
Value dateName(Args& a) {
    if (!a.date(0)) return a.error();
    return Value(Name(a[0].date()));
}

Value fnTime(Args&) {
    return Value(timeText());
}
Value fnSeconds(Args&) {
    return Value::number(seconds(), -1, 2);
}

// The names are in upper case, and keyShape compares a called function's name with the exact text
// "DTOS"; under another spelling such index keys would no longer be recognised.
const Builtin kDate[] = {
    {"CDOW", dateName<cdow>},   {"CMONTH", dateName<cmonth>}, {"CTOD", fnCtod}, {"DATE", fnDate},
    {"DAY", datePart<day>},     {"DOW", datePart<dow>},       {"DTOC", fnDtoc}, {"DTOS", fnDtos},
    {"MONTH", datePart<month>}, {"SECONDS", fnSeconds},       {"STOD", fnStod}, {"TIME", fnTime},
    {"YEAR", datePart<year>},
};

}  // namespace

std::span<const Builtin> dateFunctions() {
    return kDate;
}

}  // namespace xpp::macro
