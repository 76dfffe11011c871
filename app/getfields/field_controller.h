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
    // Read by the field that takes the focus next (cursor to the start of its text), which then clears it.
    bool setHome = false;

  protected:
    FieldController() = default;
};

}  // namespace zy
