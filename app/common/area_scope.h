// Working in another work area for a span and coming back: (alias)->(expression).
#pragma once

#include <string_view>

#include "platform/dbe/dbe.h"

namespace zy {

// Selects an area on construction and selects the area that was current again on destruction.
class AreaScope {
  public:
    explicit AreaScope(int area) : previous_(xpp::select()) { xpp::dbSelectArea(area); }
    // Raises "unknown alias" (66) when no area of the thread carries `alias`.
    explicit AreaScope(std::string_view alias) : previous_(xpp::select()) { xpp::dbSelectArea(alias); }
    ~AreaScope() { xpp::dbSelectArea(previous_); }
    AreaScope(const AreaScope&) = delete;
    AreaScope& operator=(const AreaScope&) = delete;

  private:
    int previous_;
};

// Whether `name` is an identifier: a letter or "_", then letters, digits and "_".
inline bool IsIdentifier(std::string_view name) {
    if (name.empty()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !(digit && i > 0)) return false;
    }
    return true;
}

}  // namespace zy
