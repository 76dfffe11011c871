// What the table browse shows after it is scrolled sideways and resized: headings and rows drawn whole.
#include "tests/app/tableeditor/browse/browse_fixture.h"

#include <QImage>
#include <QWidget>

#include "platform/gui/gui_thread.h"
#include "support/fixture_files.h"

namespace {

// Checks what the table browse shows after sideways scrolls and after resizes. openPeople opens a
// window over a copied table, browseOf finds the browse in it, and each scroll or resize is
// followed by GuiDriver::settle before a picture or measure is taken. The scroll test compares the
// heading and footing bands pixel by pixel through bandShownAsDrawn; its steps share one window,
// so each starts from where the step before left the columns. The resize test works from
// positions, heights and row counts instead.
class BrowseViewTest : public TableBrowseTest {
  protected:
    // The people table of the fixtures (six fields, 3000 records) in a table window narrower than its
    // columns.
    std::shared_ptr<zy::XbpBrowseDialog> openPeople(xpp::Size size) {
        // The memo file is copied before the table, so it already lies beside the table when that
        // is opened.
        zytest::copyFixture(data, "ntxpeople.dbt");
        auto w = open(zytest::copyFixture(data, "ntxpeople.dbf"));
        // A fatal assertion needs a void function, so a failed open is handed back as null for the
        // caller's ASSERT_TRUE to report.
        if (!w) return nullptr;
        w->setSize(size);
        GuiDriver::settle();
        return w;
    }
    // The rows `top` to `bottom` (from the top) of the browse's picture as the screen shows it against the
    // same rows drawn afresh; false with both pictures kept for review when they differ.
    static bool bandShownAsDrawn(xpp::XbpBrowse& b, int top, int bottom, const std::string& name) {
        const std::string shownPath = GuiDriver::screenshotPath(name + "_shown.png");
        const std::string drawnPath = GuiDriver::screenshotPath(name + "_drawn.png");
        // The screen is captured first, so the fresh drawing has no part in the picture it is
        // compared with. A failed capture counts as a difference.
        if (!GuiDriver::screenShows(b, shownPath) || !GuiDriver::screenshot(b, drawnPath)) return false;
        // RGB32 carries no alpha, so the pixel comparison below depends on colour alone.
        const QImage shown = QImage(QString::fromStdString(shownPath)).convertToFormat(QImage::Format_RGB32);
        const QImage drawn = QImage(QString::fromStdString(drawnPath)).convertToFormat(QImage::Format_RGB32);
        // Two pictures that failed to load have equal sizes, hence the separate null test.
        if (shown.size() != drawn.size() || shown.isNull()) return false;
        const int width = xpp::guiCall([&] { return b.childContainer()->width(); });
        // `bottom` is left out: a band from 0 to 20 compares rows 0 to 19.
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < width; ++x)
                if (shown.pixel(x, y) != drawn.pixel(x, y)) return false;
        return true;
    }
};

