/*
 * Turns a value into an edit buffer and reads an edited buffer back into a value, both driven by
 * one mask string. The constructor derives the mask and its flags from the picture and the value's
 * type, and the other public methods only read them. format and parse branch on that type; numbers
 * go through formatNumber, dates through formatDate and parseDate. Buffer and mask line up one to
 * one, with positions counted from 1 and strings indexed at position minus 1.
 */
#include "platform/get/get_mask.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/sys/settings.h"
#include "platform/value/convert.h"
#include "platform/value/date.h"
#include "platform/value/text.h"

namespace xpp {

namespace {

// Memo shares 'C' with character values, so parse has to look at the original value to give a memo
// back as a memo.
char typeOf(const Value& v) {
    switch (v.type()) {
        case Type::Character:
        case Type::Memo:
            return 'C';
        case Type::Numeric:
            return 'N';
        case Type::Date:
            return 'D';
        case Type::Logical:
            return 'L';
        default:
            return 'U';
    }
}

bool isDigitChar(char c) {
    return c >= '0' && c <= '9';
}

// The thread's date layout, or day, month and year with "/" under "@E".
DateLayout dateForm(bool european) {
    DateLayout f = dateLayout();
    if (european) {
        f.order[0] = 'D';
        f.order[1] = 'M';
        f.order[2] = 'Y';
        f.separator = "/";
    }
    return f;
}

// Fill character of an empty integer place of a number mask.
char fillOf(char maskChar) {
    return (maskChar == '*' || maskChar == '$') ? maskChar : ' ';
}

}  // namespace

GetMask::GetMask(const GetPicture& pic, const Value& value) : type_(typeOf(value)) {
    upper_ = pic.has('!');
    european_ = pic.has('E');
    const std::string& t = pic.templ();
    switch (type_) {
        case 'C': {
            insertR_ = pic.has('R');
            if (!t.empty())
                mask_ = t;
            else if (pic.has('D')) {
                // The type stays 'C', so format and parse treat the result as a text mask; without
                // "@R" the separators count as characters of the value.
                setDateParts(dateForm(european_));
            } else
                mask_ = std::string(value.str().size(), upper_ ? '!' : 'X');
            break;
        }
        case 'N': {
            zeroBlank_ = pic.has('Z');
            debit_ = pic.has('X');
            if (!t.empty())
                mask_ = t;
            else {
                // Blanks and a sign in the text become places too: " -1.50" gives "999.99" with
                // the point at position 4.
                for (char c : str(value)) mask_ += c == '.' ? '.' : '9';
            }
            const auto point = mask_.find('.');
            // Without a point this lies one past the end, so tests for p < decPos_ count each
            // place as an integer place; "999" gives 4.
            decPos_ = point == std::string::npos ? size() + 1 : static_cast<int>(point) + 1;
            break;
        }
        case 'D': {
            setDateParts(dateForm(european_));
            break;
        }
        case 'L':
            mask_ = t;
            if (mask_.find_first_of("LY") == std::string::npos) mask_ = "L";
            break;
        default:
            break;
    }
}

int GetMask::firstEditable() const {
    for (int p = 1; p <= size(); ++p)
        if (editable(p)) return p;
    return 0;
}

int GetMask::lastEditable() const {
    for (int p = size(); p >= 1; --p)
        if (editable(p)) return p;
    return 0;
}

std::optional<char> GetMask::accept(int pos, char c) const {
    if (pos < 1 || pos > size()) return std::nullopt;
    return GetPicture::accept(type_, mask_[pos - 1], c, upper_);
}

// A number mask is written with "," for thousands and "." for decimals whatever the picture; under
// "@E" the point is turned into "," here. Separators go blank, and formatNumber puts back the ones
// that stand between digits.
std::string GetMask::blank() const {
    std::string b = mask_;
    for (int p = 1; p <= size(); ++p) {
        char& c = b[p - 1];
        if (editable(p))
            c = ' ';
        else if (type_ == 'N' && p == decPos_)
            c = european_ ? ',' : '.';
        else if (type_ == 'N' && c == ',')
            c = ' ';
    }
    return b;
}

std::string GetMask::format(const Value& v) const {
    switch (type_) {
        case 'C': {
            const std::string s = v.strOrEmpty();
            std::string b = mask_;
            size_t next = 0;
            for (int p = 1; p <= size(); ++p) {
                if (!editable(p)) {
                    // Without "@R" a literal uses up one character of the value: under "99-99" the
                    // value "12-34" shows as "12-34". With "@R" it uses none, and "1234" gives the
                    // same buffer.
                    if (!insertR_) ++next;
                    continue;
                }
                char c = next < s.size() ? s[next] : ' ';
                ++next;
                if (upper_ || mask_[p - 1] == '!') c = upper(std::string_view(&c, 1))[0];
                b[p - 1] = c;
            }
            return b;
        }
        case 'N': {
            const double n = v.isNumber() ? v.num() : 0.0;
            if (zeroBlank_ && n == 0) return blank();
            return formatNumber(n);
        }
        case 'D':
            return formatDate(v.isDate() ? v.date() : Date{});
        case 'L': {
            std::string b = blank();
            const int p = firstEditable();
            const bool yes = v.isLogical() && v.log();
            if (p > 0) b[p - 1] = mask_[p - 1] == 'Y' ? (yes ? 'Y' : 'N') : (yes ? 'T' : 'F');
            return b;
        }
        default:
            return {};
    }
}

// Lays the digits of the absolute value out over the edit places and sets the sign separately.
// Under "9,999.99" the places are 1, 3, 4, 5 and 7, 8, so -12.5 becomes the digits "12" and "50"
// and the buffer "  -12.50", while 1234.5 becomes "1,234.50".
std::string GetMask::formatNumber(double v) const {
    std::vector<int> intSlots, decSlots;  // 1-based positions
    for (int p = 1; p <= size(); ++p)
        if (editable(p)) (p < decPos_ ? intSlots : decSlots).push_back(p);
    std::string b = blank();
    const int nInt = static_cast<int>(intSlots.size());
    const int nDec = static_cast<int>(decSlots.size());
    const std::string s = str(std::fabs(v), nInt + (nDec > 0 ? nDec + 1 : 0), nDec);
    const auto point = nDec > 0 ? s.find('.') : std::string::npos;
    std::string intDigits = ltrim(point == std::string::npos ? s : s.substr(0, point));
    const std::string decDigits = point == std::string::npos ? std::string() : s.substr(point + 1);
    // The sign depends on the rounded digits: -0.001 with two decimals reads "0.00" and gets no
    // minus.
    bool nonZero = false;
    for (char c : s)
        if (c >= '1' && c <= '9') nonZero = true;
    const bool neg = v < 0 && nonZero;
    if (nInt == 0 && intDigits == "0") intDigits.clear();
    // The minus needs an integer place of its own: -1234.5 under "9,999.99" has four digits for
    // four places and overflows. The decimal count has to match exactly because decDigits is read
    // by place number further down.
    const bool overflow = s.find('*') != std::string::npos ||
                          static_cast<int>(intDigits.size()) + (neg ? 1 : 0) > nInt ||
                          static_cast<int>(decDigits.size()) != nDec;
    if (overflow) {
        for (int p : intSlots) b[p - 1] = '*';
        for (int p : decSlots) b[p - 1] = '*';
        return b;
    }
    // Integer places right to left: digits, then the sign, then the fill.
    int k = static_cast<int>(intDigits.size()) - 1;
    bool signDone = !neg;
    int leftmostDigit = size() + 1;
    for (int i = nInt - 1; i >= 0; --i) {
        const int p = intSlots[i];
        if (k >= 0) {
            b[p - 1] = intDigits[k--];
            leftmostDigit = p;
        } else if (!signDone) {
            b[p - 1] = '-';
            signDone = true;
        } else
            b[p - 1] = fillOf(mask_[p - 1]);
    }
    for (int i = 0; i < nDec; ++i) b[decSlots[i] - 1] = decDigits[i];
    // Thousands separators show only between digits.
    for (int p = 1; p < decPos_ && p <= size(); ++p) {
        if (mask_[p - 1] != ',') continue;
        if (p > leftmostDigit)
            b[p - 1] = european_ ? '.' : ',';
        else {
            char fill = ' ';
            // A separator left of the digits takes the fill of the nearest edit place before it: 5
            // under "*,***" gives "****5" without a gap.
            for (int q = p - 1; q >= 1; --q)
                if (editable(q)) {
                    fill = fillOf(mask_[q - 1]);
                    break;
                }
            b[p - 1] = fill;
        }
    }
    return b;
}

// Fills the mask and the date parts together, so the two agree. Day, month and four-digit year
// with "/" give "99/99/9999" with the parts starting at 1, 4 and 7; start is taken after the
// separator is added.
void GetMask::setDateParts(const DateLayout& f) {
    mask_.clear();
    for (int i = 0; i < 3; ++i) {
        if (i > 0) mask_ += f.separator;
        const int width = f.order[i] == 'Y' && f.century ? 4 : 2;
        dateParts_[i] = DatePart{f.order[i], static_cast<int>(mask_.size()) + 1, width};
        mask_ += std::string(static_cast<size_t>(width), '9');
    }
}

std::string GetMask::formatDate(Date d) const {
    if (d.empty() || dateParts_[0].kind == 0) return blank();
    int y = 0, m = 0, dd = 0;
    splitDate(d, y, m, dd);
    std::string b = mask_;
    for (const DatePart& part : dateParts_) {
        int n = part.kind == 'Y' ? y : part.kind == 'M' ? m : dd;
        // Digits go in from the right, so short numbers get leading zeros and a two-digit year
        // keeps only its last two digits: 2024 becomes "24".
        for (int i = part.width - 1; i >= 0; --i) {
            b[part.start - 1 + i] = static_cast<char>('0' + n % 10);
            n /= 10;
        }
    }
    return b;
}

// out is emptied first, so a caller that ignores the result gets the empty date on failure. A
// blank buffer succeeds with that same empty date, which is how badDate tells blank from wrong.
bool GetMask::parseDate(std::string_view buffer, Date& out) const {
    out = Date{};
    auto at = [&](int p) { return p <= static_cast<int>(buffer.size()) ? buffer[p - 1] : ' '; };
    bool blankAll = true;
    for (int p = 1; p <= size(); ++p)
        if (editable(p) && at(p) != ' ') blankAll = false;
    if (blankAll) return true;
    if (dateParts_[0].kind == 0) return false;
    int y = 0, m = 0, d = 0;
    for (const DatePart& part : dateParts_) {
        std::string g;
        for (int i = 0; i < part.width; ++i) g += at(part.start + i);
        g = alltrim(g);
        if (g.empty()) return false;
        for (char c : g)
            if (!isDigitChar(c)) return false;
        const int n = std::atoi(g.c_str());
        if (part.kind == 'Y') {
            y = n;
            // The digits typed decide, not the width of the part. With an epoch of 1930, 29 first
            // becomes 1929, lies before the epoch and moves to 2029, while 30 stays 1930.
            if (g.size() <= 2) {
                const Value e = set(SET_EPOCH);
                const int epoch = e.isNumber() ? static_cast<int>(e.num()) : 1900;
                y += epoch / 100 * 100;
                if (y < epoch) y += 100;
            }
        } else if (part.kind == 'M')
            m = n;
        else
            d = n;
    }
    if (!validDate(y, m, d)) return false;
    out = makeDate(y, m, d);
    return !out.empty();
}

bool GetMask::badDate(std::string_view buffer) const {
    if (type_ != 'D') return false;
    Date d;
    return !parseDate(buffer, d);
}

Value GetMask::parse(std::string_view buffer, const Value& original) const {
    auto at = [&](int p) { return p <= static_cast<int>(buffer.size()) ? buffer[p - 1] : ' '; };
    switch (type_) {
        case 'C': {
            std::string s;
            for (int p = 1; p <= size(); ++p)
                if (!insertR_ || editable(p)) s += at(p);
            // The mask can be shorter than the value: "xyz" typed over "abcdef" under "XXX" gives
            // "xyzdef".
            if (original.isString() && original.str().size() > s.size()) s += original.str().substr(s.size());
            return original.isMemo() ? Value::memo(std::move(s)) : Value(std::move(s));
        }
        case 'N': {
            // Read as text, so that a buffer in display form (left-aligned under "@B", "DB" under "@X")
            // reads as well as the edit form.
            const std::string_view b = buffer;
            const char point = european_ ? ',' : '.';
            size_t pointAt = b.find(point);
            // The point at its mask position wins over an earlier one. With no point at all
            // pointAt stays npos and each digit goes to the integer part.
            if (decPos_ <= static_cast<int>(b.size()) && b[decPos_ - 1] == point) pointAt = decPos_ - 1;
            std::string ip, dp;
            bool neg = false;
            for (size_t i = 0; i < b.size(); ++i) {
                const char c = b[i];
                if (c == '-' || c == '(') neg = true;
                if (isDigitChar(c)) (i < pointAt ? ip : dp) += c;
            }
            if (debit_ && b.find("DB") != std::string_view::npos) neg = true;
            // "*" in place of every digit: the value did not fit the picture; the buffer holds no number.
            if (ip.empty() && dp.empty() && b.find('*') != std::string_view::npos && original.isNumber())
                return original;
            const std::string text = (ip.empty() ? "0" : ip) + "." + (dp.empty() ? "0" : dp);
            double v = cNumber(text);
            if (neg && v != 0) v = -v;
            int dec = 0;
            // The decimals come from the mask, not from the digits typed, so 12.5 under "999.99"
            // is returned with two.
            for (int p = decPos_ + 1; p <= size(); ++p)
                if (editable(p)) ++dec;
            int len = size();
            if (original.isNumber() && original.numInfo().len >= 0) len = original.numInfo().len;
            return Value::number(v, len, dec);
        }
        case 'D': {
            Date d;
            parseDate(buffer, d);
            return Value(d);
        }
        case 'L': {
            for (int p = 1; p <= size(); ++p)
                if (editable(p) && (at(p) == 'T' || at(p) == 'Y' || at(p) == 't' || at(p) == 'y'))
                    return true;
            return false;
        }
        default:
            return original;
    }
}

}  // namespace xpp
