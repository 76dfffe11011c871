// A span in which every run-time error breaks to the enclosing recovery sequence with its error object.
#pragma once

#include "platform/sys/error.h"

namespace zy {

// Installs the error block {|e| Break(e)} for the life of the object and puts the previous block back.
class BreakScope {
  public:
    BreakScope()
        : previous_(xpp::errorBlock(xpp::makeBlock(
              [](std::span<const xpp::Value> a) -> xpp::Value {
                  xpp::breakWith(a.empty() ? xpp::Value() : a[0]);
              },
              "{|e| Break(e)}"))) {}
    ~BreakScope() { xpp::errorBlock(previous_); }
    BreakScope(const BreakScope&) = delete;
    BreakScope& operator=(const BreakScope&) = delete;

  private:
    xpp::Value previous_;
};

}  // namespace zy
