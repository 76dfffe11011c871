// A value typed into a cell of the table browse and, at once, the table window maximized or restored by a
// double click on its title bar, made smaller or larger by a corner or tiled (Window > Tile), all through
// the X server as a user does: the value lands in the record and the cell it was typed into (the file read
// back byte by byte), and every column lines up with the others afterwards.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QPoint>
#include <QStyle>
#include <QWidget>
#include <QWindow>
#include <string>
#include <vector>

#include "app/getfields/xbp_get_column.h"
#include "platform/value/date.h"
#include "support/desktop_session.h"
#include "support/file_bytes.h"
#include "tests/desktop/typing_table.h"

namespace {

constexpr std::uint32_t kDown = 0xff54;
const QPoint kDragBy(180, 90);  // how far a corner is dragged

using namespace zytest::typing;

const Typed kTyped[] = {
    {kName, "Resized", "Resized   "},
    {kAmt, "1.11", "        1.11"},
    {kCode, "123", "  123"},
    {kDat, "12252021", "20211225"},
    {kOk, "t", "T"},
    {kAmt, "98.7", "       98.70"},
    {kCode, "9071", " 9071"},
    {kName, "a.b C", "a.b C     "},
};

// What the user does to the windows right after the value.
enum class Act { Maximize, Restore, Narrower, Wider, Tile };

class DesktopBrowseResizeTypingTest : public TypingTableTest {
  protected:
    void SetUp() override {
        TypingTableTest::SetUp();
        openTable([](int i) { return "Name" + std::to_string(i); });
    }

    QPoint titleBar() const {
        const QRect r = zytest::screenRect(*w);
        const int h =
            xpp::guiCall([] { return QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight); });
        return QPoint(r.left() + r.width() / 3, r.top() + h / 2);
    }
    // Starts what the user does, without waiting for any of it.
    void act(Act a) {
        switch (a) {
            case Act::Maximize:
            case Act::Restore: {
                const QPoint at = titleBar();
                desk().clickAsUser(zytest::xWindow(*w), at.x(), at.y(), 1, 2);
                break;
            }
            case Act::Narrower:
            case Act::Wider: {
                // The table window's lower-right corner, dragged in or out again.
                if (a == Act::Narrower) sizeBefore = w->currentSize();
                const QRect r = zytest::screenRect(*w);
                const QPoint corner = r.bottomRight() - QPoint(1, 1);
                const QPoint by = a == Act::Narrower ? QPoint(-kDragBy.x(), -kDragBy.y()) : kDragBy;
                desk().dragAsUser(zytest::xWindow(*w), corner.x(), corner.y(), corner.x() + by.x(),
                                  corner.y() + by.y());
                break;
            }
            case Act::Tile:
                ASSERT_TRUE(GuiDriver::pickMenu(*main, "~Window/~Tile"));
                break;
        }
    }
    // Waits until what the user did has come about and the browse has been laid out for it.
    void waitFor(Act a) {
        const auto laidOut = [&] {
            const xpp::Size da = w->drawingArea()->currentSize();
            return b->currentSize() == xpp::Size{da.width, da.height - 20};
        };
        bool done = false;
        switch (a) {
            case Act::Maximize:
                done = GuiDriver::pumpUntil([&] { return w->getFrameState() == 2 && laidOut(); }, 5000);
                break;
            case Act::Restore:
                done = GuiDriver::pumpUntil([&] { return w->getFrameState() == 3 && laidOut(); }, 5000);
                break;
            case Act::Narrower:
            case Act::Wider: {
                done = GuiDriver::pumpUntil(
                    [&] {
                        return w->currentSize().width ==
                                   sizeBefore.width + (a == Act::Narrower ? -kDragBy.x() : 0) &&
                               laidOut();
                    },
                    5000);
                break;
            }
            case Act::Tile: {
                // The one table window fills the main window's drawing area.
                auto area = std::dynamic_pointer_cast<xpp::XbpWindow>(w->setParent());
                ASSERT_TRUE(area);
                done = GuiDriver::pumpUntil(
                    [&] {
                        return w->getFrameState() == 3 && w->currentSize() == area->currentSize() &&
                               laidOut();
                    },
                    5000);
                break;
            }
        }
        ASSERT_TRUE(done) << "the windows follow what the user did: table window " << w->currentSize().width
                          << "x" << w->currentSize().height << ", browse " << b->currentSize().width << "x"
                          << b->currentSize().height << " in " << w->drawingArea()->currentSize().width << "x"
                          << w->drawingArea()->currentSize().height << ", state " << w->getFrameState();
        GuiDriver::settle();
    }
    // Every column in view shows its heading and its rows where the record-number column does, and the
    // browse fills the table window above its status line.
    void expectColumnsLineUp() {
        const QRect heading = zytest::screenRect(*b->getColumn(1)->heading()),
                    rows = zytest::screenRect(*b->getColumn(1)->dataArea());
        for (int i = 2; i <= b->colCount(); ++i) {
            auto c = b->getColumn(i);
            if (!c->isVisible()) continue;
            const QRect h = zytest::screenRect(*c->heading()), d = zytest::screenRect(*c->dataArea());
            EXPECT_EQ(h.top(), heading.top()) << c->headingText();
            EXPECT_EQ(h.height(), heading.height()) << c->headingText();
            EXPECT_EQ(d.top(), rows.top()) << c->headingText();
            EXPECT_EQ(d.height(), rows.height()) << c->headingText();
        }
        const QRect area = zytest::screenRect(*w->drawingArea());
        EXPECT_EQ(zytest::screenRect(*b), QRect(area.left(), area.top(), area.width(), area.height() - 20));
    }

