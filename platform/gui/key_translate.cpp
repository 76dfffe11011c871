/*
 * Translates Qt key presses to integer key codes and builds key events from such codes. keyCodeOf
 * tries the named keys first, then the typed text, then Ctrl with a letter, and last the
 * virtual-key number. keyEventFor takes the modifier flags off the code and chooses key and text
 * from the low 16 bits. Both directions search one table, kVirtual, so a new pair there serves
 * both.
 */
#include "platform/gui/key_translate.h"

#include "platform/gui/keys.h"
#include "platform/gui/qt_text.h"
#include "platform/value/code_page.h"

namespace xpp::guiimpl {

namespace {

// Both searches take the first match, so order matters where a number repeats: Key_Equal and
// Key_Plus both give 187, and 187 leads back to Key_Equal because it is listed first.
struct VkPair {
    int qt;
    int vk;
};

// Keys without a character: Qt key, Windows virtual-key number.
constexpr VkPair kVirtual[] = {
    {Qt::Key_PageUp, 33},       {Qt::Key_PageDown, 34},   {Qt::Key_End, 35},
    {Qt::Key_Home, 36},         {Qt::Key_Left, 37},       {Qt::Key_Up, 38},
    {Qt::Key_Right, 39},        {Qt::Key_Down, 40},       {Qt::Key_Insert, 45},
    {Qt::Key_Delete, 46},       {Qt::Key_Pause, 19},      {Qt::Key_CapsLock, 20},
    {Qt::Key_Print, 44},        {Qt::Key_NumLock, 144},   {Qt::Key_ScrollLock, 145},
    {Qt::Key_Menu, 93},         {Qt::Key_Space, 32},      {Qt::Key_Semicolon, 186},
    {Qt::Key_Equal, 187},       {Qt::Key_Comma, 188},     {Qt::Key_Minus, 189},
    {Qt::Key_Period, 190},      {Qt::Key_Slash, 191},     {Qt::Key_QuoteLeft, 192},
    {Qt::Key_BracketLeft, 219}, {Qt::Key_Backslash, 220}, {Qt::Key_BracketRight, 221},
    {Qt::Key_Apostrophe, 222},  {Qt::Key_Plus, 187},
};

int vkOf(int qtKey) {
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return qtKey;  // same numbers as the virtual keys
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return qtKey;
    // F5 gives 112 + 4 = 116; qtOfVk reverses this for 112 to 135.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return 112 + (qtKey - Qt::Key_F1);
    for (const VkPair& p : kVirtual)
        if (p.qt == qtKey) return p.vk;
    return 0;
}

int qtOfVk(int vk) {
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return vk;
    if (vk >= 112 && vk <= 135) return Qt::Key_F1 + (vk - 112);
    for (const VkPair& p : kVirtual)
        if (p.vk == vk) return p.qt;
    return Qt::Key_unknown;
}

// Each flag is a bit of its own and is added at most once, so the sum can be taken apart again
// with bit tests.
int modifierBits(Qt::KeyboardModifiers m) {
    int bits = 0;
    if (m & Qt::ShiftModifier) bits += KEY_SHIFT;
    if (m & Qt::AltModifier) bits += KEY_ALT;
    if (m & Qt::ControlModifier) bits += KEY_CTRL;
    return bits;
}

}  // namespace

int keyCodeOf(const QKeyEvent& e) {
    const int key = e.key();
    switch (key) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_Meta:
        case Qt::Key_AltGr:
        case 0:
            return 0;
        default:
            break;
    }
    const Qt::KeyboardModifiers mods = e.modifiers() & ~Qt::KeypadModifier;
    const bool ctrl = mods & Qt::ControlModifier, alt = mods & Qt::AltModifier;
    switch (key) {
        case Qt::Key_Tab:
            return KEY_TAB + modifierBits(mods);
        case Qt::Key_Backtab:
            // Shift is put in even if the event lacks it, so the result includes KEY_SHIFT: 131072
            // + 9 = 131081.
            return KEY_TAB + modifierBits(mods | Qt::ShiftModifier);
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return KEY_ENTER + modifierBits(mods);
        case Qt::Key_Escape:
            return KEY_ESC + modifierBits(mods);
        case Qt::Key_Backspace:
            // KEY_CTRL_BS already contains KEY_CTRL. Ctrl is taken out of the modifiers because
            // adding 524288 twice would carry into the next bit and lose the flag.
            return ctrl ? KEY_CTRL_BS + modifierBits(mods & ~Qt::ControlModifier)
                        : KEY_BS + modifierBits(mods);
        default:
            break;
    }
    if (!ctrl && !alt) {
        const QString text = e.text();
        // Control characters and 127 are not taken as typed text, so Delete goes on to its virtual
        // number, 65536 + 46 = 65582, whatever text it carries.
        if (!text.isEmpty() && text[0].unicode() >= 32 && text[0].unicode() != 127) {
            if (!unheldLetters(text.toStdU32String()).empty()) return 0;  // no key code stands for it
            const std::string b = fromQt(text.left(1));
            // Through unsigned char, a byte above 127 stays positive: 0xE9 gives 233, not -23.
            return static_cast<unsigned char>(b[0]);
        }
    }
    // Shift is not kept here: Ctrl+U and Ctrl+Shift+U both give 85 - 65 + 1 = 21.
    if (ctrl && !alt && key >= Qt::Key_A && key <= Qt::Key_Z) return key - Qt::Key_A + 1;
    const int vk = vkOf(key);
    // Without this, an unlisted key would yield a code made only of flags.
    if (vk == 0) return 0;
    return KEY_VIRTUAL + vk + modifierBits(mods);
}

