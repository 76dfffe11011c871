// Text that other programs write (their output, files they make) comes in the encoding of the user's locale;
// the program's own strings are Windows-1252 bytes.
#pragma once

#include <string>
#include <string_view>

namespace xpp {

// `bytes` read in the character encoding of the calling process's locale (LC_CTYPE), as Windows-1252 bytes:
// UTF-8 is decoded (a character Windows-1252 cannot hold becomes "?", a byte that is not UTF-8 is kept as
// it is); a single-byte encoding is taken as it stands.
std::string fromLocaleText(std::string_view bytes);

}  // namespace xpp
