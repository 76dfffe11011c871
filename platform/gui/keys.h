// Key codes delivered with EVENT_KEYBOARD and to keyboard callbacks. A key that types a character is that
// character's code (Windows-1252), control characters included (Tab 9, Enter 13, Esc 27, Backspace 8, Ctrl+U
// 21). Every other key is KEY_VIRTUAL + its Windows virtual-key number. Shift, Alt and Ctrl add KEY_SHIFT,
// KEY_ALT and KEY_CTRL to keys that carry no character (Shift+Tab = 131081; a shifted letter is just its
// character).
#pragma once

namespace xpp {

enum KeyCode : int {
    KEY_VIRTUAL = 65536,
    KEY_SHIFT = 131072,
    KEY_ALT = 262144,
    KEY_CTRL = 524288,

    KEY_BS = 8,
    KEY_TAB = 9,
    KEY_ENTER = 13,
    KEY_ESC = 27,
    KEY_SPACE = 32,
    KEY_SH_TAB = KEY_SHIFT + KEY_TAB,
    KEY_CTRL_BS = KEY_CTRL + 127,

    KEY_PGUP = KEY_VIRTUAL + 33,
    KEY_PGDN = KEY_VIRTUAL + 34,
    KEY_END = KEY_VIRTUAL + 35,
    KEY_HOME = KEY_VIRTUAL + 36,
    KEY_LEFT = KEY_VIRTUAL + 37,
    KEY_UP = KEY_VIRTUAL + 38,
    KEY_RIGHT = KEY_VIRTUAL + 39,
    KEY_DOWN = KEY_VIRTUAL + 40,
    KEY_INS = KEY_VIRTUAL + 45,
    KEY_DEL = KEY_VIRTUAL + 46,
    KEY_F1 = KEY_VIRTUAL + 112,  // F2..F24 follow

    KEY_SH_LEFT = KEY_SHIFT + KEY_LEFT,
    KEY_SH_RIGHT = KEY_SHIFT + KEY_RIGHT,
    KEY_SH_HOME = KEY_SHIFT + KEY_HOME,
    KEY_SH_END = KEY_SHIFT + KEY_END,
    KEY_SH_INS = KEY_SHIFT + KEY_INS,
    KEY_SH_DEL = KEY_SHIFT + KEY_DEL,
    KEY_CTRL_LEFT = KEY_CTRL + KEY_LEFT,
    KEY_CTRL_RIGHT = KEY_CTRL + KEY_RIGHT,
    KEY_CTRL_HOME = KEY_CTRL + KEY_HOME,
    KEY_CTRL_END = KEY_CTRL + KEY_END,
    KEY_CTRL_PGUP = KEY_CTRL + KEY_PGUP,
    KEY_CTRL_PGDN = KEY_CTRL + KEY_PGDN,
    KEY_CTRL_INS = KEY_CTRL + KEY_INS,
    KEY_ALT_F4 = KEY_ALT + KEY_F1 + 3,
};

// Alt + a letter or digit: KEY_ALT + KEY_VIRTUAL + the upper-case character (Alt+O = 327759).
constexpr int keyAlt(char c) {
    return KEY_ALT + KEY_VIRTUAL + ((c >= 'a' && c <= 'z') ? c - 32 : c);
}
// Ctrl + a letter: its control character (Ctrl+U = 21).
constexpr int keyCtrl(char c) {
    return ((c >= 'a' && c <= 'z') ? c - 32 : c) - 64;
}

}  // namespace xpp
