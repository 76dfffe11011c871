/*
 * Checks a clipboard object that takes text and can also name other formats. Before open() a read
 * gives Nil and a write gives false; after it, text goes through getBuffer() and setBuffer(), and
 * queryFormats() lists a number for each format present. Content from elsewhere is imitated by
 * filling Qt's clipboard directly inside runInGui(). The clipboard is shared state, so the first
 * test clears it before counting formats.
 */
#include "platform/gui/xbp_clipboard.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <thread>
#include <vector>

#include "platform/gui/gui_thread.h"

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

    // The later comparison is byte for byte, so a changed encoding or a line end reduced to \n
    // would fail it.
    const std::string text = "Caf\xE9 \"line\"\r\nsecond";  // Windows-1252 bytes
    ASSERT_TRUE(clip.setBuffer(Value(text), XBPCLPBRD_TEXT));
    EXPECT_FALSE(clip.setBuffer(Value(5.0))) << "only text";
    ASSERT_EQ(clip.queryFormats().arr()->size(), 1u);
    EXPECT_EQ((*clip.queryFormats().arr())[0].num(), XBPCLPBRD_TEXT);
    std::string seen;
    // The first object is still open while the second one reads. join() must come before seen is
    // compared, as the thread writes it without a lock.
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

// What another program may leave on the clipboard: a picture, text with a rich form beside it.
TEST(XbpClipboardTest, FormatsOtherThanTextHaveNumbersOfTheirOwn) {
    XbpClipboard clip;
    ASSERT_TRUE(clip.open());
    auto formats = [&] {
        std::vector<int> out;
        // The local keeps the array alive while the loop walks it; a temporary Value could be gone
        // before the first step.
        const Value held = clip.queryFormats();
        for (const Value& v : *held.arr()) out.push_back(int(v.num()));
        return out;
    };
    runInGui([] {
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QGuiApplication::clipboard()->setImage(picture);
    });
    EXPECT_EQ(formats(), std::vector<int>{XBPCLPBRD_BITMAP});
    EXPECT_TRUE(clip.getBuffer().isNil());

    runInGui([] {
        auto* data = new QMimeData;  // the clipboard takes it over
        data->setText("plain");
        data->setHtml("<b>rich</b>");
        data->setData("application/x-zy-test", "bytes");
        QGuiApplication::clipboard()->setMimeData(data);
    });
    const std::vector<int> mixed = formats();
    ASSERT_EQ(mixed.size(), 3u);
    EXPECT_EQ(mixed[0], XBPCLPBRD_TEXT);
    // The exact numbers are left open: they must reach the bound, differ from each other and stay
    // the same when asked again.
    EXPECT_GE(mixed[1], kClipboardNamedFormats);
    EXPECT_GE(mixed[2], kClipboardNamedFormats);
    EXPECT_NE(mixed[1], mixed[2]);
    EXPECT_EQ(formats(), mixed);  // the same numbers again

    ASSERT_TRUE(clip.clear());
    EXPECT_TRUE(formats().empty());
    clip.close();
}

}  // namespace
}  // namespace xpp
