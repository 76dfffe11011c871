// A path picked for an entry field must fit the field: an entry field takes at most its buffer's length, and
// a path cut to it would name another file or folder.
#pragma once

#include <string>

#include "platform/gui/xbp_sle.h"

namespace zy {

// Whether `text` fits `field`; when it does not, a message names the text, its length and what the field
// holds, and the caller leaves the field as it was.
bool FitsFieldOrSay(const xpp::XbpSle& field, const std::string& text);

}  // namespace zy
