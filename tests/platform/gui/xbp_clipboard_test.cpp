#include "platform/gui/xbp_clipboard.h"

#include <gtest/gtest.h>

#include <thread>

namespace xpp {
namespace {

TEST(XbpClipboardTest, TextRoundTripAcrossThreadsAndEmptyClipboard) {
    XbpClipboard clip;
    ASSERT_TRUE(clip.create());
    EXPECT_TRUE(clip.getBuffer(XBPCLPBRD_TEXT).isNil()) << "not open";
    EXPECT_FALSE(clip.setBuffer(Value("x")));
    ASSERT_TRUE(clip.open());
    ASSERT_TRUE(clip.clear());
    EXPECT_TRUE(clip.getBuffer(XBPCLPBRD_TEXT).isNil());
    EXPECT_EQ(clip.queryFormats().arr()->size(), 0u);

    const std::string text = "Caf\xE9 \"line\"\r\nsecond";  // Windows-1252 bytes
    ASSERT_TRUE(clip.setBuffer(Value(text), XBPCLPBRD_TEXT));
    EXPECT_FALSE(clip.setBuffer(Value(5.0))) << "only text";
    ASSERT_EQ(clip.queryFormats().arr()->size(), 1u);
    EXPECT_EQ((*clip.queryFormats().arr())[0].num(), XBPCLPBRD_TEXT);
    std::string seen;
    std::thread other([&] {
        XbpClipboard c2;
        c2.open();
        seen = c2.getBuffer(XBPCLPBRD_TEXT).str();
        c2.close();
    });
    other.join();
    EXPECT_EQ(seen, text);
    EXPECT_TRUE(clip.getBuffer(2).isNil()) << "no other formats";
    clip.close();
    EXPECT_TRUE(clip.getBuffer().isNil());
    clip.destroy();
}

}  // namespace
}  // namespace xpp
