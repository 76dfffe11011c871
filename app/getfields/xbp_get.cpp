/*
 * Joins a one-line entry control to a Get: the Get holds the masked buffer and the cursor, the
 * control shows the text and the marking, and `value` lies between them and the data link. Gaining
 * the focus starts the Get; each key then changes the Get first, and synchronise() carries the
 * result to the control and to `value`. Losing the focus validates and stores before the Get is
 * let go. original_ is the value last loaded, or confirmed by GetData(true); Undo returns to it
 * and the changed flag is measured against it.
 */
#include "app/getfields/xbp_get.h"

#include <algorithm>
#include <cstdlib>

#include "app/common/area_scope.h"
#include "app/common/field_fit.h"
#include "app/common/field_link.h"
#include "app/common/message_boxes.h"
#include "app/getfields/get_popup_menu.h"
#include "platform/gui/app_focus.h"
#include "platform/gui/keys.h"
#include "platform/gui/msg_box.h"
#include "platform/gui/typed_callback.h"
#include "platform/gui/unheld_text.h"
#include "platform/gui/xbp_clipboard.h"
#include "platform/gui/xbp_menu.h"
#include "platform/sys/events.h"
#include "platform/sys/settings.h"
#include "platform/sys/tone.h"
#include "platform/value/convert.h"
#include "platform/value/one_line.h"
#include "platform/value/text.h"
#include "platform/value/transform.h"

