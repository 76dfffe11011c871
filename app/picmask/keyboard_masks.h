// Keyboard masks of plain entry fields. A form installs one as the field's keyboard callback; it runs after
// the field applied the key and corrects the result: it takes back a refused key with the refusal tone
// (400), replaces the whole text when a first key arrives at position 1 (a full field refuses the key, so
// the first key typed at its start replaces the contents), and turns Enter and Down into Tab and Up into
// Shift+Tab, posted to the field.
#pragma once

#include "platform/gui/xbp_sle.h"

namespace zy {

// Numbers of a field of length `nlen` with `ndec` decimals: digits, one leading "-", "."; the decimal point
// is inserted once the text outgrows the places before it (nlen - ndec - 1). nlen or ndec 0: no point is
// ever inserted.
void SLENumeric(int nKey, xpp::XbpSle& o, int nlen, int ndec);
// Whole numbers: digits and one leading "-".
void SLEInteger(int nKey, xpp::XbpSle& o);
// Logicals: Y/y gives "Y", N/n gives "N"; every other key but Tab and Shift+Tab is removed with the tone.
void SLELogical(int nKey, xpp::XbpSle& o);
// Texts: any character 32..254 typed at position 1 replaces the text; nothing is refused.
void SLEatK(int nKey, xpp::XbpSle& o);
// Check boxes: only the focus moves.
void SLEMove(int nKey, xpp::XbpWindow& o);

}  // namespace zy