std::unique_ptr<QKeyEvent> keyEventFor(int code, QEvent::Type type) {
    Qt::KeyboardModifiers mods;
    if (code & KEY_CTRL) mods |= Qt::ControlModifier;
    if (code & KEY_ALT) mods |= Qt::AltModifier;
    if (code & KEY_SHIFT) mods |= Qt::ShiftModifier;
    const int base = code & 0xFFFF;
    int key = Qt::Key_unknown;
    QString text;
    if (code & KEY_VIRTUAL) {
        key = qtOfVk(base);
        if (key == Qt::Key_Space && !(mods & (Qt::ControlModifier | Qt::AltModifier)))
            text = QStringLiteral(" ");
    } else if (base == 127 && (mods & Qt::ControlModifier)) {
        // Tested before the switch, whose default would treat 127 as a character. Ctrl is already
        // among the modifiers, so keyCodeOf gives KEY_CTRL_BS again.
        key = Qt::Key_Backspace;
    } else {
        // Backspace, Tab and Enter lie within 1 to 26 and need their own cases: by the default
        // branch, 9 would become Ctrl+I.
        switch (base) {
            case KEY_BS:
                key = Qt::Key_Backspace;
                text = QChar(8);
                break;
            case KEY_TAB:
                key = (mods & Qt::ShiftModifier) ? Qt::Key_Backtab : Qt::Key_Tab;
                text = QChar(9);
                break;
            case KEY_ENTER:
                key = Qt::Key_Return;
                text = QChar(13);
                break;
            case KEY_ESC:
                key = Qt::Key_Escape;
                text = QChar(27);
                break;
            default:
                if (base >= 1 && base <= 26) {
                    key = Qt::Key_A + base - 1;
                    // The code of a control character has no KEY_CTRL bit, so Ctrl is added here.
                    // Code 21 becomes Key_U with Ctrl, which keyCodeOf turns back into 21.
                    mods |= Qt::ControlModifier;
                    text = QChar(base);
                } else {
                    text = toQt(std::string(1, char(base)));
                    const QChar up = text[0].toUpper();
                    // Letters outside ASCII get no Qt key, only their text, and without Ctrl or
                    // Alt keyCodeOf reads the character from that. For 'a' the key is 65 without
                    // Shift, for 'A' 65 with Shift.
                    key = (up.unicode() < 128) ? int(up.unicode()) : int(Qt::Key_unknown);
                    if (text[0].isUpper()) mods |= Qt::ShiftModifier;
                }
        }
    }
    return std::make_unique<QKeyEvent>(type, key, mods, text);
}

}  // namespace xpp::guiimpl