namespace zy {

using xpp::Value;

namespace {

constexpr int kCtrlT = 20, kCtrlU = 21, kCtrlY = 25;

bool insertMode() {
    const Value v = xpp::set(xpp::SET_INSERT);
    return v.isLogical() && v.log();
}

// Anything but a logical true counts as false, NIL included, so a validation block that returns no
// logical refuses.
bool isTrue(const Value& v) {
    return v.isLogical() && v.log();
}

// The value exactly equal to the other: numbers by their value, the rest by type and content.
bool sameValue(const Value& a, const Value& b) {
    if (a.isNumber() && b.isNumber()) return a.num() == b.num();
    return a.identical(b);
}

// The clipboard's text (format 1), NIL when it holds none or a text with characters the code page lacks
// (`unheld`, when given, gets those).
Value clipboardText(std::string* unheld = nullptr) {
    xpp::XbpClipboard clip;
    clip.create();
    clip.open();
    Value text = clip.getBuffer(1, unheld);
    clip.close();
    clip.destroy();
    return text;
}

// A text that reads as a number: blanks around it, a sign, digits and at most one point (at least one digit).
bool isNumberText(std::string_view t) {
    // A blank fails the test, so the caller trims first. "-.5" and "12." pass; "-", "." and
    // "1.2.3" do not.
    std::size_t i = 0, digits = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    bool point = false;
    for (; i < t.size(); ++i) {
        if (t[i] >= '0' && t[i] <= '9')
            ++digits;
        else if (t[i] == '.' && !point)
            point = true;
        else
            return false;
    }
    return digits > 0;
}

// Whether the number written `t` (isNumberText, no sign "+") fits the Get's edit form: its integer part (with
// the sign) in the places before the point, its decimals (trailing zeros aside) in those after it.
bool fitsMask(std::string_view t, const InvisibleGet& g) {
    const int len = int(g.buffer().size()), decPos = g.decPos();
    // A buffer of 8 with the point at 6 leaves 5 places before it and 2 decimals: "-123.50" needs
    // 4 and 1 and fits, "1.234" needs 3 decimals and does not. A point position beyond the buffer
    // means no decimals, and all its places serve the integer part.
    const int places = std::min(decPos, len + 1) - 1, decimals = decPos <= len ? len - decPos : 0;
    const bool negative = !t.empty() && t[0] == '-';
    if (negative) t.remove_prefix(1);
    const std::size_t point = t.find('.');
    std::string_view whole = t.substr(0, point), fraction = point == t.npos ? "" : t.substr(point + 1);
    while (!whole.empty() && whole[0] == '0') whole.remove_prefix(1);
    while (!fraction.empty() && fraction.back() == '0') fraction.remove_suffix(1);
    // An integer part of nothing but zeros was stripped to empty, yet it still takes one place.
    return int(negative) + int(std::max<std::size_t>(whole.size(), 1)) <= places &&
           int(fraction.size()) <= decimals;
}

}  // namespace

XbpGet::XbpGet(xpp::XbpPartRef parent, xpp::XbpPartRef owner, xpp::Point pos, xpp::Size size,
               xpp::PresParams pp, bool visible)
    : XbpSle(std::move(parent), std::move(owner), pos, size, std::move(pp), visible) {
    tabStop = true;
}

void XbpGet::create() {
    // The value accessor: the Get reaches `value` only through it.
    Value accessor = xpp::makeBlock([this](std::span<const Value> a) -> Value {
        // Without an argument, or with NIL, the block only reads. It captures the field by plain
        // pointer, which holds because the field owns the Get that calls it.
        if (!a.empty() && !a[0].isNil()) value = a[0];
        return value;
    });
    value = dataLink.isBlock() ? dataLink() : Value();
    original_ = value;
    get_ = std::make_unique<InvisibleGet>(Value(), Value(), accessor, "", Picture);
    // The Get takes the focus for a moment so that there is a filled buffer to measure. Its length
    // becomes bufferLength, which the key handlers use as the last position, and it must be set
    // before the control itself is created.
    get_->setFocus();
    bufferLength = int(get_->buffer().size());
    get_->killFocus();
    get_->reset();
    XbpSle::create();
}

// Assigns only when given a string and returns the picture in force either way. Before create() it
// is merely kept for the Get made there.
std::string XbpGet::picture(const Value& cPict) {
    if (cPict.isString()) {
        Picture = cPict.str();
        if (get_) {
            get_->setPicture(Picture);
            get_->reset();
        }
    }
    return Picture;
}

std::string XbpGet::formatted() const {
    return xpp::transform(value, get_ ? get_->picture() : Picture);
}

// At position 3 this gives {3, 3} in insert mode, a bare caret, and {3, 4} in overstrike mode,
// where the character about to be replaced is marked.
std::pair<int, int> XbpGet::cursorMarking() const {
    const int p = get_ ? get_->pos() : 1;
    return insertMode() ? std::pair{p, p} : std::pair{p, p + 1};
}

XbpGet& XbpGet::SetData(const std::optional<Value>& xData) {
    value = xData ? *xData : (dataLink.isBlock() ? dataLink() : Value());
    original_ = value;
    // Cleared before the text is set, because SetEditBuffer puts the flag back as it found it.
    setChanged(false);
    SetEditBuffer(formatted());
    // While the Get is editing, its buffer must be rebuilt from the new value too; otherwise the
    // next synchronise() would write the old text back over it.
    if (get_ && get_->hasFocus()) {
        get_->updateBuffer();
        setMarked(cursorMarking());
    }
    return *this;
}

// Takes the typed text into `value` if the Get is editing, then stores through the data link.
// postValidate passes false, which leaves original_ and the changed flag alone, so that Undo can
// still go back.
Value XbpGet::GetData(bool lSetOriginal) {
    if (get_ && get_->hasFocus()) {
        get_->assign();
        get_->setPos(queryMarked().first);
    }
    // The link's answer replaces the value, so the field goes on with what the link returned for
    // it.
    if (dataLink.isBlock()) value = dataLink(value);
    if (lSetOriginal) {
        original_ = value;
        setChanged(false);
    }
    return value;
}

// Restores the field alone: the data link is not called, so a value already stored stays there
// until the next GetData.
XbpGet& XbpGet::Undo() {
    value = original_;
    setChanged(false);
    std::string text;
    // A focused Get supplies the text from its own reset buffer, so the control and the Get agree;
    // otherwise the picture formats it.
    if (get_ && get_->hasFocus()) {
        get_->reset();
        text = get_->buffer();
    } else {
        text = formatted();
    }
    return SetEditBuffer(text);
}

XbpGet& XbpGet::SetEditBuffer(const std::string& cBuffer) {
    // The changed flag is kept across the call, since showing text is not an edit by the user.
    const bool keep = changed();
    XbpSle::setData(cBuffer);
    setChanged(keep);
    return *this;
}

bool XbpGet::Clear() {
    if (get_) get_->setClear(true);
    XbpSle::clear();
    return true;
}

XbpGet& XbpGet::home() {
    if (!get_) return *this;
    // The Get's clear flag, which decides whether the next character typed replaces the whole
    // text, is carried over the move; going home must not settle that question.
    const bool keepClear = get_->clear();
    if (get_->hasFocus())
        get_->home();
    else
        get_->setPos(1);
    get_->setClear(keepClear);
    setFirstChar(get_->pos());
    setMarked(cursorMarking());
    return *this;
}

bool XbpGet::preValidate() {
    if (!preBlock.isBlock()) return true;
    return isTrue(preBlock(self<XbpGet>()));
}

// The order matters: an impossible date and a value the table field cannot take are undone before
// anything is stored. postBlock is asked last, after the store, so it can read the stored value. A
// false result with refused_ still None means that the block refused; the callers use refused_ to
// choose whether and what to report.
bool XbpGet::postValidate() {
    refused_ = Refusal::None;
    if (badDate()) {
        Undo();
        refused_ = Refusal::BadDate;
        return false;
    }
    if (refuseUnfit()) {
        refused_ = Refusal::Unfit;
        return false;
    }
    GetData(false);
    if (!postBlock.isBlock()) return true;
    return isTrue(postBlock(self<XbpGet>()));
}

std::optional<std::string> XbpGet::unfitValue() {
    // Only a link to a table field can judge the value. With any other link, a work area that is
    // not open or an unknown field there is no objection, and nullopt is returned.
    const FieldLink* link = FieldLinkOf(dataLink);
    if (!link) return std::nullopt;
    // An empty alias stands for the current work area.
    const int area = link->alias().empty() ? xpp::select() : xpp::select(link->alias());
    if (area == 0 || xpp::alias(area).empty()) return std::nullopt;
    AreaScope in(area);
    const int pos = xpp::fieldPos(link->field());
    return pos > 0 ? link->refusal(pos, value) : std::nullopt;
}

bool XbpGet::refuseUnfit() {
    if (get_ && get_->hasFocus()) get_->assign();
    // An untouched value passes unasked, so a field can be left as it was loaded whatever the
    // table would say to it.
    if (sameValue(original_, value)) return false;
    const auto why = unfitValue();
    if (!why) return false;
    // Undone before the message, so the field already shows its loaded value while the user reads.
    Undo();
    Errm(*why + ": nothing was stored");
    return true;
}

bool XbpGet::badDate() {
    if (!get_ || get_->type() != "D") return false;
    // While editing, the text shown must also match the Get's buffer; a difference counts as a bad
    // date.
    if (get_->hasFocus()) return get_->badDate() || !xpp::textEqual(get_->buffer(), editBuffer(), false);
    // Without the focus there is no buffer to judge, so a date that was changed and came out empty
    // is taken as impossible.
    return !sameValue(original_, value) && xpp::empty(value);
}

void XbpGet::onSetInputFocus() {
    auto ctl = controller.lock();
    // When the controller refuses, the Get stays without the focus, and Keyboard then hands the
    // keys to the controller instead of editing.
    const bool take = ctl ? ctl->preValidate(*this) : true;
    if (take && get_) {
        get_->setFocus();
        XbpSle::onSetInputFocus();
        // Editing goes on from the text on the screen. This follows the Get's setFocus, so that
        // the shown text has the last word.
        get_->setBuffer(editBuffer());
        if (ctl && ctl->setHome) {
            home();
            // The wish counts for one field only, so it is used up here.
            ctl->setHome = false;
        } else {
            get_->setPos(queryMarked().first);
        }
    }
    setChanged(!sameValue(original_, value));
}

void XbpGet::takeFocusNow() {
    // The focus event still waiting for this field is dropped, because its work is done right here
    // and must not run twice. A Get still in focus is let go first so that it starts afresh.
    xpp::dropAppEvents(this, xpp::EVENT_SET_INPUT_FOCUS);
    if (get_ && get_->hasFocus()) get_->killFocus();
    onSetInputFocus();
}

void XbpGet::onKillInputFocus() {
    auto ctl = controller.lock();
    // The controller goes first: when it has dealt with the value, the field's own validation and
    // store are skipped.
    if ((ctl && ctl->focusLost(*this)) || postValidate()) {
        if (get_ && get_->hasFocus()) {
            if (get_->type() == "N") {
                // Moving to the decimal position puts the digits typed so far in their final
                // places before the buffer is shown a last time.
                get_->toDecPos();
                SetEditBuffer(xpp::rtrim(get_->buffer()));
            }
            get_->killFocus();
        }
        XbpSle::onKillInputFocus();
    } else {
        // Refused: the Get keeps the focus, the base class is not told of the loss, and the whole
        // text is marked for correction.
        home();
        setMarked({1, int(editBuffer().size()) + 1});
        if (ctl && refused_ == Refusal::BadDate) ctl->dateRefused(*this);
    }
}

// The callers make sure that the Get exists and has the focus.
void XbpGet::synchronise() {
    // A number shows its buffer without trailing blanks; only a real difference replaces the text (which
    // would drop the marking).
    const std::string shown = get_->type() == "N" ? xpp::rtrim(get_->buffer()) : get_->buffer();
    if (editBuffer() != shown) SetEditBuffer(shown);
    // Through the accessor this sets `value`, so the comparison below uses what was just typed.
    // Typing the loaded value back therefore clears the changed flag.
    get_->assign();
    setChanged(!sameValue(original_, value));
}

void XbpGet::onKeyboard(int nKey) {
    if (auto ctl = controller.lock(); ctl && ctl->passOnKey(nKey)) return;
    Keyboard(nKey);
}

// Offers the key in turn to marking, cursor movement, editing, typing and last the controller; the
// first to take it ends the search. A field that is not editable skips editing and typing, but can
// still be moved through, marked and copied from. The handlers change mainly the Get, and one
// synchronise() at the end brings the control up to date. The locked `ctl` keeps the controller
// alive for the whole call.
void XbpGet::Keyboard(int nKey) {
    auto ctl = controller.lock();
    const auto toController = [&] { return ctl ? ctl->keyboard(nKey) : false; };
    if (!get_ || !get_->hasFocus()) {
        toController();
        return;
    }
    const auto [M1, M2] = queryMarked();
    bool lSetPos = true, lHandled = true;
    if (markingKey(nKey, M1, M2)) {
        lSetPos = false;
    } else if (cursorKey(nKey, M1, M2) || (editable && editingKey(nKey, M1, M2))) {
        // Done: the cursor marking follows the Get's cursor.
    } else if (const auto setPos = editable ? typeCharacter(nKey, M1, M2) : std::nullopt) {
        lSetPos = *setPos;
    } else {
        lHandled = toController();
    }
    // The controller may have ended the Get's editing (or the window) while it handled the key.
    if (get_ && get_->hasFocus()) {
        synchronise();
        if (lSetPos) setMarked(cursorMarking());
    }
    if (!lHandled) XbpSle::onKeyboard(nKey);
}

// M1 is the fixed end of the marking and M2 the moving one; M2 is below M1 when it runs to the
// left. The Get's cursor follows the moving end. In overstrike mode, Shift+Right on {3, 4} gives
// {3, 5} with the cursor at 4.
bool XbpGet::markingKey(int nKey, int M1, int M2) {
    const bool ins = insertMode();
    const int len = bufferLength;
    InvisibleGet& g = *get_;
    switch (nKey) {
        case xpp::KEY_SH_RIGHT:
            M2 = std::min(M2 + 1, len + 1);
            if (!ins && M1 == M2) {
                M1 -= 1;
                M2 = std::min(M2 + 1, len + 1);
            }
            setMarked({M1, M2});
            g.setPos(M2 < M1 ? M2 : M2 - 1);
            return true;
        case xpp::KEY_SH_LEFT:
            M2 = std::max(M2 - 1, 1);
            // In overstrike mode the marking must not shrink to nothing, so the fixed end steps
            // over its character: Shift+Left on {3, 4} passes {3, 3} and becomes {4, 2}, marking
            // characters 2 and 3.
            if (!ins && M1 == M2) {
                M1 += 1;
                M2 = std::max(M2 - 1, 1);
            }
            setMarked({M1, M2});
            g.setPos(M2 < M1 ? M2 : M2 - 1);
            return true;
        case xpp::KEY_SH_END:
            if (g.type() == "N") g.toDecPos();
            g.end();
            g.setPos(len);
            // Marks up to the full length of the field, trailing blanks included.
            setMarked({M1, len + 1});
            return true;
        case xpp::KEY_SH_HOME:
            // A single marked character stays in the marking: {5, 6} turns into {6, 1}. M1 is a
            // copy taken before home(), which replaces the marking.
            if (M2 - M1 == 1) M1 = M2;
            home();
            setMarked({M1, g.pos()});
            return true;
        case xpp::KEY_CTRL_INS:
            copyMarked();
            return true;
        default:
            return false;
    }
}

bool XbpGet::cursorKey(int nKey, int M1, int M2) {
    const bool ins = insertMode();
    InvisibleGet& g = *get_;
    switch (nKey) {
        case kCtrlU:
            Undo();
            return true;
        case xpp::KEY_CTRL_LEFT:
            // The word jump is the control's own, so its caret is first put where the Get's cursor
            // is, and the Get then takes over the result.
            setMarked({g.pos(), g.pos()});
            XbpSle::onKeyboard(nKey);
            g.setPos(queryMarked().second);
            return true;
        case xpp::KEY_CTRL_RIGHT:
            XbpSle::onKeyboard(nKey);
            g.setPos(queryMarked().second);
            return true;
        case xpp::KEY_LEFT:
            // From a marking the move starts at its left end: with {3, 6} and the cursor at 5 it
            // goes to 3, then left to 2.
            if (M2 > M1) g.setPos(std::min(g.pos(), M1));
            g.left();
            return true;
        case xpp::KEY_RIGHT:
            // Needed only for a marking made leftwards: {6, 3} with the cursor at 3 goes to 5,
            // then right to 6.
            if (M1 > M2) g.setPos(std::max(g.pos(), M1 - 1));
            g.right();
            // The Get cannot move past its last position by itself; one step more puts the cursor
            // behind the last character. A logical has no such place.
            if (g.typeOut() && g.type() != "L") g.setPos(g.pos() + 1);
            return true;
        case xpp::KEY_HOME:
            home();
            return true;
        case xpp::KEY_END:
            if (g.type() == "N") g.toDecPos();
            g.end();
            setFirstChar(int(g.buffer().size()));
            // Behind the last character, so that typing in insert mode appends.
            if (ins) g.setPos(g.pos() + 1);
            return true;
        case xpp::KEY_INS:
            // Switches the setting that insertMode() reads, not a state of this field alone.
            xpp::set(xpp::SET_INSERT, Value(!ins));
            return true;
        default:
            return false;
    }
}

// Called only for an editable field. Each action works on the Get, and Keyboard shows the outcome
// afterwards.
bool XbpGet::editingKey(int nKey, int M1, int M2) {
    InvisibleGet& g = *get_;
    switch (nKey) {
        case xpp::KEY_SH_INS:
            PasteMarked();
            return true;
        case xpp::KEY_BS:
            g.backSpace();
            return true;
        case xpp::KEY_DEL:
            // With a bare caret nothing is marked, so the character after it is marked first: {4,
            // 4} becomes {4, 5}, and DeleteMarked removes one character.
            if (insertMode() && M1 == M2) setMarked({M1, M1 + 1});
            DeleteMarked();
            return true;
        case xpp::KEY_SH_DEL:
            CutMarked();
            return true;
        case kCtrlT:
            g.delWordRight();
            return true;
        case kCtrlY:
            g.delEnd();
            return true;
        case xpp::KEY_CTRL_BS:
            g.delWordLeft();
            return true;
        default:
            return false;
    }
}

// Gives nullopt for a key that is no character, which then goes to the controller; true when the
// marking should follow the cursor; false when a refused character must leave the marking alone.
std::optional<bool> XbpGet::typeCharacter(int nKey, int M1, int M2) {
    if (nKey < 32 || nKey > 255) return std::nullopt;
    const bool ins = insertMode();
    InvisibleGet& g = *get_;
    const char c = char(nKey);
    // In a number, point and comma both jump to the decimal position instead of being inserted.
    if (g.type() == "N" && (c == '.' || c == ',')) {
        g.condClear();
        g.toDecPos();
        return true;
    }
    bool setPos = true;
    // In overstrike mode one marked character is just the cursor, so only a longer marking counts
    // as text to be replaced.
    if (std::abs(M2 - M1) > (ins ? 0 : 1)) {
        // The marked text goes only for a character the picture takes: a refused key leaves the text and its
        // marking as they were.
        const std::string kept = g.buffer();
        const int keptPos = g.pos();
        const bool keptChanged = g.changed(), keptClear = g.clear();
        DeleteMarked();
        const std::string emptied = g.buffer();
        const int emptiedPos = g.pos();
        g.insert(c);
        // Neither the buffer nor the cursor moved, so the picture refused the character.
        // Everything the deletion changed in the Get is put back; the control still shows the old
        // text, as synchronise() has not run yet.
        if (g.buffer() == emptied && g.pos() == emptiedPos) {
            g.setBuffer(kept);
            g.setChanged(keptChanged);
            g.setClear(keptClear);
            g.setPos(keptPos);
            setPos = false;
        }
    } else if (ins) {
        g.insert(c);
    } else {
        g.overstrike(c);
    }
    if (g.typeOut() && g.type() != "L") g.setPos(g.pos() + 1);
    return setPos;
}

void XbpGet::onMouse(int nEvent, xpp::Point p) {
    switch (nEvent) {
        case xpp::EVENT_LB_UP:
            LbUp(p);
            break;
        case xpp::EVENT_RB_DOWN:
            RbDown(p);
            break;
        case xpp::EVENT_RB_UP:
            RbUp(p);
            break;
        default:
            XbpSle::onMouse(nEvent, p);
    }
}

void XbpGet::LbUp(xpp::Point p) {
    // A logical has no cursor to place, so a click leads back to its start.
    if (get_ && get_->type() == "L") {
        XbpSle::onMouse(xpp::EVENT_LB_UP, p);
        home();
        return;
    }
    const auto [M1, M2] = queryMarked();
    // The Get takes its cursor from where the click left the control's caret; in overstrike mode
    // the marking is widened to one character.
    if (get_) get_->setPos(M1);
    if (M2 == M1 && !insertMode()) setMarked({M1, M1 + 1});
    XbpSle::onMouse(xpp::EVENT_LB_UP, p);
}

void XbpGet::RbDown(xpp::Point p) {
    // On a field without the focus, the press only asks for it. RbUp opens the menu if the field
    // has the focus by then.
    if (!hasInputFocus())
        xpp::setAppFocus(self<XbpGet>());
    else
        XbpSle::onMouse(xpp::EVENT_RB_DOWN, p);
}

void XbpGet::RbUp(xpp::Point p) {
    if (!hasInputFocus()) return;
    enableMenuItems(*this);
    auto menu = contextMenu();
    // The menu is shared and can outlive this field, so its action holds the field weakly and does
    // nothing once it is gone.
    std::weak_ptr<XbpGet> weak = self<XbpGet>();
    // The thread's one context menu acts on the field it pops up for: its action is set anew each time.
    xpp::rewire(*menu, &xpp::XbpMenu::itemSelected, [weak](xpp::XbpMenu&, const Value& mp1) {
        if (auto field = weak.lock(); field && mp1.isNumber()) field->itemSelected(int(mp1.num()));
    });
    menu->popup(self<XbpGet>(), p);
}

XbpGet& XbpGet::CutMarked() {
    copyMarked();
    return DeleteMarked();
}

// Deletes in the Get only; the text shown follows with synchronise(). A single character is
// deleted at the Get's cursor. A longer marking is removed from its right end: {3, 6} sets
// position 6 and takes three backspaces, and {6, 3} does the same.
XbpGet& XbpGet::DeleteMarked() {
    if (!get_) return *this;
    const auto [M1, M2] = queryMarked();
    const int n = std::abs(M2 - M1);
    if (n == 1) {
        get_->del();
    } else if (n > 1) {
        get_->setPos(std::max(M1, M2));
        for (int i = 0; i < n; ++i) get_->backSpace();
    }
    return *this;
}

XbpGet& XbpGet::PasteMarked() {
    if (!get_) return *this;
    // Read before the deletion, because the ends are needed afterwards for the position and the
    // length. Both refusals below return before anything is deleted.
    const auto [M1, M2] = queryMarked();
    std::string unheld;
    const Value clip = clipboardText(&unheld);
    if (!unheld.empty()) {
        xpp::tellUnheldText(self<XbpGet>(), unheld, true);
        return *this;
    }
    if (!clip.isString()) {
        xpp::tone(1000);
        return *this;
    }
    // One line: the lines of the text stay apart by blanks.
    const Value text(xpp::lineBreaksAsBlanks(clip.str()));
    // A number replaces the whole value, whatever is marked.
    if (get_->type() == "N") return pasteNumber(xpp::alltrim(text.str()));
    DeleteMarked();
    get_->setPos(std::min(M1, M2));
    const int marked = std::abs(M2 - M1);
    const int length = int(text.str().size());
    // A marking longer than one character limits the paste to its length: "abcdef" over {2, 5}
    // puts in "abc". Otherwise the whole text is tried.
    const int count = marked <= 1 ? length : std::min(length, marked);
    // Once a character lands on the last position the cursor cannot move on; stop there, so that the
    // following characters do not push out the ones just pasted.
    for (int i = 0; i < count && !get_->typeOut(); ++i) get_->insert(text.str()[size_t(i)]);
    // With a length of 10, pasting 5 characters at 8 reaches past the end, so the caret goes to
    // 11, behind the last character.
    if (insertMode() && std::max(M1, M2) + count > bufferLength) get_->setPos(bufferLength + 1);
    return *this;
}

XbpGet& XbpGet::pasteNumber(const std::string& text) {
    // val and fitsMask get the number without its plus sign; a lone "+" is kept and fails the test
    // below.
    const std::string number = text.size() > 1 && text[0] == '+' ? text.substr(1) : text;
    if (!isNumberText(text)) {
        Errm("\"" + text + "\" is no number: nothing was pasted");
        return *this;
    }
    const Value pasted = xpp::val(number);
    // The table field bound by the data link must take it, and the field's edit form must show it whole.
    const Value keep = std::exchange(value, pasted);
    const auto why = unfitValue();
    // unfitValue judges `value`, so the pasted number stood in for it; the old value returns
    // whatever the answer was.
    value = keep;
    if (why) {
        Errm(*why + ": nothing was pasted");
        return *this;
    }
    if (!fitsMask(number, *get_)) {
        Errm("\"" + text + "\" does not fit the field: nothing was pasted");
        return *this;
    }
    // As if typed: the buffer shows the number in its edit form.
    get_->varPut(pasted);
    get_->updateBuffer();
    // The next key goes on editing the pasted number instead of wiping it.
    get_->setClear(false);
    return *this;
}

// The numbers are positions in the thread's menu, where 3 and 8 are separators.
XbpGet& XbpGet::itemSelected(int nItem) {
    switch (nItem) {
        case 1:
            if (!postValidate()) {
                if (refused_ != Refusal::Unfit) xpp::msgBox("Illegal data");  // an unfit value was told
                xpp::setAppFocus(self<XbpGet>());
            }
            break;
        case 2:
            Undo();
            break;
        case 4:
            CutMarked();
            break;
        case 5:
            copyMarked();
            break;
        case 6:
            PasteMarked();
            break;
        case 7:
            DeleteMarked();
            break;
        case 9:
            // The marking survives the synchronise() below, which replaces the text only when it
            // differs.
            setMarked({1, int(editBuffer().size()) + 1});
            break;
        default:
            break;
    }
    // The actions above may have changed only the Get; this shows their result and sets `value`.
    if (get_ && get_->hasFocus()) synchronise();
    return *this;
}

std::shared_ptr<xpp::XbpMenu> XbpGet::contextMenu() {
    return threadGetPopupMenu();
}

void XbpGet::enableMenuItems(XbpGet& field) {
    auto menu = contextMenu();
    // All are enabled first, since the shared menu still carries what was disabled for the field
    // before.
    for (int i = 1; i <= menu->numItems(); ++i) menu->enableItem(i);
    // Validation has something to check only with a postBlock or in a date field.
    if (!field.postBlock.isBlock() && (!field.get_ || field.get_->type() != "D")) menu->disableItem(1);
    if (!field.changed()) menu->disableItem(2);
    const auto [M1, M2] = field.queryMarked();
    if (M1 == M2) {
        menu->disableItem(4);
        menu->disableItem(5);
        menu->disableItem(7);
    }
    // True when the whole text is marked already, and also for an empty text with nothing marked.
    if (std::abs(M1 - M2) == int(field.editBuffer().size())) menu->disableItem(9);
    std::string unheld;  // a text the code page cannot hold whole is offered, to be refused with its reason
    if (!clipboardText(&unheld).isString() && unheld.empty()) menu->disableItem(6);
}

bool XbpGet::setData() {
    SetData();
    // The result tells whether the control is created, not whether a value was loaded.
    return status() == xpp::XBP_STAT_CREATE;
}

bool XbpGet::undo() {
    Undo();
    return status() == xpp::XBP_STAT_CREATE;
}

std::string XbpGet::getData() {
    // Stores through the data link as well; the result is the text shown, not the typed value.
    GetData();
    return editBuffer();
}

}  // namespace zy
