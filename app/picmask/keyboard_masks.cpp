#include "app/picmask/keyboard_masks.h"

#include <string>

#include "app/picmask/mask_frame.h"
#include "platform/gui/keys.h"

namespace zy {

using namespace maskframe;

namespace {

// The "-" rule of the number masks: a minus stays only as the first non-blank character and not right
// after a digit or another minus; a full field refused the key, so there is nothing to remove then.
void MinusRule(int nKey, xpp::XbpSle& o, int c) {
    const std::string t = o.editBuffer();
    if (int(t.size()) >= o.bufferLength) return;
    const std::size_t first = t.find_first_not_of(' ');
    const int p = c - 1;
    bool refuse = first == std::string::npos || t[first] != '-';
    if (!refuse && p > 1) {
        const char before = p - 2 < int(t.size()) ? t[p - 2] : ' ';
        refuse = (before >= '0' && before <= '9') || before == '-';
    }
    if (refuse) RemoveCurrentChr(nKey, o);
}

// The rules shared by the number masks; `point` allows "." as a first key and as a character.
void NumberRules(int nKey, xpp::XbpSle& o, int c, bool point) {
    if (c == 1 && (IsDigitKey(nKey) || nKey == '-' || (point && nKey == '.'))) {
        SetText(o, std::string(1, char(nKey)), 2);
    } else if (point && nKey == '.') {
    } else if (nKey == '-') {
        MinusRule(nKey, o, c);
    } else if (IsDigitKey(nKey)) {
    } else if (nKey == xpp::KEY_DEL || nKey == xpp::KEY_BS) {
    } else if (PostFocusMove(nKey, o)) {
    } else {
        RemoveNonNumChr(nKey, o);
    }
}

}  // namespace

void SLENumeric(int nKey, xpp::XbpSle& o, int nlen, int ndec) {
    const int c = Cursor(o);
    NumberRules(nKey, o, c, true);
    if (nlen == 0 || ndec == 0) return;
    const std::string t = o.editBuffer();
    const int k = nlen - ndec - 1;
    if (t.find('.') != std::string::npos || int(t.size()) <= k || k < 0) return;
    SetText(o, t.substr(0, k) + "." + t.substr(k), c + 1);
}

void SLEInteger(int nKey, xpp::XbpSle& o) {
    NumberRules(nKey, o, Cursor(o), false);
}

void SLELogical(int nKey, xpp::XbpSle& o) {
    if (nKey == 'Y' || nKey == 'y') {
        SetText(o, "Y", 2);
    } else if (nKey == 'N' || nKey == 'n') {
        SetText(o, "N", 2);
    } else if (PostFocusMove(nKey, o)) {
    } else if (nKey == xpp::KEY_TAB || nKey == xpp::KEY_SH_TAB) {
    } else {
        RemoveCurrentChr(nKey, o);
    }
}

void SLEatK(int nKey, xpp::XbpSle& o) {
    const int c = Cursor(o);
    if (c == 1 && nKey >= 32 && nKey <= 254)
        SetText(o, std::string(1, char(nKey)), 2);
    else
        PostFocusMove(nKey, o);
}

void SLEMove(int nKey, xpp::XbpWindow& o) {
    PostFocusMove(nKey, o);
}

}  // namespace zy
