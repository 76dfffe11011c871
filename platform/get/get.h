// The Get: picture-driven editing of one value, key by key, without a screen of its own.
#pragma once

#include <string>

#include "platform/get/get_mask.h"
#include "platform/get/get_picture.h"
#include "platform/value/value.h"

namespace xpp {

// A Get edits the value of one variable, reached only through its get/set block: evaluated with no
// argument the block returns the value, with one argument it stores it. While the Get has the focus,
// `buffer` holds the value formatted by the picture's edit mask and the editing methods change it; `assign`
// converts it back and stores it. Editing and cursor methods act only while the Get has the focus.
// Positions are 1-based. Not thread-safe: a Get belongs to the thread that edits with it.
class Get {
  public:
    // `block`: the get/set block (a block value). `picture`: "" for the type's default form. `preBlock`
    // and `postBlock` (WHEN and VALID) are carried for the caller; the Get itself never evaluates them.
    Get(Value block, std::string name, std::string picture = {}, Value preBlock = {}, Value postBlock = {});

    Get(const Get&) = delete;
    Get& operator=(const Get&) = delete;

    // --- members ---
    const std::string& name() const { return name_; }
    const Value& block() const { return block_; }
    const Value& preBlock() const { return preBlock_; }
    const Value& postBlock() const { return postBlock_; }

    // The edit buffer. Assigning it pads a shorter text with the mask's blank form and cuts a longer one
    // to the mask's width; `changed` becomes true when the text differs.
    const std::string& buffer() const { return buffer_; }
    void setBuffer(std::string_view text);
    // The cursor: the position of the character it stands on (1-based); may be assigned freely.
    int pos() const { return pos_; }
    void setPos(int p) { pos_ = p; }
    bool hasFocus() const { return hasFocus_; }
    // "C", "N", "D" or "L": the type of the variable's value when the Get was made, focused or reset
    // (a memo edits as "C"); "U" for a value no picture can edit.
    std::string type() const { return std::string(1, mask_.type()); }
    // The picture; assigning it takes effect for the buffer at the next reset() (or setFocus()).
    const std::string& picture() const { return picture_.text(); }
    void setPicture(std::string_view p);
    // When set, the next accepted typed character first discards the buffer (condClear). setFocus and
    // reset set it for numbers and under "@K"; cursor moves and deletions turn it off.
    bool clear() const { return clear_; }
    void setClear(bool c) { clear_ = c; }
    // True once an edit changed the buffer since the last setFocus, reset or undo.
    bool changed() const { return changed_; }
    void setChanged(bool c) { changed_ = c; }
    // The variable's value at setFocus.
    const Value& original() const { return original_; }
    // True when the last cursor move or typed character tried to leave the buffer (see right, insert).
    bool typeOut() const { return typeOut_; }
    // Numbers: the position of the decimal point, or the buffer's length + 1 without decimals; 0 otherwise.
    int decPos() const { return mask_.decPos(); }
    const GetMask& mask() const { return mask_; }

    // --- the variable ---
    Value varGet() const;
    void varPut(const Value& v);

    // --- focus and loading ---
    // Starts editing: `original` := the variable's value, `type` from it, the buffer formatted by the
    // edit mask, the cursor on the first edit position, `clear` for numbers and "@K", `changed` false.
    void setFocus();
    // Ends editing without storing; the buffer then shows the value in its display form (TRANSFORM).
    void killFocus();
    // Reloads the buffer from the variable (edit form with the focus, display form without), cursor to the
    // first edit position, `clear` as in setFocus, `changed` and `typeOut` false.
    void reset();
    // Reloads the buffer from the variable; the cursor stays.
    void updateBuffer();
    // Converts the buffer to a value of `type` and stores it through the block. Stores nothing and returns
    // false without the focus or when the buffer of a date is no valid date (see badDate).
    bool assign();
    // Stores `original` through the block and reloads the buffer (reset).
    void undo();
    // The value the buffer converts to. An impossible date converts to the empty date here; assign never
    // stores it.
    Value unTransform() const;
    // True for a date buffer that is neither blank nor a valid date (an impossible day or month, a digit
    // group left blank). False for the other types.
    bool badDate() const;
    // Draws nothing.
    Get& display() { return *this; }

    // --- cursor: each turns `clear` off and sets `typeOut` only when the move would leave the buffer ---
    void home();       // first edit position
    void end();        // behind the last non-blank character (on the last edit position at most); when
                       // already there or beyond, the last edit position
    void left();       // previous edit position (literals skipped); typeOut at the first one
    void right();      // next edit position; typeOut at the last one (the cursor stays)
    void wordLeft();   // start of the word left of the cursor (words are separated by blanks)
    void wordRight();  // start of the next word; the last edit position when none follows
    // Numbers: reformats the buffer right-aligned from its value and puts the cursor on the first decimal
    // place (decPos + 1); without decimals on the last edit position (the units digit). Other types: nothing.
    void toDecPos();
    // When `clear` is set: the buffer becomes the blank form, the cursor the first edit position, and
    // `clear` false. Otherwise nothing.
    void condClear();

    // --- editing ---
    // Puts `c` at the cursor, shifting the rest of the current run of edit positions (up to the next
    // literal) one place right; the run's last character falls off. The cursor first skips literals; the
    // character goes through the mask (refused: nothing changes); `clear` discards the buffer first; the
    // cursor then moves to the next edit position, or stays and sets `typeOut` when there is none. A cursor
    // behind the last edit position only sets `typeOut`. Logicals are always overstruck. In the integer
    // places of a number, which are right-aligned, a full run takes the digit by moving the digits left of
    // the cursor into a leading blank (the cursor stays on its character); with no blank at either end the
    // digit is refused, so no digit is ever pushed out.
    void insert(char c);
    // As insert, replacing the character at the cursor.
    void overstrike(char c);
    // One typed character as a field types it: for a number "." and "," are condClear then toDecPos;
    // otherwise insert when the thread's insert mode (setting 29) is on, else overstrike. Reads the setting
    // at every call.
    void typeChar(char c);
    // Deletes the character left of the cursor (the previous edit position) and moves there.
    void backSpace();
    // The runtime's Delete: deletes the character at the cursor; the rest of its run moves left and a blank
    // enters at the run's end. Named `del` because `delete` is a C++ keyword.
    void del();
    // Deletes from the start of the word left of the cursor up to the cursor, within the current run.
    void delWordLeft();
    // Deletes from the cursor to the end of its word and the blanks after it, within the current run.
    void delWordRight();
    // Blanks every edit position from the cursor to the end.
    void delEnd();

  private:
    void rebuildMask(const Value& v);
    std::string displayForm(const Value& v) const;
    int nextEditable(int p) const;  // first edit position >= p, 0 when none
    int prevEditable(int p) const;  // last edit position <= p, 0 when none
    int runStart(int p) const;      // REQUIRES: p is an edit position
    int runEnd(int p) const;
    void put(char c, bool insertMode);
    void insertIntegerPlace(int p, char c);
    void deleteAt(int p, int count);  // within the run of p
    void setBufferText(std::string b);

    Value block_;
    std::string name_;
    GetPicture picture_;
    Value preBlock_;
    Value postBlock_;
    GetMask mask_;
    std::string buffer_;
    Value original_;
    int pos_ = 1;
    bool hasFocus_ = false;
    bool clear_ = false;
    bool changed_ = false;
    bool typeOut_ = false;
};

}  // namespace xpp
