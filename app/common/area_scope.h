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

}  // namespace zy
