// Cell edits in a browse whose controlling order moves the edited record: the rows follow the order at once,
// and every later click, paste and typed value lands on the record its row shows. Checked byte by byte on the
// people tables of every engine.
#include "tests/app/tableeditor/browse/browse_fixture.h"

#include "platform/value/text.h"
#include "support/file_bytes.h"
#include "support/fixture_files.h"
#include "support/padded.h"

namespace {

// The records of a DBF file as its bytes hold them, and the place of a field in a record.
struct DbfRecords {
    std::string bytes;
    std::size_t header = 0, length = 0, count = 0;
    explicit DbfRecords(const std::string& file) : bytes(zytest::readBytes(file)) {
        const auto u16 = [&](std::size_t at) {
            return std::size_t(std::uint8_t(bytes[at])) | std::size_t(std::uint8_t(bytes[at + 1])) << 8;
        };
        const auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
        count = u32(4);
        header = u16(8);
        length = u16(10);
    }
    std::string record(std::size_t recno) const {
        return bytes.substr(header + (recno - 1) * length, length);
    }
    std::string& patch(std::size_t recno, std::size_t offset, const std::string& value) {
        return bytes.replace(header + (recno - 1) * length + offset, value.size(), value);
    }
};

// NAME C 20 is the first field, AMOUNT N 12 2 the second, CODE N 5 the fifth (browse column 6).
constexpr std::size_t kName = 1, kNameLen = 20, kAmount = 21, kCode = 42;
constexpr int kNameColumn = 2, kCodeColumn = 6;

struct EngineCase {
    const char* engine;
    const char* table;
    std::vector<const char*> companions;  // memo and order files copied beside it
    const char* orderFile;                // opened by the user ("" for the structural CDX)
};

const EngineCase kEngines[] = {
    {"DBFNTX", "ntxpeople.dbf", {"ntxpeople.dbt", "ntxname.ntx"}, "ntxname.ntx"},
    {"DBFCDX", "cdxpeople.dbf", {"cdxpeople.fpt", "cdxpeople.cdx"}, ""},
    {"FOXCDX", "cdxpeople.dbf", {"cdxpeople.fpt", "cdxpeople.cdx"}, ""},
};

class BrowseOrderEditTest : public TableBrowseTest {
  protected:
    // The record number shown in visible row `row`.
    static std::uint32_t recordAt(const xpp::XbpBrowse& b, int row) {
        const std::string cell = b.rowTexts(row).at(0);
        return cell.empty() || cell == "<EOF>" ? 0u : std::uint32_t(std::stoul(cell));
    }
    // Every visible row shows the NAME that its record holds on disk.
    static void expectRowsAsOnDisk(const xpp::XbpBrowse& b, const std::string& file) {
        const DbfRecords now(file);
        for (int row = 1; row <= b.rowsShown(); ++row) {
            const std::uint32_t recno = recordAt(b, row);
            if (recno == 0) continue;
            EXPECT_EQ(xpp::alltrim(b.rowTexts(row).at(1)),
                      xpp::alltrim(now.record(recno).substr(kName, kNameLen)))
                << "row " << row << " record " << recno;
        }
    }
};

TEST_F(BrowseOrderEditTest, AnEditThatMovesTheRecordInTheOrderLeavesEveryLaterActionOnTheRecordItsRowShows) {
    for (const EngineCase& c : kEngines) {
        SCOPED_TRACE(c.engine);
        zytest::TempDir dir;
        const std::string file = zytest::copyFixture(dir, c.table);
        for (const char* companion : c.companions) zytest::copyFixture(dir, companion);
        DbfRecords expected(file);
        auto w = open(file, false, c.engine);
        ASSERT_TRUE(w);
        xpp::dbSelectArea(w->area);
        if (*c.orderFile) {
            xpp::ordListAdd(dir.file(c.orderFile));
            xpp::ordSetFocus(1);
        } else {
            xpp::ordSetFocus("NAME");
        }
        ASSERT_GT(xpp::ordNumber(), 0);
        auto b = browseOf(*w);
        b->goTop();
        ASSERT_TRUE(GuiDriver::focus(*b));

        // A rename on row 4 moves its record towards the end of the order.
        keys({xpp::KEY_DOWN, xpp::KEY_DOWN, xpp::KEY_DOWN});
        const std::uint32_t renamed = recordAt(*b, 4);
        keys({'Z', 'u', 'l', 'u', xpp::KEY_DOWN});
        expected.patch(renamed, kName, zytest::padded("Zulu", kNameLen));
        expectRowsAsOnDisk(*b, file);

        // Copy the name of the record on row 2, paste it into the record on row 5.
        const std::uint32_t source = recordAt(*b, 2), target = recordAt(*b, 5);
        ASSERT_TRUE(GuiDriver::clickCell(*b, 2, 2));
        GuiDriver::settle();
        keys({3});  // Ctrl+C
        ASSERT_TRUE(GuiDriver::clickCell(*b, 5, 2));
        GuiDriver::settle();
        keys({22});  // Ctrl+V
        expected.patch(target, kName, expected.record(source).substr(kName, kNameLen));
        expectRowsAsOnDisk(*b, file);

        // A name typed on row 7, then an amount typed on row 3.
        const std::uint32_t typed = recordAt(*b, 7);
        ASSERT_TRUE(GuiDriver::clickCell(*b, 7, 2));
        GuiDriver::settle();
        keys({'A', 'a', 'a', 25, xpp::KEY_ENTER});  // Ctrl+Y clears the rest of the old name
        expected.patch(typed, kName, zytest::padded("Aaa", kNameLen));
        expectRowsAsOnDisk(*b, file);
        const std::uint32_t amount = recordAt(*b, 3);
        ASSERT_TRUE(GuiDriver::clickCell(*b, 3, 3));
        GuiDriver::settle();
        keys({'9', '.', '9', '9', xpp::KEY_ENTER});
        expected.patch(amount, kAmount, "        9.99");
        expectRowsAsOnDisk(*b, file);
        keys({xpp::KEY_ESC});
        zy::CloseBrowseWindow(w);
        GuiDriver::settle();

        const DbfRecords now(file);
        ASSERT_EQ(now.count, expected.count);
        int differing = 0;
        for (std::size_t r = 1; r <= now.count; ++r)
            if (now.record(r) != expected.record(r) && ++differing <= 5)
                ADD_FAILURE() << "record " << r << " is\n"
                              << now.record(r) << "\nnot\n"
                              << expected.record(r);
        EXPECT_EQ(differing, 0);
    }
}

TEST_F(BrowseOrderEditTest, AClickAfterAnEditThatMovesTheRecordFarAwayActsOnTheRecordItsRowShowed) {
    for (const EngineCase& c : kEngines) {
        SCOPED_TRACE(c.engine);
        zytest::TempDir dir;
        const std::string file = zytest::copyFixture(dir, c.table);
        for (const char* companion : c.companions) zytest::copyFixture(dir, companion);
        DbfRecords expected(file);
        auto w = open(file, false, c.engine);
        ASSERT_TRUE(w);
        xpp::dbSelectArea(w->area);
        if (*c.orderFile) {
            xpp::ordListAdd(dir.file(c.orderFile));
            xpp::ordSetFocus(1);
        } else {
            xpp::ordSetFocus("NAME");
        }
        auto b = browseOf(*w);
        b->goTop();
        ASSERT_TRUE(GuiDriver::focus(*b));

        // The last page; the name on its last row is typed over and left by a click two rows up, on CODE.
        keys({xpp::KEY_CTRL_PGDN});
        const int last = b->rowsShown();
        ASSERT_GE(last, 3);
        const std::uint32_t renamed = recordAt(*b, last), clicked = recordAt(*b, last - 2);
        ASSERT_TRUE(GuiDriver::clickCell(*b, last, kNameColumn));
        GuiDriver::settle();
        for (char ch : std::string("Aardvark")) keys({static_cast<unsigned char>(ch)});
        ASSERT_TRUE(GuiDriver::clickCell(*b, last - 2, kCodeColumn));
        GuiDriver::settle();
        EXPECT_EQ(recordAt(*b, b->rowPos()), clicked) << "the cursor is on the record the row showed";
        keys({'9', xpp::KEY_DOWN, xpp::KEY_ESC});
        expected.patch(renamed, kName, zytest::padded("Aardvark", kNameLen));
        expected.patch(clicked, kCode, "    9");
        expectRowsAsOnDisk(*b, file);
        zy::CloseBrowseWindow(w);
        GuiDriver::settle();

        const DbfRecords now(file);
        ASSERT_EQ(now.count, expected.count);
        for (std::size_t r = 1; r <= now.count; ++r)
            EXPECT_EQ(now.record(r), expected.record(r)) << "record " << r;
    }
}

}  // namespace
