#include "app/picmask/mask_frame.h"

#include "platform/gui/keys.h"
#include "platform/sys/events.h"
#include "platform/sys/tone.h"

namespace zy::maskframe {

int Cursor(const xpp::XbpSle& o) {
    return o.queryMarked().second;
}

void SetText(xpp::XbpSle& o, const std::string& text, int cursor) {
    const bool differs = o.editBuffer() != text;
    const bool wasChanged = o.changed();
    o.setData(text);
    o.setChanged(wasChanged || differs);
    o.setMarked({cursor, cursor});
}

void RemoveCurrentChr(int /*nKey*/, xpp::XbpSle& o) {
    // What the key did goes, and only that: a key the field itself refused (a full field) leaves nothing to
    // remove, and a key that moved the cursor leaves it where it was.
    o.takeBackKey();
    xpp::tone(kRefusalTone);
}

void RemoveNonNumChr(int nKey, xpp::XbpSle& o) {
    if ((nKey >= 32 && nKey <= 47) || (nKey >= 58 && nKey <= 255)) RemoveCurrentChr(nKey, o);
}

bool PostFocusMove(int nKey, xpp::XbpWindow& o) {
    int move = 0;
    if (nKey == xpp::KEY_ENTER || nKey == xpp::KEY_DOWN)
        move = xpp::KEY_TAB;
    else if (nKey == xpp::KEY_UP)
        move = xpp::KEY_SH_TAB;
    if (move == 0) return false;
    // Next, ahead of the keys typed after this one: those go where the focus moves.
    xpp::postAppEventNext(xpp::EVENT_KEYBOARD, move, {}, o.self<xpp::XbpWindow>());
    return true;
}

}  // namespace zy::maskframe
