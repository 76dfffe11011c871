// The frame of the masks whose texts have literal characters at fixed places (dates, postal codes,
// telephone numbers, times): digits go in, a literal stays only at one of its places, and a digit typed where
// a literal belongs becomes the literal followed by the digit. For the mask modules only.
#pragma once

#include <string>
#include <vector>

#include "platform/gui/xbp_sle.h"

namespace zy::maskframe {

struct LiteralPlace {
    char literal;
    int position;  // from 1, in the finished text
};

struct LiteralLayout {
    std::vector<LiteralPlace> places;
    bool insertBeforeDigit = true;  // a digit typed at a literal's place becomes literal + digit
    std::string extraFirstKeys;     // first keys besides the digits
};

// Applies the layout's rules to the key the field has just applied.
void ApplyLiteralLayout(int nKey, xpp::XbpSle& o, const LiteralLayout& layout);

}  // namespace zy::maskframe
