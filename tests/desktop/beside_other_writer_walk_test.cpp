// A shared table in a table window, walked as a new user does through the X server, while another program
// writes the same table: between the user's steps it appends a record with a memo and rewrites another
// record's value and memo under its locks, and during a step it may hold a record locked. The user pages,
// edits a cell, deletes and recalls, duplicates, cuts and pastes a cell and bulk replaces a memo. After each
// step every record, every memo and the order (walked and sought) are read back and compared with what both
// sides wrote; what the user is told about a record the other program holds is checked. Each layout: DBFNTX
// with DBT memos and an NTX order; FOXCDX with FPT memos, with a structural CDX and without one; DBFCDX with
// DBT memos and no CDX. The other program rewrites records and memos at the raw bytes as its runtime does
// (its lock offsets for the layout, memo blocks under the memo file's header lock); it appends so too where
// the table has no order, and through a table engine of its own where an order must take the key.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QGuiApplication>
#include <QPoint>
#include <QWidget>
#include <QWindow>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "app/forms/window_kit.h"
#include "app/getfields/xbp_get_column.h"
#include "platform/dbe/order_functions.h"
#include "platform/sys/settings.h"
#include "platform/value/convert.h"
#include "support/child_process.h"
#include "support/desktop_session.h"
#include "support/file_bytes.h"
#include "support/gui_kit.h"
#include "support/other_runtime.h"
#include "support/padded.h"
#include "tests/app/tableeditor/browse/dialog_fixture.h"
#include "tests/desktop/framed_window.h"

using xpp::test::GuiDriver;
using zytest::padded;

