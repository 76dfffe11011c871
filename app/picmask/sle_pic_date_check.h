// The date check of SLEPic fields, run when a date field is left (the plain entry fields' check in
// date_masks.h has rules of its own).
#pragma once

#include "app/picmask/sle_pic.h"

namespace zy::slepic {

// True when the field's text is a date in the locale's order, or holds no digit at all. Otherwise tells the
// user what is wrong in one message box ("/" in the message shown as the field's date separator) and
// answers false; the caller gives the focus back.
bool SLEValidateDate(const SLEPic& o);

}  // namespace zy::slepic
