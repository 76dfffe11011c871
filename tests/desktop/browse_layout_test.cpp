// The table browse as the user sees it under a window manager: after the editor is made narrower and wider
// again every column lines up with the others and a click acts on the record its row shows; a maximized
// table window and a restored one are filled by the browse and the status line.
#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QLineEdit>
#include <QStyle>
#include <memory>
#include <string>
#include <vector>

#include "app/tableeditor/core/xbp_browse_dialog.h"
#include "app/tableeditor/core/xbp_main_dialog.h"
#include "framed_window.h"
#include "platform/gui/xbp_browse.h"
#include "platform/gui/xbp_column.h"
#include "support/desktop_session.h"
#include "support/file_bytes.h"
#include "tests/app/tableeditor/browse/dialog_fixture.h"

using xpp::test::GuiDriver;

namespace {

constexpr std::uint32_t kDown = 0xff54;

// The text of the entry field that has the keyboard ("" when none has it).
std::string EditedText() {
    return xpp::guiCall([] {
        QWidget* w = QApplication::focusWidget();
        if (auto* line = qobject_cast<QLineEdit*>(w)) return line->text().toStdString();
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) return spin->text().toStdString();
        return std::string();
    });
}

class DesktopBrowseLayoutTest : public zytest::EditorDialogTest {
  protected:
    void SetUp() override {
        zytest::DesktopSession::start();
        zytest::EditorDialogTest::SetUp();
    }

    // A table whose last three columns (FLAG, CODE, NOTES) leave the view of a narrow editor; CODE holds
    // ten times the record number plus one.
    std::string makePeople(int records) {
        const std::string file = data.file("PEOPLE.DBF");
        std::vector<std::vector<xpp::Value>> recs;
        for (int i = 1; i <= records; ++i)
            recs.push_back({xpp::Value("NAME" + std::to_string(i)), xpp::Value("CITY"), xpp::Value(true),
                            xpp::Value(i * 10 + 1), xpp::Value("note")});
        zytest::makeTable(file,
                          {{"NAME", "C", 40, 0},
                           {"CITY", "C", 25, 0},
                           {"FLAG", "L", 1, 0},
                           {"CODE", "N", 5, 0},
                           {"NOTES", "C", 40, 0}},
                          recs);
        return file;
    }

    // Waits until the editor has the outer width `width` and has laid its table window and the browse out
    // for it.
    void resizeEditor(int width) {
        auto main = editor->main;
        const xpp::Size want{width, main->currentSize().height};
        ASSERT_TRUE(main->setSize(want));
        ASSERT_TRUE(GuiDriver::pumpUntil([&] {
            bool laidOut = false;
            inEditor([&] {
                const xpp::Size da = window->drawingArea()->currentSize();
                laidOut = main->currentSize() == want &&
                          window->currentSize() == main->tableArea()->currentSize() &&
                          browse->currentSize() == xpp::Size{da.width, da.height - 20};
            });
            return laidOut;
        })) << width;
        ASSERT_TRUE(inEditor([] {}));
        GuiDriver::settle();
    }

    // The browse fills the table window's drawing area above the 20-pixel status line, which spans it.
    void expectBrowseFillsWindow(const std::string& when) {
        ASSERT_TRUE(inEditor([] {}));
        GuiDriver::settle();
        const QRect area = zytest::screenRect(*window->drawingArea());
        EXPECT_EQ(zytest::screenRect(*browse),
                  QRect(area.left(), area.top(), area.width(), area.height() - 20))
            << when;
        EXPECT_EQ(zytest::screenRect(*window->oStatusBar),
                  QRect(area.left(), area.bottom() - 19, area.width(), 20))
            << when;
    }
};

