// Index key bytes: comparison for searches inside pages and nodes, and big-endian numbers, whose byte order
// is their numeric order.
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

inline std::uint32_t be32(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           std::uint32_t(p[3]);
}
inline void putBe32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

}  // namespace xpp