TEST_F(BrowseViewTest, AfterEverySidewaysScrollTheHeadingsAndFootingsShowAsDrawnAfresh) {
    auto w = openPeople({420, 300});
    ASSERT_TRUE(w);
    auto b = browseOf(*w);
    ASSERT_TRUE(b && GuiDriver::focus(*b));
    ASSERT_GE(GuiDriver::hBarTop(*b), 0) << "the columns fit the window: nothing to scroll";
    using Act = std::function<bool()>;
    const auto key = [](int code) -> Act { return [code] { return GuiDriver::pressKey(code); }; };
    // The names go into the picture file names, so they must differ; the "_again" steps would
    // otherwise overwrite earlier pictures.
    const struct {
        const char* name;
        Act act;
    } steps[] = {
        {"bar_arrow_right", [&] { return GuiDriver::hScrollStep(*b, true, false); }},
        {"bar_arrow_right_again", [&] { return GuiDriver::hScrollStep(*b, true, false); }},
        {"bar_page_left", [&] { return GuiDriver::hScrollStep(*b, false, true); }},
        {"bar_page_right", [&] { return GuiDriver::hScrollStep(*b, true, true); }},
        {"bar_arrow_left", [&] { return GuiDriver::hScrollStep(*b, false, false); }},
        {"wheel_right", [&] { return GuiDriver::wheelOverHBar(*b, 1); }},
        {"wheel_left", [&] { return GuiDriver::wheelOverHBar(*b, -1); }},
        {"home", key(xpp::KEY_HOME)},
        {"right", key(xpp::KEY_RIGHT)},
        {"right_again", key(xpp::KEY_RIGHT)},
        {"end", key(xpp::KEY_END)},
        {"left", key(xpp::KEY_LEFT)},
        {"home_again", key(xpp::KEY_HOME)},
        {"left_pans", key(xpp::KEY_LEFT)},
        {"tab_while_editing",
         [&] {
             // The cell editor stays open after this step; the next one goes on from it with two
             // more Tabs and closes it with Esc.
             xpp::test::PressKeys({xpp::KEY_ENTER, xpp::KEY_TAB, xpp::KEY_TAB, xpp::KEY_TAB, xpp::KEY_TAB});
             return !::testing::Test::HasFatalFailure();
         }},
        {"tab_to_the_next_row",
         [&] {
             xpp::test::PressKeys({xpp::KEY_TAB, xpp::KEY_TAB, xpp::KEY_ESC});
             return !::testing::Test::HasFatalFailure();
         }},
    };
    for (const auto& step : steps) {
        // A step that could not be done ends the test because later steps build on it, while a
        // wrong band is noted and the run goes on.
        ASSERT_TRUE(step.act()) << step.name;
        GuiDriver::settle();
        const int host = xpp::guiCall([&] { return b->childContainer()->height(); });
        EXPECT_TRUE(bandShownAsDrawn(*b, 0, b->headingHeight(), std::string("heading_") + step.name))
            << "after " << step.name << " the heading row shows what was drawn before";
        EXPECT_TRUE(
            bandShownAsDrawn(*b, host - b->footingHeight(), host, std::string("footing_") + step.name))
            << "after " << step.name << " the footing row shows what was drawn before";
    }
}

}  // namespace

namespace {

TEST_F(BrowseViewTest, WhenTheHorizontalBarAppearsTheRowsAreLaidAgainWholeAboveTheFootingAtOnce) {
    auto w = openPeople({1400, 300});
    ASSERT_TRUE(w);
    auto b = browseOf(*w);
    ASSERT_TRUE(b);
    ASSERT_EQ(GuiDriver::hBarTop(*b), -1) << "the window is to start wider than its columns";
    const int rowsBefore = b->rowCount();
    // Two narrow sizes need the bar; the last is wide again, so the bar must also go away.
    for (const xpp::Size size : {xpp::Size{420, 300}, xpp::Size{380, 260}, xpp::Size{1400, 260}}) {
        w->setSize(size);
        GuiDriver::settle();
        const int host = xpp::guiCall([&] { return b->childContainer()->height(); });
        const int bar = GuiDriver::hBarTop(*b);
        const std::string at = std::to_string(size.width) + " x " + std::to_string(size.height);
        GuiDriver::screenshot(*w, GuiDriver::screenshotPath("people_" + std::to_string(size.width) + "x" +
                                                            std::to_string(size.height) + ".png"));
        if (size.width < 1000) {
            ASSERT_GT(bar, 0) << at;
            EXPECT_EQ(host, bar) << at << ": the columns end where the bar starts";
        } else {
            EXPECT_EQ(bar, -1) << at;
        }
        // Every row shown is whole between the heading and the footing, and no room for one more is left.
        const int room = host - b->headingHeight() - b->footingHeight();
        // Together these two fix the row count: with room 200 and rows of 18, 11 rows take 198 and
        // fit, 12 would need 216.
        EXPECT_LE(b->rowCount() * b->rowHeight(), room) << at;
        EXPECT_GT((b->rowCount() + 1) * b->rowHeight(), room) << at;
        EXPECT_EQ(b->rowsShown(), b->rowCount()) << at;
        // The footing row is drawn at the bottom of the columns, over the bar.
        auto name = b->getColumn(2);
        // Positions count from the bottom edge, so y 0 is the lowest place in the column.
        EXPECT_EQ(name->footing()->currentPos().y, 0) << at;
        EXPECT_EQ(name->footing()->currentSize().height, b->footingHeight()) << at;
        EXPECT_EQ(name->currentSize().height, host) << at;
    }
    // The last size has no bar, like the first, but is 40 lower, so fewer rows must fit.
    EXPECT_LT(b->rowCount(), rowsBefore);
}

}  // namespace
