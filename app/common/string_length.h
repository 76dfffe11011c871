// A pixel-width estimate for column and list widths.
#pragma once

#include <optional>
#include <string_view>

namespace zy {

// The width in pixels of as many capital "X" as `cString` has characters, in the font "10.Arial" on the
// drawing area of the calling thread's application window: the width depends on the length alone.
// Empty when it cannot be measured (no application window, or a run-time error on the way).
std::optional<long> StringLength(std::string_view cString);

}  // namespace zy
