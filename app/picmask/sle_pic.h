// SLEPic: a single-line entry field with a picture of its own. A number, date, logical or text goes in with
// setData, is shown formatted, is edited key by key under the picture's template (the key engine acts before
// the field's own editing sees the key, and drops a refused key silently), and comes back as a value of the
// type it went in with (getData). The field remembers the text last set (orgValue): undo restores it and
// changed() compares with it. Leaving the field reformats a number, tests a date, puts the template's end
// literals back and runs the range check and validation; a failed check gives the focus back.
//
// A picture is an optional function code ("@K" first key replaces the text, "@D" date, "@R" literals shown
// but not part of the value, "@L" leading fill character, "@!" upper case) followed by a template; the
// template characters "A", "X", "N", "9", "#", "L", "Y", "!", "," and the blank are input positions, every
// other character a literal.
//
// Positions of the marked range count from 1; position p lies before the p-th character.
#pragma once

#include <string>

#include "platform/gui/xbp_class.h"
#include "platform/gui/xbp_sle.h"

namespace zy {

class SLEPic : public xpp::XbpSle {
  public:
    // Init: the field's members and the locale's separators (read once for the life of the field).
    SLEPic(xpp::XbpPartRef parent = {}, xpp::XbpPartRef owner = {}, xpp::Point pos = {}, xpp::Size size = {},
           xpp::PresParams pp = {}, bool visible = true);
    XBP_CLASS(SLEPic, xpp::XbpSle);

    // The picture as last assigned, "@K" taken out (assign with setPicture).
    const std::string& Picture() const { return Picture_; }
    bool IsatK = false;          // the picture held "@K": the first key typed replaces the text
    std::string DataType = "C";  // "C", "N", "D" or "L": what the text holds
    bool FirstTime = true;       // no key typed since the field was entered or undone
    bool WindatK = true;         // entering marks the whole text
    bool TestDate = true;        // dates are tested when the field is left
    int Pindex1 = 1;             // element of queryMarked() that is the start of the range
    int Pindex2 = 2;             // element that is the cursor
    bool isAtR = false;          // the function code is "@R"
    std::string cDecimalPoint, cThousand, cDateSeperator, cCurrency;
    std::string cMask;              // the template
    std::string cLMask;             // the leading fill character, or empty
    std::string cFunc;              // the function code, or empty
    std::string orgValue;           // the reference text: the last setData, or the last unchanged mark
    std::string orgDataType = "C";  // the type of the value last given to setData; getData answers it
    xpp::Value RangeBlock;          // {|NIL, text, NIL, field| lOk}: checked when the field is left
    xpp::Value DateValidBlock;      // {|text, NIL, field| date or text}: a date field's own check on leaving
    bool SetonKillFocus = false;    // leaving the field marks it unchanged
    bool Holdformat = true;         // Delete and Backspace blank a character instead of closing the gap
    xpp::Value validate;            // {|field| lOk}: the field's own validation, run when it is left

    void create() override;

    // Assigns the picture: recomputes IsatK, isAtR, Picture, cMask and cFunc (never clears cLMask, DataType
    // or Holdformat). Returns the field.
    SLEPic& setPicture(const std::string& picture);

    // setData(v): shows the value formatted by the picture and makes its text the reference text.
    bool setData(const xpp::Value& v);
    // A text value (the superclass's text entry point leads here too).
    bool setData(const std::string& text) override;
    bool setData(const char* text) { return setData(std::string(text)); }
    // setData(): the value read through the data link.
    bool setData() override;
    // getData(): the value read from the text, of the type last given to setData; written through the data
    // link when there is one.
    using xpp::DataBound::getData;
    // The value read from the text, of the type orgDataType; changes nothing.
    xpp::Value transformToOrgDataType() const;

    // changed: true when the text differs from orgValue (non-exact comparison: an empty text, or one that
    // orgValue begins with, counts as unchanged).
    bool changed() const override { return isChanged(); }
    bool isChanged() const;
    // setChanged(false) makes the current text the reference text; setChanged(true) changes nothing.
    // Returns the earlier orgValue.
    std::string setChanged(bool l = false);
    // Shows the reference text again, exactly.
    bool undo() override;

    // The key engine. Each answers the text it wrote for the key ("" when it wrote nothing).
    // Chkkey: a key the template refuses (nothing written) leaves the field as it was.
    std::string Chkkey(int nKey);
    std::string TestPic(int nKey, int nPos);
    std::string ProcessKey(int nPos, const std::string& cChr, int nKey, bool lSendKey, int nModel);

    // Focus and keys: the platform calls these; they replace the superclass's focus handling.
    void onKeyboard(int nKey) override;
    void onSetInputFocus() override;
    void onKillInputFocus() override;
    // Types the clipboard's text into the marked range, one key per marked character. Returns true.
    bool Pasteclipboard();

  protected:
    xpp::Value getDataValue() override;

  private:
    std::string Picture_;

    // The engine's view of the field.
    std::string text() const { return editBuffer(); }
    void putText(const std::string& t) { xpp::XbpSle::setData(t); }
    int cursor() const;
    void setCursor(int p) { setMarked({p, p}); }
    // The template character at p (1-based); '\0' past the end.
    char maskAt(int p) const;
    // The value of `t` read as the field's type (transformToOrgDataType of an arbitrary text).
    xpp::Value valueOf(const std::string& t) const;
    // A number read from a text as leaving the field does: fill characters, separators, currency and
    // parentheses taken out, then Val.
    double numberOf(const std::string& t) const;
    // Chkkey's rules: blanks the marked range, then applies the key under the template.
    std::string ApplyKey(int nKey);
    void deleteRules(int nPos);
    void backspaceRules(int nPos);
    void blankDateLayout();
    std::string decimalPointStep(int nKey, int nPos);
    std::string thousandsRules(int nKey, int nPos, const std::string& t);
};

// The number of characters of cStr equal to cChr under the non-exact comparison: an empty cChr matches every
// character, one of more than one character none.
int CountChr(const std::string& cStr, const std::string& cChr);

}  // namespace zy