TEST_F(DesktopBrowseLayoutTest,
       AfterTheEditorIsMadeNarrowAndWideAgainEveryColumnLinesUpAndAClickActsOnItsRow) {
    const std::string file = makePeople(30);
    start(file);
    zytest::framedWindow(*editor->main);
    const int wide = std::min(
        1240, xpp::guiCall([] { return QApplication::primaryScreen()->availableGeometry().width(); }));
    for (const int width : {wide, 640, 430, wide}) resizeEditor(width);

    // Every column shows its heading and its rows where the record-number column does.
    auto first = browse->getColumn(1);
    const QRect heading = zytest::screenRect(*first->heading()),
                rows = zytest::screenRect(*first->dataArea());
    std::shared_ptr<xpp::XbpColumn> code;
    int codePos = 0;
    for (int i = 1; i <= browse->colCount(); ++i) {
        auto c = browse->getColumn(i);
        ASSERT_TRUE(c->isVisible()) << c->headingText() << ": the wide editor shows every column";
        const QRect h = zytest::screenRect(*c->heading()), d = zytest::screenRect(*c->dataArea());
        EXPECT_EQ(h.top(), heading.top()) << c->headingText();
        EXPECT_EQ(h.height(), heading.height()) << c->headingText() << ": the heading shows whole";
        EXPECT_EQ(d.top(), rows.top()) << c->headingText();
        EXPECT_EQ(d.height(), rows.height()) << c->headingText();
        if (c->headingText().starts_with("CODE")) code = c, codePos = i;
    }
    ASSERT_TRUE(code);
    const std::string png = GuiDriver::screenshotPath("desktop_browse_after_narrow_and_wide.png");
    EXPECT_TRUE(editor->main->saveScreenshot(png)) << png;

    // A click in the CODE column in line with record 7, as the record-number column shows it, and an 8 typed
    // there land on record 7.
    const int rowHeight = browse->rowHeight();
    const QRect codeRows = zytest::screenRect(*code->dataArea());
    zytest::DesktopSession::start().clickAsUser(zytest::xWindow(*code->dataArea()), codeRows.center().x(),
                                                rows.top() + 6 * rowHeight + rowHeight / 2);
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return browse->colPos() == codePos; }));
    ASSERT_TRUE(inEditor([] {}));
    EXPECT_EQ(browse->rowPos(), 7);
    EXPECT_EQ(recNo(), 7u);
    const std::string seventh = zytest::dbfRecordBytes(file, 7), eighth = zytest::dbfRecordBytes(file, 8);
    const QWindow* mainWindow = xpp::guiCall([&] { return editor->main->widget()->windowHandle(); });
    ASSERT_TRUE(GuiDriver::pumpUntil([&] {
        return xpp::guiCall([&] { return QGuiApplication::focusWindow() == mainWindow; });
    })) << "the click gave the editor the keyboard";
    zytest::DesktopSession::start().typeAsUser({'8'});
    ASSERT_TRUE(GuiDriver::pumpUntil([] { return EditedText().find('8') != std::string::npos; }))
        << "the cell's entry field shows the 8";
    zytest::DesktopSession::start().typeAsUser({kDown});
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return zytest::dbfRecordBytes(file, 7) != seventh; }))
        << "the 8 is stored";
    const std::string stored = zytest::dbfRecordBytes(file, 7);
    ASSERT_EQ(stored.size(), 112u);
    EXPECT_EQ(stored.substr(67, 5), "    8") << "CODE of record 7";
    EXPECT_EQ(stored.substr(0, 67), seventh.substr(0, 67)) << "record 7 is otherwise untouched";
    EXPECT_EQ(stored.substr(72), seventh.substr(72)) << "record 7 is otherwise untouched";
    EXPECT_EQ(zytest::dbfRecordBytes(file, 8), eighth) << "record 8 is untouched";
}

TEST_F(DesktopBrowseLayoutTest, AMaximizedAndARestoredTableWindowAreFilledByTheBrowseAndTheStatusLine) {
    start(makePeople(40));
    zytest::framedWindow(*editor->main);
    ASSERT_TRUE(inEditor([&] { window->setPosAndSize({30, 120}, {420, 260}); }));
    ASSERT_TRUE(GuiDriver::pumpUntil(
        [&] { return browse->currentSize().width == window->drawingArea()->currentSize().width; }));
    expectBrowseFillsWindow("made smaller");

    // A double click on the title bar maximizes the window in the editor and a second one restores it.
    const auto titleBar = [&] {
        const QRect r = zytest::screenRect(*window);
        const int h =
            xpp::guiCall([] { return QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight); });
        return QPoint(r.left() + r.width() / 3, r.top() + h / 2);
    };
    QPoint at = titleBar();
    zytest::DesktopSession::start().clickAsUser(zytest::xWindow(*window), at.x(), at.y(), 1, 2);
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return window->getFrameState() == 2; }));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] {
        return browse->currentSize().width == window->drawingArea()->currentSize().width;
    })) << "the browse follows the maximized window";
    expectBrowseFillsWindow("maximized");
    EXPECT_EQ(window->currentSize(), editor->main->tableArea()->currentSize());
    const std::string png = GuiDriver::screenshotPath("desktop_table_window_maximized.png");
    EXPECT_TRUE(editor->main->saveScreenshot(png)) << png;

    at = titleBar();
    zytest::DesktopSession::start().clickAsUser(zytest::xWindow(*window), at.x(), at.y(), 1, 2);
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return window->getFrameState() == 3; }));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] {
        return browse->currentSize().width == window->drawingArea()->currentSize().width;
    })) << "the browse follows the restored window";
    expectBrowseFillsWindow("restored");
    EXPECT_EQ(window->currentSize(), (xpp::Size{420, 260}));
}

}  // namespace
