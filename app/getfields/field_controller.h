// FieldController: what an entry field (XbpGet) asks of the object that rules its window's focus order.
#pragma once

namespace zy {

class XbpGet;

class FieldController {
  public:
    FieldController(const FieldController&) = delete;
    FieldController& operator=(const FieldController&) = delete;
    virtual ~FieldController() = default;

    // May `field` take the focus? The field asks with itself when it receives the input focus.
    virtual bool preValidate(XbpGet& field) = 0;
    // A key the field does not handle itself; true when the controller consumed it.
    virtual bool keyboard(int nKey) = 0;
    // A key delivered to the field, asked before the field handles it: true when the controller passed it
    // on elsewhere, because the field no longer edits what the key was typed for.
    virtual bool passOnKey(int nKey) {
        (void)nKey;
        return false;
    }
    // `field` lost the focus holding an impossible date and went back to its loaded value; nothing by
    // default (a form's field says nothing then).
    virtual void dateRefused(XbpGet& field) { (void)field; }
    // `field` lost the focus while it still edits its value (the user went to another window): true when
    // the controller stored the value (or put back one it refuses) and made it the field's loaded value,
    // false to leave the loss to the field's own validation.
    virtual bool focusLost(XbpGet& field) {
        (void)field;
        return false;
    }
    // Read by the field that takes the focus next (cursor to the start of its text), which then clears it.
    bool setHome = false;

  protected:
    FieldController() = default;
};

}  // namespace zy
