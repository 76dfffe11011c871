// XBP_CLASS(Name, Base): written once in a class body (followed by a semicolon), it gives the class the name
// that className() answers and the derivation that isDerivedFrom() answers: Name itself (letter case
// ignored), then whatever Base answers.
#pragma once

#include <string>
#include <string_view>

#include "platform/value/value.h"

#define XBP_CLASS(Name, Base)                                                                     \
    std::string className() const override {                                                      \
        return #Name;                                                                             \
    }                                                                                             \
    bool isDerivedFrom(std::string_view xbpOtherName) const override {                            \
        return ::xpp::equalsIgnoreCase(xbpOtherName, #Name) || Base::isDerivedFrom(xbpOtherName); \
    }                                                                                             \
    static_assert(true, "")
