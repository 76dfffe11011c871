/*
 * Converts field values into the text an entry field edits, and edited text back into values to
 * store. ShownInForm picks the text by form and pads it; StoredFromForm goes the other way,
 * handing date-times to DateTimeFromText and numbers to NumberFromText. A refused text comes back
 * as nullopt with the reason in `why`, which is otherwise left untouched. Nothing is kept between
 * calls.
 */
#include "app/common/field_form.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include "platform/value/date.h"
#include "platform/value/settings.h"

namespace zy {

namespace {

std::string Trimmed(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && s[b] == ' ') ++b;
    while (e > b && s[e - 1] == ' ') --e;
    return s.substr(b, e - b);
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// "hh:mm" or "hh:mm:ss" as milliseconds since midnight; nullopt for anything else.
std::optional<std::int32_t> ClockFromText(const std::string& t) {
    // The zeros stand for parts that were not typed, so "08:15" gets 0 seconds.
    int parts[3] = {0, 0, 0};
    int count = 0;
    std::size_t i = 0;
    while (count < 3) {
        // A part takes at most two digits, which keeps std::stoi within range: in "123:00" the
        // scan stops at the 3, which is no colon, and the text is refused.
        const std::size_t start = i;
        while (i < t.size() && IsDigit(t[i]) && i - start < 2) ++i;
        if (i == start) return std::nullopt;
        parts[count++] = std::stoi(t.substr(start, i - start));
        if (i == t.size()) break;
        if (t[i] != ':') return std::nullopt;
        ++i;
    }
    if (i != t.size() || count < 2 || parts[0] > 23 || parts[1] > 59 || parts[2] > 59) return std::nullopt;
    // 01:02:03 gives ((1 * 60 + 2) * 60 + 3) * 1000 = 3723000; the largest result, 86399000 for
    // 23:59:59, fits 32 bits.
    return std::int32_t(((parts[0] * 60 + parts[1]) * 60 + parts[2]) * 1000);
}

std::string NumberText(double v) {
    char buf[64];
    // std::to_chars writes no terminating zero, so the text's end has to come from r.ptr.
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string DateFormatHint() {
    const xpp::Value f = xpp::set(xpp::SET_DATEFORMAT);
    std::string hint = f.isString() ? f.str() : std::string("mm/dd/yyyy");
    // The cast matters because std::toupper is undefined for negative char values, which letters
    // beyond ASCII can have.
    for (char& c : hint) c = char(std::toupper(static_cast<unsigned char>(c)));
    return hint + " hh:mm:ss";
}

}  // namespace

std::optional<xpp::DateTime> DateTimeFromText(const std::string& text) {
    const std::string t = Trimmed(text);
    bool anyDigit = false;
    for (char c : t) anyDigit = anyDigit || IsDigit(c);
    if (!anyDigit) return xpp::DateTime{};
    const std::size_t blank = t.find(' ');
    const std::string datePart = t.substr(0, blank);
    const std::string timePart = blank == std::string::npos ? std::string() : Trimmed(t.substr(blank));
    const xpp::Date d = xpp::ctod(datePart);
    // The text has a digit at this point, so an empty date means it could not be read, not that it
    // was left blank.
    if (d.empty()) return std::nullopt;
    xpp::DateTime out{d.jd, 0};
    if (!timePart.empty()) {
        const auto ms = ClockFromText(timePart);
        if (!ms) return std::nullopt;
        out.ms = *ms;
    }
    return out;
}

std::optional<double> NumberFromText(const std::string& text) {
    std::string t = Trimmed(text);
    // std::from_chars accepts a leading minus but no leading plus, so "+5" is parsed as "5".
    if (!t.empty() && t[0] == '+') t.erase(0, 1);
    if (t.empty()) return std::nullopt;
    // Only digits, a sign, one point and an exponent: no "inf", "nan" or hexadecimal forms.
    for (char c : t)
        if (!IsDigit(c) && c != '.' && c != '-' && c != '+' && c != 'e' && c != 'E') return std::nullopt;
    double v = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::general);
    // std::from_chars stops at the first character it cannot use: "1.5.2" yields 1.5 with ".2"
    // left over, so the end pointer must be checked too. "1e999" fails through r.ec.
    if (r.ec != std::errc() || r.ptr != t.data() + t.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

xpp::Value ShownInForm(FieldForm form, const xpp::Value& fieldValue, std::size_t width) {
    std::string text;
    switch (form) {
        case FieldForm::AsStored:
            return fieldValue;
        case FieldForm::DateTimeText:
            // A value of another type leaves the text empty, so the entry field shows only blanks.
            if (fieldValue.isDateTime()) text = xpp::dateTimeText(fieldValue.dateTime());
            break;
        case FieldForm::NumberText:
            if (fieldValue.isNumber()) text = NumberText(fieldValue.num());
            break;
        case FieldForm::TrimmedText:
            if (!fieldValue.isString()) return fieldValue;
            text = fieldValue.str();
            break;
    }
    // Padding only lengthens: a text already longer than `width` stays whole.
    if (text.size() < width) text.resize(width, ' ');
    return xpp::Value(std::move(text));
}

std::optional<xpp::Value> StoredFromForm(FieldForm form, const xpp::Value& edited, std::string& why) {
    if (form == FieldForm::AsStored || !edited.isString()) return edited;
    const std::string& text = edited.str();
    switch (form) {
        case FieldForm::DateTimeText:
            if (const auto t = DateTimeFromText(text)) return xpp::Value(*t);
            why = "\"" + Trimmed(text) + "\" is no date and time (" + DateFormatHint() + ")";
            return std::nullopt;
        case FieldForm::NumberText:
            // A blank entry stores 0; this must come before NumberFromText, which refuses an empty
            // text.
            if (Trimmed(text).empty()) return xpp::Value(0.0);
            if (const auto n = NumberFromText(text)) return xpp::Value(*n);
            why = "\"" + Trimmed(text) + "\" is no number";
            return std::nullopt;
        case FieldForm::TrimmedText: {
            // Only the end is cut, since leading blanks belong to the value: "  ab  " is stored as
            // "  ab".
            std::size_t e = text.size();
            while (e > 0 && text[e - 1] == ' ') --e;
            return xpp::Value(text.substr(0, e));
        }
        case FieldForm::AsStored:
            break;
    }
    return edited;
}

}  // namespace zy
