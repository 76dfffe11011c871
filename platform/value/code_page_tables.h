// The single-byte code pages whose text the program converts: the code points of their bytes 0x80..0xFF.
// Internal to code_page.cpp.
#pragma once

#include <span>

namespace xpp::codepageimpl {

struct HighHalf {
    int codePage;
    char32_t points[128];  // 0 where the code page leaves the byte undefined
};

// Every code page but Windows-1252 (which code_page.cpp holds itself).
std::span<const HighHalf> highHalves();

}  // namespace xpp::codepageimpl
