/*
 * Checks the translation between Qt key presses and the application's integer key codes in both
 * directions, against one table. The first test builds a key event from each row and compares its
 * code. The second turns codes back into events and expects the same code again, for the table and
 * then for plain characters. Both do their work in the GUI thread through runInGui().
 */
#include "platform/gui/key_translate.h"

#include <gtest/gtest.h>

#include "platform/gui/gui_thread.h"
#include "platform/gui/keys.h"

namespace xpp {
namespace {

using guiimpl::keyCodeOf;
using guiimpl::keyEventFor;

struct KeyCase {
    int qtKey;
    Qt::KeyboardModifiers mods;
    const char* text;
    // The expected code, or 0 for a modifier pressed alone. In the cursor key rows Shift adds
    // 131072, Ctrl 524288 and Alt 262144 to the plain code: Right is 65575, so Shift+Right is
    // 65575 + 131072 = 196647, and Left is 65573, so Ctrl+Left is 65573 + 524288 = 589861.
    int code;
};

// The codes the application relies on, each from the key a user presses.
const KeyCase kCases[] = {
    {Qt::Key_A, Qt::NoModifier, "a", 'a'},
    {Qt::Key_A, Qt::ShiftModifier, "A", 'A'},
    {Qt::Key_1, Qt::NoModifier, "1", '1'},
    {Qt::Key_Space, Qt::NoModifier, " ", 32},
    {Qt::Key_Tab, Qt::NoModifier, "\t", 9},
    {Qt::Key_Backtab, Qt::ShiftModifier, "", 131081},
    {Qt::Key_Return, Qt::NoModifier, "\r", 13},
    {Qt::Key_Enter, Qt::KeypadModifier, "\r", 13},
    {Qt::Key_Escape, Qt::NoModifier, "\x1b", 27},
    {Qt::Key_Backspace, Qt::NoModifier, "\b", 8},
    {Qt::Key_U, Qt::ControlModifier, "\x15", 21},
    {Qt::Key_T, Qt::ControlModifier, "\x14", 20},
    {Qt::Key_Y, Qt::ControlModifier, "\x19", 25},
    {Qt::Key_Up, Qt::NoModifier, "", 65574},
    {Qt::Key_Down, Qt::NoModifier, "", 65576},
    {Qt::Key_Left, Qt::NoModifier, "", 65573},
    {Qt::Key_Right, Qt::NoModifier, "", 65575},
    {Qt::Key_Home, Qt::NoModifier, "", 65572},
    {Qt::Key_End, Qt::NoModifier, "", 65571},
    {Qt::Key_PageUp, Qt::NoModifier, "", 65569},
    {Qt::Key_PageDown, Qt::NoModifier, "", 65570},
    {Qt::Key_Insert, Qt::NoModifier, "", 65581},
    {Qt::Key_Delete, Qt::NoModifier, "", 65582},
    {Qt::Key_Right, Qt::ShiftModifier, "", 196647},
    {Qt::Key_Left, Qt::ShiftModifier, "", 196645},
    {Qt::Key_End, Qt::ShiftModifier, "", 196643},
    {Qt::Key_Home, Qt::ShiftModifier, "", 196644},
    {Qt::Key_Insert, Qt::ShiftModifier, "", 196653},
    {Qt::Key_Delete, Qt::ShiftModifier, "", 196654},
    {Qt::Key_Left, Qt::ControlModifier, "", 589861},
    {Qt::Key_Right, Qt::ControlModifier, "", 589863},
    {Qt::Key_Insert, Qt::ControlModifier, "", 589869},
    {Qt::Key_Backspace, Qt::ControlModifier, "", 524415},
    {Qt::Key_Home, Qt::ControlModifier, "", 589860},
    {Qt::Key_End, Qt::ControlModifier, "", 589859},
    {Qt::Key_PageUp, Qt::ControlModifier, "", 589857},
    {Qt::Key_PageDown, Qt::ControlModifier, "", 589858},
    {Qt::Key_F4, Qt::AltModifier, "", 327795},
    {Qt::Key_Up, Qt::AltModifier, "", 327718},
    {Qt::Key_Down, Qt::AltModifier, "", 327720},
    {Qt::Key_O, Qt::AltModifier, "o", 327759},
    {Qt::Key_U, Qt::AltModifier, "u", 327765},
    {Qt::Key_A, Qt::AltModifier, "a", 327745},
    {Qt::Key_C, Qt::AltModifier, "c", 327747},
    {Qt::Key_E, Qt::AltModifier, "e", 327749},
    {Qt::Key_M, Qt::AltModifier, "m", 327757},
    {Qt::Key_F1, Qt::NoModifier, "", 65536 + 112},
    {Qt::Key_Shift, Qt::ShiftModifier, "", 0},
    {Qt::Key_Control, Qt::ControlModifier, "", 0},
};

TEST(KeyTranslate, QtKeysBecomeExactlyTheApplicationsCodes) {
    runInGui([] {
        for (const KeyCase& c : kCases) {
            // Key and text both go into the event: Qt::Key_A has to give 97 in the row with "a"
            // and 65 in the row with "A".
            QKeyEvent e(QEvent::KeyPress, c.qtKey, c.mods, QString::fromLatin1(c.text));
            EXPECT_EQ(keyCodeOf(e), c.code) << "Qt key " << c.qtKey << " mods " << int(c.mods);
        }
    });
}

TEST(KeyTranslate, EveryCodeGoesBackToAKeyPressWithTheSameCode) {
    runInGui([] {
        for (const KeyCase& c : kCases) {
            // Code 0 names no key, so there is no press to build from it.
            if (c.code == 0) continue;
            auto e = keyEventFor(c.code);
            // Codes are compared, not Qt keys, because the way back is not unique: Return and
            // keypad Enter both have code 13.
            EXPECT_EQ(keyCodeOf(*e), c.code) << c.code;
        }
        // Runs from the space to the last Latin-1 character. 127 is left out, being the ASCII
        // delete control character and not typed text.
        for (int ch = 32; ch < 256; ++ch) {
            if (ch == 127) continue;
            auto e = keyEventFor(ch);
            EXPECT_EQ(keyCodeOf(*e), ch) << "character " << ch;
        }
        EXPECT_EQ(keyCodeOf(*keyEventFor(keyCtrl('u'))), 21);
        // A lower-case argument gives the code built on the capital letter: 262144 + 65536 + 79
        // ('O') = 327759, the same as the Alt+O row.
        EXPECT_EQ(keyAlt('o'), 327759);
        EXPECT_EQ(KEY_ALT_F4, 327795);
    });
}

}  // namespace
}  // namespace xpp
