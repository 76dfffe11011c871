// XbpGet: the data-bound entry field. Its text is edited by a hidden Get (InvisibleGet), which supplies the
// picture, the edit buffer, the cursor, insert and overstrike and the conversion between text and value; the
// field turns keys, mouse actions and clipboard commands into Get operations and keeps the control's text,
// `value` and the cursor marking in step. `dataLink` (set before create()) connects it to the outside: read
// by create() and SetData(), written by GetData(). Keys the field does not handle go to its `controller`.
//
// The cursor marking shows the Get's cursor p as {p, p} in insert mode and {p, p + 1} in overstrike mode
// (setting 29 of the thread, read at every key).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/getfields/field_controller.h"
#include "app/getfields/invisible_get.h"
#include "platform/gui/xbp_sle.h"

namespace xpp {
class XbpMenu;
}

namespace zy {

class XbpGet : public xpp::XbpSle {
  public:
    // Init: the entry field's own initialisation, then tabStop true.
    XbpGet(xpp::XbpPartRef parent = {}, xpp::XbpPartRef owner = {}, xpp::Point pos = {}, xpp::Size size = {},
           xpp::PresParams pp = {}, bool visible = true);
    XBP_CLASS(XbpGet, XbpSle);

    // The current value; while the field has the focus it follows the typed text.
    xpp::Value value;
    xpp::Value preBlock;   // WHEN block, called with the field; NIL: always true
    xpp::Value postBlock;  // VALID block, called with the field; NIL: always true
    // The object that rules the focus order and takes the keys the field does not handle. Must be set
    // before the field can get the focus or a key.
    std::weak_ptr<FieldController> controller;

    // REQUIRES: dataLink is set. Reads it into `value` and `original`, makes the Get (bufferLength := the
    // width of its edit buffer) and creates the control. Puts no text into it (SetData does).
    void create() override;

    // Picture property: the picture text ("" for none). With a text argument it is assigned first (and the
    // Get, when made, takes it and resets); another argument changes nothing.
    std::string picture() const { return Picture; }
    std::string picture(const xpp::Value& cPict);

    // Loads `xData` (or, without it, the data link's value), makes it `original` and shows it.
    XbpGet& SetData(const std::optional<xpp::Value>& xData = std::nullopt);
    // Takes the typed text into `value`, stores it through the data link and, with lSetOriginal, makes the
    // stored value `original`. Returns `value`.
    xpp::Value GetData(bool lSetOriginal = true);
    // Back to `original`; nothing is written through the data link.
    XbpGet& Undo();
    // Puts the text into the control (the entry field's own setData); `changed` is kept.
    XbpGet& SetEditBuffer(const std::string& cBuffer);
    // Sets the Get's clear flag and empties the control's text.
    bool Clear();
    // Cursor to the start of the text, shown as the cursor marking; the Get's clear flag is kept.
    XbpGet& home();

    // The program has just given the field the focus and hands it keys at once (a cell editor opened on
    // its cell): the field takes the focus now, as if its focus-in had come already, which is dropped when
    // it comes (the platform dropped the focus events queued before the move); a focus it still held from
    // before (the cell it left has had its value stored or put back) is let go first, without a store. A
    // loss queued since (the user took the keyboard to another window) is kept: the cell is stored then.
    void takeFocusNow();
    // WHEN check: preBlock's answer, true without one.
    bool preValidate();
    // The date check, the store through the data link (original kept) and the VALID check.
    bool postValidate();
    // True when a date field holds no valid date (see the Get's badDate and the text shown).
    bool badDate();
    // A changed value that the table field bound by the data link (an EditBlock link) cannot hold, a number
    // too wide for it: the field goes back to `original` (Undo) and the user is told why; true then. Nothing
    // reaches the data link. False for any value the field takes and for a link that is no table field.
    bool refuseUnfit();

    // Key handler (replaces the entry field's own handling, which it calls where a key is not handled).
    void Keyboard(int nKey);
    void LbUp(xpp::Point p);
    void RbDown(xpp::Point p);
    void RbUp(xpp::Point p);
    XbpGet& CutMarked();
    XbpGet& PasteMarked();
    XbpGet& DeleteMarked();
    // Carries out item nItem of the context menu.
    XbpGet& itemSelected(int nItem);

    // The context menu "XbpGet Popup" of the calling thread (made at its first use in the thread).
    static std::shared_ptr<xpp::XbpMenu> contextMenu();
    // Enables and disables the context menu's items for `field`.
    static void enableMenuItems(XbpGet& field);

    // The field's hidden Get (nullptr before create()); for its cursor and buffer.
    const InvisibleGet* get() const { return get_.get(); }
    const xpp::Value& original() const { return original_; }

    // Data-bound interface: SetData(), GetData(), Undo().
    bool setData() override;
    using XbpSle::setData;
    bool undo() override;
    std::string getData() override;

    // Platform handlers: focus gained and lost, keys, mouse.
    void onSetInputFocus() override;
    void onKillInputFocus() override;
    void onKeyboard(int nKey) override;
    void onMouse(int nEvent, xpp::Point p) override;

  protected:
    xpp::Value getDataValue() override { return GetData(); }
    std::unique_ptr<InvisibleGet> get_;
    xpp::Value original_;
    std::string Picture;

  private:
    // Why the last postValidate failed.
    enum class Refusal { None, BadDate, Unfit };
    // FieldRefusal of `value` for the table field of the data link; nullopt when it fits or there is none.
    std::optional<std::string> unfitValue();
    std::pair<int, int> cursorMarking() const;
    // What Keyboard does with a key while the Get edits, by kind of key; M1, M2 the marking when the key
    // came. Each answers whether the key was its kind. Keys that mark text or copy the marked text leave
    // the marking as they set it; the others have it follow the Get's cursor.
    bool markingKey(int nKey, int M1, int M2);
    bool cursorKey(int nKey, int M1, int M2);
    // Keys that change the text (an editable field only).
    bool editingKey(int nKey, int M1, int M2);
    // A character typed (an editable field only): nullopt for a key that is none; else whether the marking
    // follows the Get's cursor (not after a character the picture refused in place of marked text).
    std::optional<bool> typeCharacter(int nKey, int M1, int M2);
    // A number field's paste of `text` (trimmed): a number the field takes replaces its value as if typed;
    // any other text is refused and told, the field unchanged.
    XbpGet& pasteNumber(const std::string& text);
    // After a change of the Get: the control's text, `value` and `changed` follow the Get's buffer.
    void synchronise();
    std::string formatted() const;

    Refusal refused_ = Refusal::None;
};

}  // namespace zy