namespace {

constexpr std::uint32_t kDown = 0xff54, kUp = 0xff52, kPgDn = 0xff56, kPgUp = 0xff55, kAlt = 0xffe9,
                        kCtrl = 0xffe3, kF2 = 0xffbf, kF3 = 0xffc0, kF4 = 0xffc1, kEsc = 0xff1b;
// NAME C 10 (the order's key), AMT N 8 2, NOTE M 10: browse columns 2 to 4; NOTE's bytes in a record.
constexpr int kNameColumn = 2, kAmtColumn = 3, kNoteColumn = 4;
constexpr std::size_t kNoteOffset = 19;
constexpr int kRecords = 12;
const std::string kLocked = "Record is currently locked! Not updated.";

// The other program's memo texts: longer than a block, so that blocks are handed out on each write.
std::string appendedNote(int round) {
    return "appended " + std::to_string(round) + std::string(600, 'a');
}
std::string rewrittenNote(int round) {
    return "rewritten " + std::to_string(round) + std::string(700, 'r');
}
const std::string kBulkNote(900, 'e');

// The other program, with the table open shared. It appends "W<OW_ROUND>" with AMT round * 1.25 and a memo:
// through a table engine of its own with the NTX or structural CDX order open (OW_ORDERED 1), else as its
// runtime writes a table without orders (append lock, memo blocks under the memo file's header lock, record,
// count). It rewrites AMT and NOTE of record OW_REWRITE as its runtime does: the record's lock byte of layout
// OW_LAYOUT, a new memo under the header lock, the record written back, unlocked. Then it holds record
// OW_HOLD's lock byte (none when 0) until the test lets go.
ZY_CHILD_SCENARIO(OtherWriterBesideTheWalk) {
    const std::string table = zytest::envText("OW_TABLE"), memoFile = zytest::envText("OW_MEMO");
    const int round = std::stoi(zytest::envText("OW_ROUND"));
    const bool fpt = zytest::envText("OW_FPT") == "1";
    const othertest::Layout layout = othertest::layoutNamed(zytest::envText("OW_LAYOUT"));
    const std::string name = "W" + std::string(round < 10 ? "0" : "") + std::to_string(round);
    const auto amount = [](double v) { return xpp::str(v, 8, 2); };
    if (zytest::envText("OW_ORDERED") == "1") {
        zy::dbeSys();
        if (!xpp::dbUseArea(true, zytest::envText("OW_ENGINE"), table, "OTHER", true, false)) return 2;
        if (!zytest::envText("OW_NTX").empty()) xpp::ordListAdd(zytest::envText("OW_NTX"));
        xpp::ordSetFocus(1);
        if (!xpp::dbAppend()) return 3;
        xpp::fieldPut(1, xpp::Value(name));
        xpp::fieldPut(2, xpp::Value(round * 1.25));
        xpp::fieldPut(3, xpp::Value(appendedNote(round)));
        xpp::dbCommit();
        xpp::dbUnlock();
        xpp::dbCloseArea();
    }
    const int fd = othertest::openShared(table), memoFd = othertest::openShared(memoFile);
    if (fd < 0) return 4;
    if (memoFd < 0) {
        std::perror(memoFile.c_str());
        return 13;
    }
    othertest::MemoWriter memo{memoFd, fpt};
    const othertest::TableShape shape = othertest::shapeOf(fd);
    if (zytest::envText("OW_ORDERED") != "1") {
        std::string record(shape.recordLength, ' ');
        record.replace(1, name.size(), name);
        record.replace(11, 8, amount(round * 1.25));
        const std::uint32_t block = memo.write(appendedNote(round));
        if (!block) return 5;
        othertest::putMemoRef(record.data() + kNoteOffset, block);
        if (!othertest::appendRecord(fd, layout, record)) return 6;
    }
    const std::uint32_t recno = std::uint32_t(std::stoul(zytest::envText("OW_REWRITE")));
    {
        othertest::ByteLock lock(fd, othertest::recordLockOffset(layout, shape, recno));
        if (!lock.held()) return 7;
        std::string record(shape.recordLength, '\0');
        const off_t at = off_t(shape.headerLength + (recno - 1) * shape.recordLength);
        if (::pread(fd, record.data(), record.size(), at) != ssize_t(record.size())) return 8;
        record.replace(11, 8, amount(round + 0.5));
        const std::uint32_t block = memo.write(rewrittenNote(round));
        if (!block) return 9;
        othertest::putMemoRef(record.data() + kNoteOffset, block);
        if (::pwrite(fd, record.data(), record.size(), at) != ssize_t(record.size())) return 10;
    }
    const std::uint32_t hold = std::uint32_t(std::stoul(zytest::envText("OW_HOLD")));
    std::unique_ptr<othertest::ByteLock> held;
    if (hold) {
        held = std::make_unique<othertest::ByteLock>(fd, othertest::recordLockOffset(layout, shape, hold));
        if (!held->held()) return 11;
    }
    zytest::childHolds();
    const bool letGo = zytest::childMayLetGo();
    held.reset();
    ::close(memoFd);
    ::close(fd);
    return letGo ? 0 : 12;
}

struct Layout {
    const char* name;
    std::string engine;
    bool ntx, structural;
    const char* locks;  // where the other program locks: its layout's name
};

class DesktopBesideOtherWriterTest : public zytest::EditorDialogTest,
                                     public testing::WithParamInterface<Layout> {
  protected:
    void SetUp() override {
        zytest::DesktopSession::start();
        EditorDialogTest::SetUp();
    }
    void TearDown() override {
        other.reset();
        EditorDialogTest::TearDown();
    }

    struct Rec {
        std::string name;
        double amt = 0;
        std::string note;
        bool deleted = false;
    };

    void makeAndOpen() {
        const Layout& l = GetParam();
        file = data.file("PEOPLE.DBF");
        ntx = l.ntx ? data.file("PEOPLE.NTX") : "";
        xpp::dbCreate(
            file,
            xpp::Value::array(
                {xpp::Value::array({xpp::Value("NAME"), xpp::Value("C"), xpp::Value(10), xpp::Value(0)}),
                 xpp::Value::array({xpp::Value("AMT"), xpp::Value("N"), xpp::Value(8), xpp::Value(2)}),
                 xpp::Value::array({xpp::Value("NOTE"), xpp::Value("M"), xpp::Value(10), xpp::Value(0)})}),
            l.engine);
        ASSERT_TRUE(xpp::dbUseArea(true, l.engine, file, "MAKE", false, false));
        for (int i = 1; i <= kRecords; ++i) {
            model.push_back({"N" + std::string(i < 10 ? "0" : "") + std::to_string(i), double(i),
                             "note " + std::to_string(i)});
            xpp::dbAppend();
            xpp::fieldPut(1, xpp::Value(model.back().name));
            xpp::fieldPut(2, xpp::Value(model.back().amt));
            xpp::fieldPut(3, xpp::Value(model.back().note));
        }
        if (l.ntx) xpp::ordCreate(ntx, "PEOPLE", "NAME");
        if (l.structural) xpp::ordCreate(data.file("PEOPLE.CDX"), "NAME", "NAME");
        xpp::dbCloseArea();
        for (const auto& f : std::filesystem::directory_iterator(data.path())) {
            std::string ext = f.path().extension().string();
            for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
            if (ext == (l.engine == "FOXCDX" ? ".fpt" : ".dbt")) memo = f.path().string();
        }
        ASSERT_FALSE(memo.empty()) << "the memo file";
        ASSERT_NO_FATAL_FAILURE(start(
            file,
            [&] {
                if (!ntx.empty()) xpp::ordListAdd(ntx);
                xpp::ordSetFocus(1);
            },
            l.engine));
        zytest::framedWindow(*editor->main);
        ASSERT_TRUE(GuiDriver::focus(*browse));
        ASSERT_TRUE(GuiDriver::pumpUntil([&] {
            return xpp::guiCall(
                [&] { return QGuiApplication::focusWindow() == editor->main->widget()->windowHandle(); });
        })) << "the editor has the keyboard";
    }

    // The other program writes its round (an append and a rewrite of record `rewrite`) and then holds record
    // `hold` (none when 0) until letGo().
    void otherWrites(int round, std::uint32_t rewrite, std::uint32_t hold) {
        const Layout& l = GetParam();
        const std::vector<std::string> e{"OW_TABLE=" + file,
                                         "OW_MEMO=" + memo,
                                         "OW_ENGINE=" + l.engine,
                                         "OW_NTX=" + ntx,
                                         "OW_ORDERED=" + std::string(l.ntx || l.structural ? "1" : "0"),
                                         "OW_FPT=" + std::string(l.engine == "FOXCDX" ? "1" : "0"),
                                         "OW_LAYOUT=" + std::string(l.locks),
                                         "OW_ROUND=" + std::to_string(round),
                                         "OW_REWRITE=" + std::to_string(rewrite),
                                         "OW_HOLD=" + std::to_string(hold)};
        other =
            std::make_unique<zytest::ChildHolding>("OtherWriterBesideTheWalk", childDir.path().string(), e);
        ASSERT_TRUE(other->held()) << "round " << round << ": the other program ended with "
                                   << other->release() << " "
                                   << zytest::readBytes(childDir.path().string() + "/child.err");
        model.push_back({"W" + std::string(round < 10 ? "0" : "") + std::to_string(round), round * 1.25,
                         appendedNote(round)});
        model[rewrite - 1].amt = round + 0.5;
        model[rewrite - 1].note = rewrittenNote(round);
    }
    void letGo() {
        ASSERT_TRUE(other);
        EXPECT_EQ(other->release(), 0) << "the other program found its writes and locks as it made them";
        other.reset();
    }

    static void keys(const std::vector<std::uint32_t>& k) {
        zytest::DesktopSession::start().typeInTurnAsUser(k);
    }
    static void chord(const std::vector<std::uint32_t>& k) { zytest::DesktopSession::start().typeAsUser(k); }

    // The visible row that shows record `recno` (0 when none does).
    int rowOf(std::uint32_t recno) {
        int found = 0;
        inEditor([&] {
            for (int row = 1; row <= browse->rowCount() && !found; ++row) {
                const auto t = browse->rowTexts(row);
                if (!t.empty() && t.at(0) == std::to_string(recno)) found = row;
            }
        });
        return found;
    }
    // Clicks the cell of record `recno` in column `col` through the X server; waits for the cursor there.
    void clickRecord(std::uint32_t recno, int col) {
        const int row = rowOf(recno);
        ASSERT_GT(row, 0) << "record " << recno << " is in view";
        QPoint at;
        inEditor([&] {
            auto c = browse->getColumn(col);
            const int rh = browse->rowHeight();
            at = xpp::guiCall([&] {
                QWidget* cells = c->dataArea()->widget();
                return cells->mapToGlobal(QPoint(cells->width() / 2, (row - 1) * rh + rh / 2));
            });
        });
        ASSERT_TRUE(zytest::clickIntoProgram(zytest::xWindow(*editor->main), at.x(), at.y()));
        ASSERT_TRUE(GuiDriver::pumpUntil(
            [&] {
                bool there = false;
                inEditor([&] { there = browse->colPos() == col && xpp::recNo() == recno; });
                return there;
            },
            5000))
            << "the cursor on record " << recno;
    }
    void endEdit() {
        const auto editing = [&] {
            bool on = false;
            inEditor([&] { on = bool(zy::XbpGetColumn::activeColumn()); });
            return on;
        };
        if (!editing()) return;
        keys({kEsc});
        ASSERT_TRUE(GuiDriver::pumpUntil([&] { return !editing(); }, 5000));
    }
    // Waits for the message boxes the step shows (answered as armed) and answers their texts. The next step
    // types through the X server: after a box, the keyboard is back in the editor's window first.
    std::vector<std::string> boxesAfter(std::size_t count) {
        GuiDriver::pumpUntil(
            [&] { return GuiDriver::messageBoxes().size() >= count && !GuiDriver::messageBoxOpen(); }, 10000);
        if (count > 0) {
            EXPECT_TRUE(
                GuiDriver::pumpUntil([&] { return zytest::hasKeyboardOnScreen(*editor->main); }, 5000))
                << "the keyboard is back in the editor";
        }
        std::vector<std::string> texts;
        for (const auto& b : GuiDriver::messageBoxes()) texts.push_back(b.text);
        return texts;
    }

    // What the files hold, read through a table engine of this process: each record's fields and memo, the
    // order walked top-down and sought key by key; the memo blocks of no two records overlap.
    std::vector<std::string> unlikeTheModel() const {
        std::vector<std::string> unlike;
        const Layout& l = GetParam();
        // Deleted records count here: every one is walked and sought, whatever an earlier test left set.
        struct DeletedShown {
            xpp::Value before = xpp::set(xpp::SET_DELETED, xpp::Value("OFF"));
            ~DeletedShown() { xpp::set(xpp::SET_DELETED, before); }
        } shown;
        if (!xpp::dbUseArea(true, l.engine, file, "CHECK", true, true)) return {"the table does not open"};
        if (!ntx.empty()) xpp::ordListAdd(ntx);
        if (xpp::lastRec() != model.size())
            unlike.push_back("RECORDS " + std::to_string(xpp::lastRec()) + ", expected " +
                             std::to_string(model.size()));
        for (std::uint32_t r = 1; r <= model.size() && r <= xpp::lastRec(); ++r) {
            const Rec& m = model[r - 1];
            xpp::dbGoto(r);
            const std::string name = xpp::fieldGet(1).strOrEmpty(), note = xpp::fieldGet(3).strOrEmpty();
            const double amt = xpp::fieldGet(2).isNil() ? 0 : xpp::fieldGet(2).num();
            if (name != padded(m.name, 10) || std::fabs(amt - m.amt) > 0.001 || note != m.note ||
                xpp::deleted() != m.deleted)
                unlike.push_back("record " + std::to_string(r) + " holds \"" + name + "\" " +
                                 std::to_string(amt) + (xpp::deleted() ? " deleted" : "") + " memo \"" +
                                 note.substr(0, 14) + "\"(" + std::to_string(note.size()) + "), expected \"" +
                                 m.name + "\" " + std::to_string(m.amt) + (m.deleted ? " deleted" : "") +
                                 " memo \"" + m.note.substr(0, 14) + "\"(" + std::to_string(m.note.size()) +
                                 ")");
        }
        if (xpp::ordCount() > 0) {
            xpp::ordSetFocus(1);
            std::vector<std::pair<std::string, std::uint32_t>> keys, walked;
            for (std::uint32_t r = 1; r <= model.size(); ++r)
                keys.emplace_back(padded(model[r - 1].name, 10), r);
            std::sort(keys.begin(), keys.end());
            for (xpp::dbGoTop(); !xpp::eof(); xpp::dbSkip(1))
                walked.emplace_back(xpp::fieldGet(1).strOrEmpty(), xpp::recNo());
            if (walked != keys)
                unlike.push_back("the order walks " + std::to_string(walked.size()) +
                                 " records unlike the keys");
            for (const auto& [key, r] : keys) {
                const bool found = xpp::dbSeek(xpp::Value(key));
                if (!found ||
                    xpp::recNo() != std::lower_bound(keys.begin(), keys.end(), std::pair(key, 0u))->second)
                    unlike.push_back("seek \"" + key + "\" finds record " + std::to_string(xpp::recNo()));
            }
        }
        xpp::dbCloseArea();
        std::vector<std::pair<std::uint32_t, std::uint32_t>> extents;
        const std::string bytes = zytest::readBytes(file);
        const std::size_t header = std::uint8_t(bytes[8]) | std::size_t(std::uint8_t(bytes[9])) << 8,
                          length = std::uint8_t(bytes[10]) | std::size_t(std::uint8_t(bytes[11])) << 8;
        for (std::uint32_t r = 1; r <= model.size() && header + r * length <= bytes.size(); ++r) {
            const std::uint32_t block =
                othertest::memoRef(bytes.data() + header + (r - 1) * length + kNoteOffset);
            extents.emplace_back(block, othertest::readMemo(memo, l.engine == "FOXCDX", block).blocks);
        }
        for (std::size_t i = 0; i < extents.size(); ++i)
            for (std::size_t j = i + 1; j < extents.size(); ++j)
                if (!(extents[i].first + extents[i].second <= extents[j].first ||
                      extents[j].first + extents[j].second <= extents[i].first))
                    unlike.push_back("records " + std::to_string(i + 1) + " and " + std::to_string(j + 1) +
                                     " share memo blocks");
        return unlike;
    }
    void expectFiles(const std::string& step) {
        std::vector<std::string> unlike;
        GuiDriver::pumpUntil([&] { return (unlike = unlikeTheModel()).empty(); }, 5000);
        EXPECT_EQ(unlike, std::vector<std::string>{}) << "after " << step;
    }
    // Every row of the browse shows the record's NAME and AMT as the file holds them.
    void expectRowsShowTheFile(const std::string& step) {
        std::vector<std::string> unlike;
        GuiDriver::pumpUntil(
            [&] {
                unlike.clear();
                inEditor([&] {
                    for (int row = 1; row <= browse->rowCount(); ++row) {
                        const auto t = browse->rowTexts(row);
                        if (t.size() < 3 || t[0].empty() || t[0] == "<EOF>") break;
                        const std::uint32_t r = std::uint32_t(std::stoul(t[0]));
                        if (r < 1 || r > model.size()) {
                            unlike.push_back("row " + std::to_string(row) + " shows record " + t[0]);
                            continue;
                        }
                        const Rec& m = model[r - 1];
                        std::string name = t[1];
                        name.erase(name.find_last_not_of(' ') + 1);
                        if (name != m.name || std::fabs(xpp::cNumber(t[2]) - m.amt) > 0.001)
                            unlike.push_back("row " + std::to_string(row) + " shows record " + t[0] + " \"" +
                                             t[1] + "\" " + t[2]);
                    }
                });
                return unlike.empty();
            },
            5000);
        EXPECT_EQ(unlike, std::vector<std::string>{}) << "after " << step;
    }

    zytest::TempDir childDir;
    std::unique_ptr<zytest::ChildHolding> other;
    std::string file, memo, ntx;
    std::vector<Rec> model;
};

TEST_P(DesktopBesideOtherWriterTest, EveryStepOfTheUserAndEveryWriteOfTheOtherProgramLandsAndIsShown) {
    ASSERT_NO_FATAL_FAILURE(makeAndOpen());
    const std::string layout = GetParam().name;
    GuiDriver::clearMessageBoxes();

    // Paging after the other program's append and rewrite shows them.
    ASSERT_NO_FATAL_FAILURE(otherWrites(1, 2, 0));
    ASSERT_NO_FATAL_FAILURE(letGo());
    keys({kPgDn});
    EXPECT_TRUE(GuiDriver::pumpUntil([&] { return recNo() == model.size(); }, 5000))
        << "PgDn reaches the other program's append";
    expectRowsShowTheFile("PgDn");
    keys({kPgUp, kDown, kUp});
    EXPECT_TRUE(GuiDriver::pumpUntil([&] { return recNo() == 1; }, 5000))
        << "PgUp, Down, Up end on the first";
    expectRowsShowTheFile("PgUp");
    expectFiles("the other program's first round");
    xpp::test::expectScreenshotShows(*window, "beside_other_writer_" + layout + "_paged.png");

    // A cell typed into while the other program holds another record.
    ASSERT_NO_FATAL_FAILURE(otherWrites(2, 2, 5));
    ASSERT_NO_FATAL_FAILURE(clickRecord(3, kAmtColumn));
    keys({'7', '.', '2', '5', kDown});
    model[2].amt = 7.25;
    expectFiles("a cell edit");
    ASSERT_NO_FATAL_FAILURE(endEdit());

    // F3 and Ctrl+X on the record it holds: nothing written, the user told so.
    ASSERT_NO_FATAL_FAILURE(clickRecord(5, kAmtColumn));
    GuiDriver::clearMessageBoxes();
    GuiDriver::answerNextMessageBox("Yes");
    GuiDriver::answerNextMessageBox("OK");
    keys({kF3});
    EXPECT_EQ(boxesAfter(2), (std::vector<std::string>{"Delete this record?", kLocked}));
    GuiDriver::clearMessageBoxes();
    GuiDriver::answerNextMessageBox("OK");
    chord({kCtrl, 'x'});
    EXPECT_EQ(boxesAfter(1), std::vector<std::string>{kLocked});
    expectFiles("F3 and Ctrl+X on a record held elsewhere");
    ASSERT_NO_FATAL_FAILURE(letGo());

    // Let go: the same F3 deletes, F4 recalls.
    GuiDriver::clearMessageBoxes();
    GuiDriver::answerNextMessageBox("Yes");
    keys({kF3});
    EXPECT_EQ(boxesAfter(1), std::vector<std::string>{"Delete this record?"});
    model[4].deleted = true;
    expectFiles("F3");
    GuiDriver::clearMessageBoxes();
    GuiDriver::answerNextMessageBox("Yes");
    keys({kF4});
    EXPECT_EQ(boxesAfter(1).size(), 1u);
    model[4].deleted = false;
    expectFiles("F4");

    // Ctrl+X on a free record's amount and Ctrl+V onto the next record's.
    ASSERT_NO_FATAL_FAILURE(clickRecord(9, kAmtColumn));
    GuiDriver::clearMessageBoxes();
    chord({kCtrl, 'x'});
    model[8].amt = 0;
    expectFiles("Ctrl+X");
    ASSERT_NO_FATAL_FAILURE(clickRecord(10, kAmtColumn));
    chord({kCtrl, 'v'});
    model[9].amt = 9;
    expectFiles("Ctrl+V");
    EXPECT_EQ(boxesAfter(0), std::vector<std::string>{});

    // Bulk replace of the memo over the user's records while the other program holds record 7.
    ASSERT_NO_FATAL_FAILURE(otherWrites(3, 4, 7));
    ASSERT_NO_FATAL_FAILURE(clickRecord(1, kNoteColumn));
    chord({kAlt, 'r'});
    std::shared_ptr<xpp::XbpDialog> d;
    ASSERT_TRUE(
        GuiDriver::pumpUntil([&] { return (d = GuiDriver::dialogTitled("Bulk Replace Data")) != nullptr; }));
    for (const auto& [entry, text] : {std::pair<std::string, std::string>{"With", "REPLICATE('e', 900)"},
                                      {"For", "LEFT(NAME, 1) = 'N'"}}) {
        auto sle = zy::kit::Find<xpp::XbpSle>(*d, entry);
        ASSERT_TRUE(sle) << entry;
        xpp::test::typeInto(*sle, text);
    }
    GuiDriver::clearMessageBoxes();
    GuiDriver::answerNextMessageBox("Yes");
    GuiDriver::answerNextMessageBox("OK");
    ASSERT_TRUE(click(*d, "Replace"));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return !GuiDriver::dialogTitled("Bulk Replace Data"); }));
    const auto boxes = boxesAfter(2);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), "Finished, but 1 record was locked and not updated (the first is record 7)");
    for (std::uint32_t r = 1; r <= kRecords; ++r)
        if (r != 7) model[r - 1].note = kBulkNote;
    expectFiles("a bulk replace of the memo");
    ASSERT_NO_FATAL_FAILURE(letGo());

    // F2 duplicates record 3; the other program appends and rewrites beside the duplicate the user holds.
    ASSERT_NO_FATAL_FAILURE(clickRecord(3, kNameColumn));
    GuiDriver::clearMessageBoxes();
    GuiDriver::answerNextMessageBox("Yes");
    keys({kF2});
    EXPECT_EQ(boxesAfter(1), std::vector<std::string>{"Duplicate this record?"});
    model.push_back(model[2]);
    expectFiles("F2");
    ASSERT_NO_FATAL_FAILURE(otherWrites(4, 3, 0));
    ASSERT_NO_FATAL_FAILURE(letGo());
    keys({kPgDn, kPgUp});
    expectRowsShowTheFile("the other program's round beside a duplicate");
    expectFiles("the other program's round beside a duplicate");
    xpp::test::expectScreenshotShows(*window, "beside_other_writer_" + layout + "_end.png");
}

INSTANTIATE_TEST_SUITE_P(Layouts, DesktopBesideOtherWriterTest,
                         testing::Values(Layout{"NtxDbt", "DBFNTX", true, false, "clipper"},
                                         Layout{"CdxFptStructural", "FOXCDX", false, true, "foxnew"},
                                         Layout{"CdxFptNoCdx", "FOXCDX", false, false, "foxold"},
                                         Layout{"CdxDbtNoCdx", "DBFCDX", false, false, "foxold"}),
                         [](const testing::TestParamInfo<Layout>& i) { return std::string(i.param.name); });

}  // namespace
