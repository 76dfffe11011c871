// What every keyboard mask of a plain entry field shares: reading the cursor, replacing the text, refusing
// the key just typed with the refusal tone, and turning Enter, Down and Up into focus moves. For the mask
// modules only; forms install the masks of keyboard_masks.h, date_masks.h and formatted_masks.h.
#pragma once

#include <string>

#include "platform/gui/xbp_sle.h"

namespace zy::maskframe {

inline constexpr int kRefusalTone = 400;

// The cursor: the end of the field's marked range (positions from 1).
int Cursor(const xpp::XbpSle& o);

// Replaces the whole text and puts the cursor (both ends of the marked range) at `cursor`. The field counts
// as changed by the user when the text differs from what it held.
void SetText(xpp::XbpSle& o, const std::string& text, int cursor);

// Takes back what the key just typed did (the character it put in, the marked text it replaced, the cursor
// it moved), so that the text and the cursor are as before the key, then sounds the tone.
void RemoveCurrentChr(int nKey, xpp::XbpSle& o);
// RemoveCurrentChr for printable keys that are not digits (32..47, 58..255); silent for every other key.
void RemoveNonNumChr(int nKey, xpp::XbpSle& o);

// Enter and Down post Tab to the field, Up posts Shift+Tab, each handled before any key typed after it.
// True when the key was one of the three.
bool PostFocusMove(int nKey, xpp::XbpWindow& o);

inline bool IsDigitKey(int nKey) {
    return nKey >= '0' && nKey <= '9';
}

}  // namespace zy::maskframe
