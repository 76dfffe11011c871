#include "platform/dbe/key_bytes.h"

#include <gtest/gtest.h>

#include <string>

namespace xpp {
namespace {

TEST(KeyBytesTest, ComparesLikeUnsignedMemcmp) {
    struct Case {
        std::string a, b;
        std::size_t n;
        int want;
    };
    const Case cases[] = {
        {"ABCDEFGHIJ", "ABCDEFGHIJ", 10, 0},
        {"ABCDEFGHIJ", "ABCDEFGHIK", 10, -1},  // differs after the first eight bytes
        {"ABCDEFGHIK", "ABCDEFGHIJ", 10, 1},
        {"ABCDEFGHIK", "ABCDEFGHIJ", 9, 0},  // the difference lies beyond n
        {"BBCDEFGH", "ABCDEFGZ", 8, 1},      // the first byte decides, not the last
        {"ABCDEFGA", "ABCDEFGB", 8, -1},
        {"\x80XYZ", "\x7FXYZ", 4, 1},  // bytes are unsigned
        {"ABCDEFG\x80", "ABCDEFG\x7F", 8, 1},
        {"", "", 0, 0},
        {"AB", "AC", 1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(compareKeyBytes(c.a.data(), c.b.data(), c.n), c.want)
            << c.a << " / " << c.b << " over " << c.n;
        EXPECT_EQ(compareKeyBytes(c.b.data(), c.a.data(), c.n), -c.want)
            << c.b << " / " << c.a << " over " << c.n;
    }
}

}  // namespace
}  // namespace xpp
