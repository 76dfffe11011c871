// The key engine of SLEPic: what a typed key does to the text under the template, before the field's own
// editing sees it. The engine always overwrites; it writes the whole text and sets the cursor itself.
#include "app/picmask/sle_pic.h"

#include <algorithm>

#include "app/picmask/sle_pic_text.h"
#include "platform/gui/keys.h"
#include "platform/value/convert.h"
#include "platform/value/locale.h"
#include "platform/value/text.h"
#include "platform/value/transform.h"

namespace zy {

using namespace slepic;

namespace {

bool IsDigitChr(const std::string& c) {
    return c.size() == 1 && c[0] >= '0' && c[0] <= '9';
}

bool IsLetterKey(int k) {
    return (k >= 'A' && k <= 'Z') || (k >= 'a' && k <= 'z');
}

bool IsDigitKey(int k) {
    return k >= '0' && k <= '9';
}

// The character at p (1-based) of t, "" outside it.
std::string ChrAt(const std::string& t, int p) {
    return p >= 1 && p <= int(t.size()) ? t.substr(p - 1, 1) : std::string();
}

}  // namespace

std::string SLEPic::Chkkey(int nKey) {
    // These two keys answer "" even when they have changed the text, so they must bypass the
    // restoring below, which would undo them.
    if (nKey == xpp::KEY_DEL || nKey == xpp::KEY_BS) return ApplyKey(nKey);
    // A key the template refuses writes nothing: the text, the marked range and the first-key state stay as
    // they were, the marked text included (it is blanked only for a key that replaces it).
    const std::string before = text();
    // Taken before ApplyKey runs, because that blanks the marked text before it knows whether the
    // template accepts the key.
    const auto marked = queryMarked();
    const bool first = FirstTime;
    const bool wasChanged = XbpSle::changed();
    const std::string written = ApplyKey(nKey);
    if (written.empty()) {
        // The marked range and the changed mark follow the text, so that rewriting it leaves no
        // trace of its own in them.
        if (text() != before) putText(before);
        setMarked(marked);
        FirstTime = first;
        XbpSle::setChanged(wasChanged);
    }
    return written;
}

std::string SLEPic::ApplyKey(int nKey) {
    const auto m = queryMarked();
    if (m.first != m.second) {
        const int a = std::min(m.first, m.second), b = std::max(m.first, m.second);
        std::string t = text();
        // Blanking instead of removing keeps the later characters at their template positions:
        // "12345" marked from 2 to 4 becomes "1  45" with the cursor at 2. Clearing FirstTime then
        // stops the key from replacing what remains.
        for (int i = a; i < b && i <= int(t.size()); ++i) t[i - 1] = ' ';
        putText(xpp::rtrim(t));
        setCursor(a);
        FirstTime = false;
    }
    const int nPos = cursor();
    // This case stands before Delete and Backspace because, without a template, TestPic hands them
    // to the field's own editing too. The cursor is saved around the upper-casing, which rewrites
    // the whole text.
    if (cFunc == "@!" && IsEmpty(cMask)) {
        const std::string r = TestPic(nKey, cursor());
        const int c = cursor();
        putText(xpp::upper(text()));
        setCursor(c);
        return r;
    }
    if (nKey == xpp::KEY_DEL) {
        deleteRules(nPos);
        return "";
    }
    if (nKey == xpp::KEY_BS) {
        backspaceRules(nPos);
        return "";
    }
    if (cFunc == "@!") {
        const std::string r = TestPic(nKey, cursor());
        const int c = cursor();
        putText(xpp::rtrim(xpp::upper(text())));
        setCursor(c);
        return r;
    }
    return TestPic(nKey, cursor());
}

void SLEPic::deleteRules(int nPos) {
    const std::string t = text();
    const int d = int(xpp::at(cDecimalPoint, t));
    if (DataType != "N" && nPos <= bufferLength + 1 && nPos <= int(t.size())) {
        // An input position, or one past the template, loses its character; a literal is only
        // stepped over.
        if (IsInput(maskAt(nPos)) || maskAt(nPos) == '\0') {
            if (Holdformat) {
                putText(ReplaceAt(t, nPos, 1, " "));
                setCursor(nPos + 1);
            } else {
                putText(ReplaceAt(t, nPos, 1, ""));
                setCursor(nPos);
            }
        } else {
            setCursor(nPos + 1);
        }
    } else if (DataType == "N" && d >= nPos) {
        // The leading blank makes up for the digit taken out. With the template "9,999.99", Delete
        // at position 3 of "1,234.50" gives " 1,34.50", which is read as 134.5, laid out as "
        // 134.50", and leaves the cursor at 4.
        const std::string shifted = " " + (d != nPos ? ReplaceAt(t, nPos, 1, "") : t);
        putText(xpp::transform(valueOf(shifted), cMask));
        setCursor(nPos + 1);
    } else {
        // Reached by digits right of the decimal point and by a number whose text has no point,
        // for which at() gives 0, as well as by a position past the end of the text.
        xpp::XbpSle::onKeyboard(xpp::KEY_DEL);
    }
    if (isAtR && nPos > 1 && !IsInput(maskAt(nPos - 1)) && maskAt(nPos - 1) != '\0') {
        const std::string now = text();
        if (nPos <= int(now.size())) putText(ReplaceAt(now, nPos, 1, " "));
        setCursor(nPos + 1);
    }
    blankDateLayout();
}

void SLEPic::backspaceRules(int nPos) {
    const std::string t = text();
    const int d = int(xpp::at(cDecimalPoint, t));
    if (DataType != "N" && nPos > 1) {
        if (IsInput(maskAt(nPos - 1)) || maskAt(nPos - 1) == '\0') {
            // The cursor may stand beyond a short text, in which case there is no character to
            // take out and it only moves back.
            if (nPos - 1 <= int(t.size())) putText(ReplaceAt(t, nPos - 1, 1, Holdformat ? " " : ""));
        }
        setCursor(nPos - 1);
    } else if (DataType == "N" && d >= nPos) {
        // A separator is passed over so that the digit before it goes. With the template
        // "9,999.99", Backspace at position 3 of "1,234.50" moves to 2, removes the "1" and lays
        // out "  234.50".
        if (std::string(1, maskAt(std::max(nPos - 1, 1))) == cThousand) --nPos;
        std::string s = " " + (nPos > 1 ? ReplaceAt(t, nPos - 1, 1, "") : t);
        const std::size_t comma = cMask.find(',');
        // Left of the template's first comma the number is not laid out again; the blank in front
        // already keeps the later characters in place.
        if (comma == std::string::npos || int(comma) + 1 <= nPos) s = xpp::transform(valueOf(s), cMask);
        putText(s);
        setCursor(nPos);
    } else {
        xpp::XbpSle::onKeyboard(xpp::KEY_BS);
    }
    if (isAtR && nPos > 1 && !IsInput(maskAt(nPos - 1)) && maskAt(nPos - 1) != '\0') {
        const std::string now = text();
        if (nPos <= int(now.size())) putText(ReplaceAt(now, nPos, 1, ""));
        setCursor(nPos + 1);
    }
    blankDateLayout();
}

// A date field left blank shows the empty date laid out by the template, separators included.
void SLEPic::blankDateLayout() {
    if (DataType != "D" || !IsEmpty(text())) return;
    putText(xpp::transform(transformToOrgDataType(), cMask));
    setCursor(1);
}

std::string SLEPic::TestPic(int nKey, int nPos) {
    const std::string t(1, char(nKey & 0xFF));
    // Without a template the field's own editing takes the key, and the answer is the key's
    // character whatever that editing did with it.
    if (IsEmpty(cMask)) {
        xpp::XbpSle::onKeyboard(nKey);
        return t;
    }
    if (nPos > int(cMask.size())) {
        const auto m = queryMarked();
        // ApplyKey has already collapsed a marked range to its start, so a key that comes through
        // it is refused here once the template is full.
        if (m.first == m.second) return "";
        nPos = FirstTime ? 1 : int(cMask.size());
    }
    const char m = cMask[nPos - 1];
    const bool number = DataType == "N";
    // Mode 2 writes a character at an input position. Mode 1 writes a separator or literal, after
    // which ProcessKey can send the same key on to the next position.
    auto write = [&](const std::string& c, bool resend, int mode) {
        return ProcessKey(nPos, c, nKey, resend, mode);
    };
    switch (m) {
        case 'A':
            return IsLetterKey(nKey) ? write(t, false, 2) : "";
        case 'N':
            return IsLetterKey(nKey) || IsDigitKey(nKey) ? write(t, false, 2) : "";
        case 'X':
            return nKey >= 32 && nKey <= 254 ? write(t, false, 2) : "";
        default:
            break;
    }
    if (number && (m == '9' || m == '#' || m == '*')) {
        // The point is caught at a digit position so that it can jump ahead to the template's
        // point instead of being refused as a non-digit.
        if (t == cDecimalPoint) return decimalPointStep(nKey, nPos);
        return nKey == '-' || IsDigitKey(nKey) ? write(t, false, 2) : "";
    }
    if (m == '9') return IsDigitKey(nKey) ? write(t, false, 2) : "";
    // 43 to 57 are the plus sign, comma, minus, point, slash and the digits.
    if (m == '#') return (nKey >= 43 && nKey <= 57) || nKey == 32 ? write(t, false, 2) : "";
    const std::string yes = xpp::setLocale(xpp::NLS_STRUE), no = xpp::upper(xpp::setLocale(xpp::NLS_SFALSE));
    const std::string up = xpp::upper(t);
    // No key is refused here. With "J" and "N" as the locale's letters, "j" gives "J", "t" gives
    // "T", "f" gives "F" and "x" gives "N".
    if (m == 'L') return write(up == yes || up == "T" ? up : up == "F" ? std::string("F") : no, false, 2);
    if (m == 'Y') return write(up == yes ? up : no, false, 2);
    if (m == '!') return write(nKey >= 'a' && nKey <= 'z' ? up : t, false, 2);
    if (m == ',') return thousandsRules(nKey, nPos, t);
    if (m == '.') {
        // The empty answer makes Chkkey put the field back, so a thousands separator is refused at
        // the point's position.
        if (t == cThousand) return write("", false, 1);
        if (t == cDecimalPoint) return write(t, false, 1);
        return write(cDecimalPoint, true, 1);
    }
    if (m == '/') {
        FirstTime = false;
        return write(cDateSeperator, t != cDateSeperator, 1);
    }
    const std::string lit(1, m);
    // Typing "5" at the start of "(999)" writes "(" at position 1 and then sends the "5" on to
    // position 2.
    return t == lit ? write(t, false, 1) : write(lit, true, 1);
}

// The decimal point typed at a digit position of a number: the integer part is laid out up to the
// template's point, and the point written there.
std::string SLEPic::decimalPointStep(int nKey, int nPos) {
    const std::string t = text();
    // A second point is refused, and so is one for which the template has no point further right.
    if (xpp::contains(cDecimalPoint, t) || cMask.find('.', std::size_t(nPos)) == std::string::npos) return "";
    const int nOld = nPos;
    // Positions count from 1 but find counts from 0. With the template "99999.99", the text "12"
    // and the cursor at 3, this gives 6; the integer part is laid out as "   12" and the text ends
    // as "   12." with the cursor at 7.
    nPos = int(cMask.find('.', std::size_t(nPos - 1))) + 1;
    std::string c = t;
    const std::string head = cMask.substr(0, std::size_t(nPos - 1));
    if (!xpp::contains("-", c) && xpp::val(c).num() != 0) {
        if (cMask.find(',') != std::string::npos) {
            c = xpp::strtran(c, cThousand, "");
            c = xpp::rtrim(xpp::transform(xpp::intPart(xpp::val(c).num()), head));
        } else if (nOld < int(cMask.find('.')) + 1) {
            c = xpp::rtrim(xpp::transform(xpp::intPart(xpp::val(c).num()), head));
        }
    } else if (int(c.size()) < nPos - 1) {
        // A text with a minus, or one worth zero, keeps its characters and is only moved right:
        // "-5" becomes "   -5" before a point at position 6.
        c = std::string(std::size_t(nPos - 1) - c.size(), ' ') + c;
    }
    putText(c);
    return ProcessKey(nPos, cDecimalPoint, nKey, false, 2);
}

std::string SLEPic::thousandsRules(int nKey, int nPos, const std::string& t) {
    auto write = [&](const std::string& c, int key, bool resend) {
        return ProcessKey(nPos, c, key, resend, 1);
    };
    if (DataType == "N" && t == cDecimalPoint) {
        std::string c = text();
        if (xpp::contains(cDecimalPoint, c) || cMask.find('.', std::size_t(nPos)) == std::string::npos)
            return "";
        nPos = int(cMask.find('.', std::size_t(nPos - 1))) + 1;
        nPos += CountChr(c, cThousand);
        c = xpp::strtran(c, cThousand, "");
        const std::string head = cMask.substr(0, cMask.rfind('.'));
        putText(xpp::rtrim(xpp::transform(xpp::intPart(xpp::val(c).num()), head)));
        return write(t, nKey, false);
    }
    if (DataType == "N" && t != cThousand) {
        // Writing nothing answers "", so Chkkey restores the field and the key counts as refused.
        if (!IsDigitKey(nKey)) return write("", nKey, false);
        const std::string now = text();
        const std::string l = ChrAt(now, std::max(nPos - 1, 1));
        // At the end of the text its last character stands in for the right neighbour. Under
        // "9,999", typing "2" after "1" therefore finds a digit on both sides, writes the
        // separator and sends the "2" on, giving "1,2".
        const std::string r = ChrAt(now, std::min(nPos + 1, int(now.size())));
        if (IsDigitChr(l) && (IsDigitChr(r) || r == " ")) return write(cThousand, nKey, true);
        if (!IsDigitChr(l) && IsDigitChr(r))
            return write(t, cThousand.empty() ? nKey : (unsigned char)cThousand[0], true);
        // Where no separator belongs yet, a blank holds its position and the digit goes on to the
        // next one.
        return write(" ", nKey, true);
    }
    if (t == cThousand) return write(t, nKey, false);
    return write(cThousand, nKey, true);
}

std::string SLEPic::ProcessKey(int nPos, const std::string& cChr, int nKey, bool lSendKey, int nModel) {
    if (nModel != 1 && nModel != 2) return cChr;
    // When neither "@K" nor marking on entry is in use, the first key edits the text like any
    // later one.
    if (!IsatK && !WindatK) FirstTime = false;
    const auto m = queryMarked();
    const int a = std::min(m.first, m.second), b = std::max(m.first, m.second);
    const bool wholeMarked = a == 1 && b == bufferLength + 1;
    // The first key at position 1 replaces the whole text: "123" becomes "5" when "5" is typed. A
    // template that starts with a literal is spared this in mode 1, so writing the literal does
    // not wipe the text.
    const bool firstKeyHere = nPos == 1 && FirstTime && (nModel == 2 || IsInput(maskAt(1)));
    if (firstKeyHere || wholeMarked) {
        FirstTime = false;
        putText(cChr);
        setCursor(2);
        return cChr;
    }
    FirstTime = false;
    if (cursor() <= bufferLength + 1 || a != b) {
        // Without a marked range exactly one character is overwritten; a marked one is replaced as
        // a whole.
        const int n = a == b ? 1 : b - a;
        putText(ReplaceAt(text(), nPos, n, cChr));
        setCursor(nPos + int(cChr.size()));
        // Each resend moves at least one position on and TestPic refuses a key past the template,
        // so a run of literals is crossed and the recursion ends. The literal stays written even
        // when the resent key is refused.
        if (nModel == 1 && lSendKey && !cChr.empty()) TestPic(nKey, nPos + int(cChr.size()));
    }
    return cChr;
}

}  // namespace zy
