// A text as a fixed-width field or key holds it.
#pragma once

#include <cstddef>
#include <string>

namespace zytest {

// `text` made `width` characters wide: filled on the right with `fill`, or cut when it is longer.
inline std::string padded(std::string text, std::size_t width, char fill = ' ') {
    text.resize(width, fill);
    return text;
}

}  // namespace zytest
