// SLEPic's key dispatch, entering and leaving the field, and pasting key by key.
#include <algorithm>

#include "app/picmask/sle_pic.h"
#include "app/picmask/sle_pic_date_check.h"
#include "app/picmask/sle_pic_text.h"
#include "platform/gui/app_focus.h"
#include "platform/gui/keys.h"
#include "platform/gui/unheld_text.h"
#include "platform/gui/xbp_clipboard.h"
#include "platform/sys/events.h"
#include "platform/sys/thread.h"
#include "platform/value/convert.h"
#include "platform/value/date.h"
#include "platform/value/one_line.h"
#include "platform/value/text.h"
#include "platform/value/transform.h"

namespace zy {

using namespace slepic;

namespace {

// Control characters carry the letter's place in the alphabet: U is the 21st letter and V the
// 22nd.
constexpr int kCtrlU = 21;
constexpr int kCtrlV = 22;

}  // namespace

void SLEPic::onKeyboard(int nKey) {
    // The focus moves before any key typed after this one is handled: those go where the focus moves.
    auto post = [this](int key) {
        xpp::postAppEventNext(xpp::EVENT_KEYBOARD, key, {}, self<xpp::XbpWindow>());
    };
    if (nKey == xpp::KEY_ENTER || nKey == xpp::KEY_DOWN) {
        post(xpp::KEY_TAB);
        return;
    }
    if (nKey == xpp::KEY_UP) {
        post(xpp::KEY_SH_TAB);
        return;
    }
    // Without a picture the engine has no part in editing, and Ctrl+U and the paste keys also go
    // to the superclass.
    if (Picture_.empty()) {
        xpp::XbpSle::onKeyboard(nKey);
        return;
    }
    if (nKey == xpp::KEY_DEL || nKey == xpp::KEY_BS) {
        Chkkey(nKey);
    } else if (nKey == kCtrlU) {
        undo();
        // The next key at position 1 may replace the restored text, as if the field had just been
        // entered.
        FirstTime = true;
    } else if (nKey == kCtrlV || nKey == xpp::KEY_SH_INS) {
        Pasteclipboard();
    } else if (nKey >= 32 && nKey <= 254) {
        Chkkey(nKey);
    } else {
        // After a key such as a cursor movement, the next character edits the text instead of
        // replacing it.
        FirstTime = false;
        xpp::XbpSle::onKeyboard(nKey);
    }
}

// Reads the text as a number whatever orgDataType says, and leaves the template's literals in,
// unlike valueOf. The thousands separator goes first here too, before the decimal point becomes
// ".".
double SLEPic::numberOf(const std::string& text) const {
    std::string t = WithFillAsZeros(text, cLMask, bufferLength);
    t = xpp::strtran(t, cThousand, "");
    t = xpp::strtran(t, cDecimalPoint, ".");
    t = xpp::strtran(t, cCurrency, "");
    t = xpp::strtran(t, "(", "");
    t = xpp::strtran(t, ")", "");
    return xpp::val(t).num();
}

void SLEPic::onSetInputFocus() {
    const std::string now = text();
    if (DataType == "N" && !Picture_.empty()) {
        if (isAtR) {
            putText(xpp::transform(numberOf(now), Picture_));
        } else {
            // Currency signs and parentheses are dropped while the number is edited; leaving the
            // field formats it with the picture again.
            std::string t = xpp::strtran(now, cCurrency, "");
            t = xpp::strtran(t, "(", "");
            putText(xpp::strtran(t, ")", ""));
        }
    } else if (DataType != "N" && IsEmpty(now) && !Picture_.empty() && !isAtR) {
        // An empty field shows the template with its input characters blanked, so the literals
        // guide the typing: "(999) 999" appears as "(   )    ".
        std::string blank = cMask;
        for (char c : std::string("AXN9#L!,")) std::replace(blank.begin(), blank.end(), c, ' ');
        if (DataType == "D") blank = xpp::strtran(blank, "/", cDateSeperator);
        putText(blank);
    } else if (DataType != "N" && isAtR) {
        putText(xpp::transform(transformToOrgDataType(), Picture_));
    }
    // The range ends behind the last character, so "12.50" is marked from 1 to 6. The text is read
    // anew because the steps above may have rewritten it.
    if (WindatK)
        setMarked({1, int(text().size()) + 1});
    else
        setMarked({1, 1});
}

void SLEPic::onKillInputFocus() {
    FirstTime = true;
    const auto giveBack = [this] { xpp::setAppFocus(self<xpp::XbpWindow>()); };
    if (DataType == "N" && !Picture_.empty()) {
        // Done before the range check and validation, so that both see the number as it will be
        // shown.
        putText(xpp::transform(numberOf(text()), Picture_));
    }
    if (DataType == "D" && TestDate) {
        // The field's own block takes the place of the standard check: a date or text it answers
        // becomes the field's text, and any other result gives the focus back.
        if (DateValidBlock.isBlock()) {
            const xpp::Value r = DateValidBlock(text(), xpp::Value(), xpp::Value(self<xpp::XbpWindow>()));
            if (r.isDate())
                putText(xpp::dtoc(r.date()));
            else if (r.isString())
                putText(r.str());
            else
                giveBack();
        } else if (!slepic::SLEValidateDate(*this)) {
            giveBack();
        }
    } else if (orgDataType != "C" && orgDataType != "N") {
        // Logical values come here, and so do dates whose test is switched off.
        putText(xpp::transform(transformToOrgDataType(), Picture_));
    }
    if (DataType == "C" && !IsEmpty(cMask) && !IsInput(cMask.back())) {
        // Under the template "(999)" the text "(123" is padded to "(123 " and its last character
        // set, giving "(123)".
        std::string t = xpp::padr(text(), long(cMask.size()));
        t.back() = cMask.back();
        putText(t);
    }
    if (DataType == "C" && !IsEmpty(cMask) && !IsInput(cMask.front())) {
        std::string t = text();
        // front() needs at least one character, so an empty text is first filled with blanks to
        // the template's length.
        if (IsEmpty(t)) t = std::string(cMask.size(), ' ');
        t.front() = cMask.front();
        putText(t);
    }
    if (RangeBlock.isBlock()) {
        const xpp::Value ok =
            RangeBlock(xpp::Value(), text(), xpp::Value(), xpp::Value(self<xpp::XbpWindow>()));
        // Only a logical false fails the check; a block that answers something else lets the field
        // go. A failure here also skips the validation and leaves the reference text alone.
        if (ok.isLogical() && !ok.log()) {
            giveBack();
            return;
        }
    }
    if (validate.isBlock()) {
        const xpp::Value ok = validate(xpp::Value(self<xpp::XbpWindow>()));
        if (ok.isLogical() && !ok.log()) {
            giveBack();
            return;
        }
    }
    // Placed after both checks, so a text that either of them rejects does not become the
    // reference text.
    if (SetonKillFocus) setChanged();
}

bool SLEPic::Pasteclipboard() {
    xpp::XbpClipboard clip;
    clip.create();
    const auto m = queryMarked();
    const int s = std::min(m.first, m.second), e = std::max(m.first, m.second);
    // With the range collapsed, the first key does not blank the marked text; the keys overwrite
    // it one after another from its start.
    setMarked({s, s});
    clip.open();
    const xpp::Value formats = clip.queryFormats();
    bool hasText = false;
    if (formats.isArray())
        for (const xpp::Value& f : *formats.arr())
            if (f.isNumber() && int(f.num()) == xpp::XBPCLPBRD_TEXT) hasText = true;
    std::string unheld;
    const xpp::Value buffer = hasText ? clip.getBuffer(xpp::XBPCLPBRD_TEXT, &unheld) : xpp::Value();
    if (!unheld.empty()) xpp::tellUnheldText(self<xpp::XbpWindow>(), unheld, true);
    if (buffer.isString()) {
        const std::string c = buffer.str();
        const std::string line = xpp::lineBreaksAsBlanks(c);  // a line break typed would be Enter
        // The marked length is the limit: six characters pasted into a range from 1 to 5 type only
        // the first four, and an unmarked field takes none.
        const int n = std::min(e - s, int(line.size()));
        // The cast keeps characters above 127 positive, as the engine's key range requires. Each
        // key passes through the template, which may refuse it.
        for (int i = 0; i < n; ++i) SLEPic::onKeyboard((unsigned char)line[std::size_t(i)]);
        clip.clear();
        // The clipboard gets back the text as it was read, line breaks included, not the single
        // line that was typed.
        clip.setBuffer(c, xpp::XBPCLPBRD_TEXT);
    }
    xpp::sleep(10);
    clip.close();
    xpp::sleep(10);
    clip.destroy();
    return true;
}

}  // namespace zy
