// Text refused at the way in because the code page of the program's text has no place for some of its
// characters (see unheldLetters): the user is told which, and nothing of it is taken. A text pasted or a
// character typed into a field goes through here, whichever field it is (the Get's, an entry field, a
// multi-line field), so that none of them ever keeps a "?" for such a character.
#pragma once

#include <string>
#include <string_view>

#include "platform/gui/xbp_window.h"

namespace xpp {

// Posted by the GUI layer to a window that refused such a text (a key typed, a text pasted or dropped into a
// field that Qt edits itself): mp1 = the characters as unheldLetters shows them, mp2 = .T. for a paste. The
// window tells the user in its owner thread (tellUnheldText).
inline constexpr int EVENT_UNHELD_TEXT = 1048730;

// "Nothing was pasted: the table's code page (Windows-1252) cannot hold <U+65E5><U+672C>." (`pasted`), or
// the same with "Nothing was typed" for a key.
std::string unheldTextMessage(std::string_view letters, bool pasted);

// Tells the user in a message box above `field` (its window) that the text holding `letters` was refused;
// returns when the box is answered. Owner thread of `field`.
void tellUnheldText(const XbpWindowRef& field, std::string_view letters, bool pasted);

}  // namespace xpp