    xpp::Size sizeBefore;  // the table window's size in the normal state, before it was made smaller
};

TEST_F(DesktopBrowseResizeTypingTest, AValueTypedAndAResizeAtOnceLandsInItsCellAndTheColumnsLineUpAfter) {
    const Act acts[] = {Act::Maximize, Act::Restore, Act::Narrower, Act::Wider, Act::Tile};
    int round = 0;
    for (int pass = 0; pass < 2; ++pass) {
        for (const Typed& t : kTyped) {
            const Act a = acts[round % 5];
            ++round;
            SCOPED_TRACE("round " + std::to_string(round) + ": \"" + t.keys + "\", then act " +
                         std::to_string(int(a)));
            const int row = 1 + (round * 3) % 8;
            ASSERT_NO_FATAL_FAILURE(clickCell(row, t.field.column));
            const std::uint32_t recno = std::uint32_t(std::stoul(b->rowTexts(row).at(0)));
            // The first pass acts after the whole value, the second halfway through it.
            std::vector<std::uint32_t> keys(t.keys.begin(), t.keys.end());
            keys.push_back(kDown);
            const std::size_t split = pass == 0 ? keys.size() - 1 : (keys.size() - 1 + 1) / 2;
            desk().typeInTurnAsUser({keys.begin(), keys.begin() + std::ptrdiff_t(split)});
            ASSERT_NO_FATAL_FAILURE(act(a));
            desk().typeInTurnAsUser({keys.begin() + std::ptrdiff_t(split), keys.end()});
            ASSERT_NO_FATAL_FAILURE(waitFor(a));
            expect(recno, t.field, t.stored);
            ASSERT_NO_FATAL_FAILURE(expectFile());
            ASSERT_NO_FATAL_FAILURE(expectColumnsLineUp());
            if (round <= 5) {
                const std::string png =
                    GuiDriver::screenshotPath("desktop_resize_typing_" + std::to_string(round) + ".png");
                EXPECT_TRUE(main->saveScreenshot(png)) << png;
            }
        }
    }
}

// Half a value typed into a cell, then the window resized (maximized, restored, a corner dragged, Window >
// Tile) and the resize waited for, the cell still open: the rest typed goes on where the first half stopped,
// nothing is stored before Down, and Down stores the whole value in the record typed into.
TEST_F(DesktopBrowseResizeTypingTest, TypingGoesOnWhereItStoppedAfterTheWindowIsResizedWithTheCellOpen) {
    const Act acts[] = {Act::Maximize, Act::Restore, Act::Narrower, Act::Wider, Act::Tile};
    int round = 0;
    for (const Typed& t : {kTyped[0], kTyped[5], kTyped[6], kTyped[3]}) {
        for (const Act a : acts) {
            ++round;
            SCOPED_TRACE("\"" + t.keys + "\", then act " + std::to_string(int(a)));
            const int row = 1 + (round * 3) % 8;
            ASSERT_NO_FATAL_FAILURE(clickCell(row, t.field.column));
            const std::uint32_t recno = std::uint32_t(std::stoul(b->rowTexts(row).at(0)));
            const std::size_t half = t.keys.size() / 2;
            desk().typeInTurnAsUser(keysOf(t.keys.substr(0, half)));
            ASSERT_TRUE(
                GuiDriver::pumpUntil([] { return zy::XbpGetColumn::activeColumn() != nullptr; }, 5000));
            GuiDriver::settle();
            const std::string before = zytest::readBytes(file);
            ASSERT_NO_FATAL_FAILURE(act(a));
            ASSERT_NO_FATAL_FAILURE(waitFor(a));
            EXPECT_EQ(zytest::readBytes(file).substr(header + (recno - 1) * length, length),
                      before.substr(header + (recno - 1) * length, length))
                << "nothing is stored before the value is left";
            std::vector<std::uint32_t> rest = keysOf(t.keys.substr(half));
            rest.push_back(kDown);
            desk().typeInTurnAsUser(rest);
            expect(recno, t.field, t.stored);
            ASSERT_NO_FATAL_FAILURE(expectFile());
            ASSERT_NO_FATAL_FAILURE(expectColumnsLineUp());
            desk().typeInTurnAsUser({0xff1b});  // Esc ends the edit
            ASSERT_TRUE(GuiDriver::pumpUntil([] { return !zy::XbpGetColumn::activeColumn(); }, 5000));
        }
    }
}

}  // namespace
