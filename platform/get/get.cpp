/*
 * Edits a value as text laid out by a mask, which is built from the picture and the value. Loading
 * reads the variable through its block and formats it into the buffer; typing and deleting then
 * change only that text, and assign parses it back and stores it. The buffer, the cursor and the
 * mask form one state: edit methods ask the mask which positions may change and index the text by
 * them, so the mask is rebuilt before the buffer is formatted. Edits run through setBufferText,
 * which records a change, while loads write the buffer directly.
 */
#include "platform/get/get.h"

#include <algorithm>

#include "platform/sys/settings.h"
#include "platform/value/transform.h"

namespace xpp {

Get::Get(Value block, std::string name, std::string picture, Value preBlock, Value postBlock)
    : block_(std::move(block)),
      name_(std::move(name)),
      picture_(picture),
      preBlock_(std::move(preBlock)),
      postBlock_(std::move(postBlock)) {
    // The block is evaluated once, so mask and text come from the same value. The mask must come
    // first, since displayForm looks at its type.
    const Value v = varGet();
    rebuildMask(v);
    buffer_ = displayForm(v);
}

Value Get::varGet() const {
    return block_.isBlock() ? block_() : Value();
}

void Get::varPut(const Value& v) {
    if (block_.isBlock()) block_(v);
}

void Get::setPicture(std::string_view p) {
    // mask_ stays as built from the old picture until the next rebuildMask, so the buffer being
    // edited still matches its positions.
    picture_ = GetPicture(p);
}

void Get::rebuildMask(const Value& v) {
    mask_ = GetMask(picture_, v);
}

std::string Get::displayForm(const Value& v) const {
    if (mask_.type() == 'U') return {};
    return transform(v, picture_.text());
}

void Get::setBufferText(std::string b) {
    // The flag is only raised here: typing the old text back leaves it true until a reset.
    if (b != buffer_) changed_ = true;
    buffer_ = std::move(b);
}

void Get::setBuffer(std::string_view text) {
    std::string b(text);
    // Editing methods index the buffer by mask position, so under the focus the width is forced.
    // With a blank form of "  /  /  ", the text "12" becomes "12/  /  ". Without the focus any
    // length is taken.
    if (hasFocus_) {
        const std::string blank = mask_.blank();
        if (b.size() < blank.size()) b += blank.substr(b.size());
        b.resize(blank.size());
    }
    setBufferText(std::move(b));
}

// ---------------------------------------------------------------- focus and loading

void Get::setFocus() {
    // A second call must not run on: it would replace the saved value that undo restores and throw
    // away the text typed so far.
    if (hasFocus_) return;
    hasFocus_ = true;
    original_ = varGet();
    reset();
}

void Get::killFocus() {
    if (!hasFocus_) return;
    hasFocus_ = false;
    clear_ = false;
    typeOut_ = false;
    // Text that was not assigned is lost here, because the variable is read again. The changed
    // flag is left as it was, so a caller can still ask for it.
    buffer_ = displayForm(varGet());
}

void Get::reset() {
    const Value v = varGet();
    rebuildMask(v);
    buffer_ = hasFocus_ ? mask_.format(v) : displayForm(v);
    // firstEditable gives 0 when the mask has no edit position; the cursor then stands on 1.
    pos_ = std::max(mask_.firstEditable(), 1);
    clear_ = hasFocus_ && (mask_.type() == 'N' || picture_.has('K'));
    changed_ = false;
    typeOut_ = false;
}

void Get::updateBuffer() {
    const Value v = varGet();
    rebuildMask(v);
    buffer_ = hasFocus_ ? mask_.format(v) : displayForm(v);
}

bool Get::assign() {
    if (!hasFocus_ || mask_.type() == 'U') return false;
    if (badDate()) return false;
    varPut(unTransform());
    return true;
}

void Get::undo() {
    if (!hasFocus_) return;
    varPut(original_);
    // Reading back through the block shows what it really stored. The saved value stays, so undo
    // may be repeated.
    reset();
}

Value Get::unTransform() const {
    // With the focus the value saved by setFocus is passed along, so converting does not evaluate
    // the block; without it the block runs.
    return mask_.parse(buffer_, hasFocus_ ? original_ : varGet());
}

bool Get::badDate() const {
    return mask_.badDate(buffer_);
}

// ---------------------------------------------------------------- positions

int Get::nextEditable(int p) const {
    for (p = std::max(p, 1); p <= mask_.size(); ++p)
        if (mask_.editable(p)) return p;
    return 0;
}

int Get::prevEditable(int p) const {
    for (p = std::min(p, mask_.size()); p >= 1; --p)
        if (mask_.editable(p)) return p;
    return 0;
}

// A run is a stretch of adjacent edit positions. With a literal at position 3 of "12/34", the runs
// are 1 to 2 and 4 to 5, so runStart(5) is 4.
int Get::runStart(int p) const {
    while (p > 1 && mask_.editable(p - 1)) --p;
    return p;
}

int Get::runEnd(int p) const {
    while (p < mask_.size() && mask_.editable(p + 1)) ++p;
    return p;
}

// ---------------------------------------------------------------- cursor

void Get::home() {
    if (!hasFocus_) return;
    clear_ = false;
    typeOut_ = false;
    pos_ = std::max(mask_.firstEditable(), 1);
}

void Get::end() {
    if (!hasFocus_) return;
    clear_ = false;
    typeOut_ = false;
    const int last = mask_.lastEditable();
    if (last == 0) return;
    const auto trimmed = static_cast<int>(buffer_.find_last_not_of(' ') + 1);  // npos + 1 == 0
    // With ten edit positions holding "Smith", trimmed is 5 and the target 6: from position 2 the
    // cursor goes to 6, and a second call goes on to 10. A blank buffer gives target 1.
    int target = nextEditable(std::min(trimmed + 1, last));
    if (target == 0) target = last;
    pos_ = pos_ < target ? target : last;
}

void Get::left() {
    if (!hasFocus_) return;
    clear_ = false;
    typeOut_ = false;
    const int q = prevEditable(pos_ - 1);
    if (q == 0)
        typeOut_ = true;
    else
        pos_ = q;
}

void Get::right() {
    if (!hasFocus_) return;
    clear_ = false;
    typeOut_ = false;
    const int q = nextEditable(pos_ + 1);
    if (q == 0)
        typeOut_ = true;
    else
        pos_ = q;
}

void Get::wordLeft() {
    if (!hasFocus_) return;
    clear_ = false;
    typeOut_ = false;
    const int first = mask_.firstEditable();
    if (first == 0 || pos_ <= first) {
        typeOut_ = true;
        return;
    }
    // First the blanks left of the cursor are passed, then the word's characters. In "one two",
    // position 7 leads to 5, and 5 leads to 1.
    int p = std::min(pos_ - 1, mask_.size());
    while (p > first && buffer_[p - 1] == ' ') --p;
    while (p > first && buffer_[p - 2] != ' ') --p;
    pos_ = nextEditable(p);
}

void Get::wordRight() {
    if (!hasFocus_) return;
    clear_ = false;
    typeOut_ = false;
    const int last = mask_.lastEditable();
    if (last == 0 || pos_ >= last) {
        typeOut_ = true;
        return;
    }
    int p = std::max(pos_, 1);
    while (p < last && buffer_[p - 1] != ' ') ++p;
    while (p < last && buffer_[p - 1] == ' ') ++p;
    const int q = nextEditable(p);
    pos_ = q == 0 ? last : q;
}

void Get::toDecPos() {
    if (!hasFocus_ || mask_.type() != 'N') return;
    clear_ = false;
    typeOut_ = false;
    // A minus typed before a whole part of zero ("-0", or "-" alone) stays: the decimals typed next make the
    // number negative, as "-0.5" is typed.
    bool minus = false;
    for (int p = 1; p < mask_.decPos() && p <= int(buffer_.size()); ++p)
        minus = minus || (mask_.editable(p) && buffer_[std::size_t(p - 1)] == '-');
    // Converting and formatting again is what aligns the digits. If this alters the text, it
    // counts as a change.
    const Value v = unTransform();
    std::string b = mask_.format(v);
    if (minus && v.isNumber() && v.num() == 0) {
        // Looks leftwards from the units place for the nearest blank: "  0.00" becomes " -0.00".
        // With no blank left p ends at 0 and the minus is dropped.
        int p = prevEditable(mask_.decPos() - 1);
        while (p > 0 && b[p - 1] != ' ') p = prevEditable(p - 1);
        if (p > 0) b[p - 1] = '-';
    }
    setBufferText(std::move(b));
    // Without decimals decPos lies one past the buffer, so the search finds nothing and the last
    // edit position is taken instead.
    const int dec = nextEditable(mask_.decPos() + 1);
    pos_ = dec != 0 ? dec : std::max(prevEditable(mask_.decPos() - 1), 1);
}

void Get::condClear() {
    if (!hasFocus_ || !clear_) return;
    clear_ = false;
    setBufferText(mask_.blank());
    pos_ = std::max(mask_.firstEditable(), 1);
}

// ---------------------------------------------------------------- editing

void Get::put(char c, bool insertMode) {
    if (!hasFocus_) return;
    typeOut_ = false;
    // While clear_ is set the old text is about to go, so the character is tested against the
    // first edit position, wherever the cursor stands.
    const int target = clear_ ? mask_.firstEditable() : nextEditable(pos_);
    if (target == 0) {
        typeOut_ = true;
        return;
    }
    // Tested before condClear, so that a refused key does not wipe the old value. The mask may
    // answer with another character than the one typed, and that one is stored.
    const auto accepted = mask_.accept(target, c);
    if (!accepted) return;
    if (insertMode && mask_.type() == 'N' && !clear_ && target < mask_.decPos()) {
        insertIntegerPlace(target, *accepted);
        return;
    }
    condClear();
    pos_ = target;
    std::string b = buffer_;
    if (insertMode && mask_.type() != 'L') {
        const int end = runEnd(pos_);
        // Runs from the end so that no character is overwritten before it is copied: "abcd" with x
        // put at 2 becomes "axbc".
        for (int p = end; p > pos_; --p) b[p - 1] = b[p - 2];
    }
    b[pos_ - 1] = *accepted;
    setBufferText(std::move(b));
    const int next = nextEditable(pos_ + 1);
    if (next == 0)
        typeOut_ = true;
    else
        pos_ = next;
}

void Get::insertIntegerPlace(int p, char c) {
    const int start = runStart(p);
    const int end = runEnd(p);
    std::string b = buffer_;
    // A blank last place means the digits are not right-aligned yet, so the rest shifts right: "12
    // " with 9 at position 2 becomes "192  ", cursor on 3.
    if (b[end - 1] == ' ') {
        for (int q = end; q > p; --q) b[q - 1] = b[q - 2];
        b[p - 1] = c;
        pos_ = p;
        const int next = nextEditable(p + 1);
        if (next == 0)
            typeOut_ = true;
        else
            pos_ = next;
    } else if (b[start - 1] == ' ') {
        // The places are full to the right: the digits left of the cursor move left into a leading blank
        // and the new digit goes just before the cursor, which stays on its character.
        if (p == start)
            b[p - 1] = c;
        else {
            // "  123" with 9 typed at position 4 becomes " 1923": the 1 moves left, 9 takes
            // position 3 and the cursor stays on the 2.
            for (int q = start; q < p - 1; ++q) b[q - 1] = b[q];
            b[p - 2] = c;
        }
        pos_ = p;
    } else
        return;  // no free place: refused, nothing is pushed out
    setBufferText(std::move(b));
}

void Get::insert(char c) {
    put(c, true);
}

void Get::overstrike(char c) {
    put(c, false);
}

void Get::typeChar(char c) {
    if (mask_.type() == 'N' && (c == '.' || c == ',')) {
        // Must precede toDecPos, which turns clear_ off and would then keep the old digits in
        // front of the new decimals.
        condClear();
        toDecPos();
        return;
    }
    const Value mode = set(SET_INSERT);
    put(c, mode.isLogical() && mode.log());
}

void Get::deleteAt(int p, int count) {
    const int end = runEnd(p);
    // Capped at the run's end, so literals and later runs stay put: "abcdef" with two deleted at 2
    // becomes "adef  ".
    count = std::min(count, end - p + 1);
    if (count <= 0) return;
    std::string b = buffer_;
    for (int q = p; q <= end; ++q) b[q - 1] = q + count <= end ? b[q + count - 1] : ' ';
    setBufferText(std::move(b));
}

void Get::del() {
    if (!hasFocus_) return;
    clear_ = false;
    typeOut_ = false;
    // setPos takes any number, so the cursor may be outside the mask or on a literal; nothing is
    // deleted then.
    if (pos_ < 1 || pos_ > mask_.size() || !mask_.editable(pos_)) return;
    deleteAt(pos_, 1);
}

void Get::backSpace() {
    if (!hasFocus_) return;
    clear_ = false;
    typeOut_ = false;
    // The search skips literals: from position 4 of "12/34" the 2 is deleted, giving "1 /34".
    const int q = prevEditable(pos_ - 1);
    if (q == 0) return;
    pos_ = q;
    deleteAt(q, 1);
}

void Get::delWordLeft() {
    if (!hasFocus_) return;
    clear_ = false;
    typeOut_ = false;
    const int q = prevEditable(pos_ - 1);
    if (q == 0) return;
    const int start = runStart(q);
    int p = q;
    while (p > start && buffer_[p - 1] == ' ') --p;
    while (p > start && buffer_[p - 2] != ' ') --p;
    // Characters from p to q go; whatever follows q in the run moves up to p.
    const int end = runEnd(q);
    std::string b = buffer_;
    // In "one two" with the cursor on 5, q is 4 and p is 1, so four characters go and "two" moves
    // to the front.
    const int count = q - p + 1;
    for (int r = p; r <= end; ++r) b[r - 1] = r + count <= end ? b[r + count - 1] : ' ';
    setBufferText(std::move(b));
    pos_ = p;
}

void Get::delWordRight() {
    if (!hasFocus_) return;
    clear_ = false;
    typeOut_ = false;
    if (pos_ < 1 || pos_ > mask_.size() || !mask_.editable(pos_)) return;
    // p may stop one past the run's end, which makes the count reach exactly to that end.
    const int end = runEnd(pos_);
    int p = pos_;
    while (p <= end && buffer_[p - 1] != ' ') ++p;
    while (p <= end && buffer_[p - 1] == ' ') ++p;
    deleteAt(pos_, p - pos_);
}

void Get::delEnd() {
    if (!hasFocus_) return;
    clear_ = false;
    typeOut_ = false;
    std::string b = buffer_;
    // Unlike the other deletions this crosses runs, and literals stay: "12/34" from position 2
    // becomes "1 /  ".
    for (int p = std::max(pos_, 1); p <= mask_.size(); ++p)
        if (mask_.editable(p)) b[p - 1] = ' ';
    setBufferText(std::move(b));
}

}  // namespace xpp
