// The record numbers of the current work area, in the order the controlling order (or none) gives.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/dbe/dbe.h"

namespace zytest {

// From the top to the end of file by single skips.
inline std::vector<std::uint32_t> walkTopDown() {
    std::vector<std::uint32_t> out;
    for (xpp::dbGoTop(); !xpp::eof(); xpp::dbSkip(1)) out.push_back(xpp::recNo());
    return out;
}

// From the bottom to the beginning of file by single skips back, returned in top-down order.
inline std::vector<std::uint32_t> walkBottomUp() {
    std::vector<std::uint32_t> out;
    xpp::dbGoBottom();
    while (!xpp::bof() && !xpp::eof()) {
        out.push_back(xpp::recNo());
        xpp::dbSkip(-1);
        if (xpp::bof()) break;
    }
    std::reverse(out.begin(), out.end());
    return out;
}

}  // namespace zytest
