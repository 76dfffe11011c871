// Comparison of index key bytes for searches inside pages and nodes.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace xpp {

// The sign of memcmp(a, b, n) (-1, 0, 1). The first eight bytes are compared as one integer, which settles
// most comparisons of a search without a call.
inline int compareKeyBytes(const void* a, const void* b, std::size_t n) {
    if (n >= 8) {
        std::uint64_t x, y;
        std::memcpy(&x, a, 8);
        std::memcpy(&y, b, 8);
        if (x != y) {
            if constexpr (std::endian::native == std::endian::little) {
                x = __builtin_bswap64(x);
                y = __builtin_bswap64(y);
            }
            return x < y ? -1 : 1;
        }
        if (n == 8) return 0;
        a = static_cast<const std::uint8_t*>(a) + 8;
        b = static_cast<const std::uint8_t*>(b) + 8;
        n -= 8;
    }
    int c = n ? std::memcmp(a, b, n) : 0;
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace xpp
