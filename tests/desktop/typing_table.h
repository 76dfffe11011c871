// A table window typed into through the X server as a quick typist does: PEOPLE.DBF (NAME C 10, AMT N 12 2,
// CODE N 5, DAT D, OK L) of twelve records in a table window of the editor, with what a test needs to click
// its cells, type into them and compare the file byte by byte with what it expects.
#pragma once

#include <QGuiApplication>
#include <QPoint>
#include <QWidget>
#include <QWindow>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/value/date.h"
#include "support/desktop_session.h"
#include "support/file_bytes.h"
#include "tests/app/tableeditor/browse/browse_fixture.h"
#include "tests/desktop/framed_window.h"

namespace zytest::typing {

// A field of the table: its browse column (1 is the record number) and its bytes in a record.
struct Field {
    int column;
    std::size_t offset, length;
};
// NAME C 10, AMT N 12 2, CODE N 5, DAT D, OK L; the deletion flag.
inline constexpr Field kName{2, 1, 10}, kAmt{3, 11, 12}, kCode{4, 23, 5}, kDat{5, 28, 8}, kOk{6, 36, 1},
    kFlag{0, 0, 1};

// Something typed into a cell and the bytes it leaves in the field.
struct Typed {
    Field field;
    std::string keys, stored;
};

class TypingTableTest : public TableBrowseTest {
  protected:
    void SetUp() override {
        DesktopSession::start();
        TableBrowseTest::SetUp();
    }

    // Makes the table, its record `i` named nameOf(i), lets `prepare` change it in its file, and opens it in
    // a table window whose browse has the keyboard.
    void openTable(const std::function<std::string(int)>& nameOf,
                   const std::function<void(const std::string& file)>& prepare = {}) {
        file = data.file("PEOPLE.DBF");
        std::vector<std::vector<xpp::Value>> recs;
        for (int i = 1; i <= 12; ++i)
            recs.push_back({xpp::Value(nameOf(i)), xpp::Value(42.5), xpp::Value(42), xpp::ctod("01/02/2020"),
                            xpp::Value(false)});
        makeTable(file,
                  {{"NAME", "C", 10, 0},
                   {"AMT", "N", 12, 2},
                   {"CODE", "N", 5, 0},
                   {"DAT", "D", 8, 0},
                   {"OK", "L", 1, 0}},
                  recs);
        if (prepare) prepare(file);
        expected = readBytes(file);
        header = std::size_t(std::uint8_t(expected[8])) | std::size_t(std::uint8_t(expected[9])) << 8;
        length = std::size_t(std::uint8_t(expected[10])) | std::size_t(std::uint8_t(expected[11])) << 8;
        w = open(file);
        ASSERT_TRUE(w);
        b = browseOf(*w);
        ASSERT_TRUE(b);
        mainFrame = framedWindow(*main);
        ASSERT_TRUE(GuiDriver::focus(*b));
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return mainHasKeyboard(); }))
            << "the main window has the keyboard";
    }

    // Clicks the cell through the X server and waits until the cursor stands there; nothing when it does.
    void clickCell(int row, int col) {
        if (b->rowPos() == row && b->colPos() == col) return;
        const QPoint at = cellOnScreen(row, col);
        desk().clickAsUser(mainFrame.window, at.x(), at.y());
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return b->rowPos() == row && b->colPos() == col; }, 5000));
    }
    QPoint cellOnScreen(int row, int col) const {
        auto c = b->getColumn(col);
        const int rh = b->rowHeight();
        return xpp::guiCall([&] {
            QWidget* cells = c->dataArea()->widget();
            return cells->mapToGlobal(QPoint(cells->width() / 2, (row - 1) * rh + rh / 2));
        });
    }
    // The main window has the keyboard as the program and the window manager both see it: keys typed through
    // the X server go there.
    bool mainHasKeyboard() const { return hasKeyboardOnScreen(*main); }
    static DesktopSession& desk() { return DesktopSession::start(); }
    static std::vector<std::uint32_t> keysOf(const std::string& text) { return {text.begin(), text.end()}; }
    std::uint32_t recordOnRow(int row) const { return std::uint32_t(std::stoul(b->rowTexts(row).at(0))); }
    void expect(std::uint32_t recno, const Field& f, const std::string& bytes) {
        expected.replace(header + (recno - 1) * length + f.offset, f.length, bytes);
    }
    // Handles what the typing caused until the file holds what is expected (bounded), then compares it
    // record by record.
    void expectFile() {
        GuiDriver::pumpUntil([&] { return readBytes(file) == expected; });
        GuiDriver::settle();
        const std::string now = readBytes(file);
        ASSERT_EQ(now.size(), expected.size());
        for (std::size_t at = header; at + length <= now.size(); at += length)
            ASSERT_EQ(now.substr(at, length), expected.substr(at, length))
                << "record " << (at - header) / length + 1;
        ASSERT_EQ(now, expected);
    }

    std::string file, expected;
    std::size_t header = 0, length = 0;
    std::shared_ptr<zy::XbpBrowseDialog> w;
    std::shared_ptr<xpp::XbpBrowse> b;
    Framed mainFrame;
};

}  // namespace zytest::typing
