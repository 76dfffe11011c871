// Text taken into a one-line field.
#pragma once

#include <string>
#include <string_view>

namespace xpp {

// `text` with each line break (CR LF, LF or CR) as one blank, so that the lines of a text pasted into a
// one-line field keep their words apart.
std::string lineBreaksAsBlanks(std::string_view text);

}  // namespace xpp
