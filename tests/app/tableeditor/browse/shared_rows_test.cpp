// A shared table that another program writes while the table window shows it: every move the user makes
// (PgDn and PgUp, Down and Up, a click on a row) shows the records as the file holds them then, the cell
// editor opens on the file's value, a partial edit is made to that value and overwrites nothing the other
// program wrote, and "RECORDS: n" follows the other program's appends. The other program is a child process
// that rewrites a record as xBase runtimes do (the record's lock byte, the record's bytes, unlock) and
// appends and renames through a table engine of its own, with the order kept. The files are read back.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/value/text.h"
#include "support/child_process.h"
#include "support/file_bytes.h"
#include "tests/app/tableeditor/browse/browse_fixture.h"

namespace {

// NAME C 10 (the order's key), NOTE C 12, AMT N 8 2: offsets in the record, after the deletion flag.
constexpr std::size_t kName = 1, kNameLen = 10, kNote = 11, kNoteLen = 12, kAmt = 23, kAmtLen = 8;
constexpr int kNameColumn = 2, kNoteColumn = 3;
constexpr int kRecords = 400;

// The other program. PEER_ACTION "rewrite": locks byte PEER_LOCK of PEER_TABLE as a record lock, reads record
// PEER_RECORD, puts PEER_TEXT at PEER_OFFSET into it, writes it back and unlocks. "append": appends
// PEER_COUNT records through engine PEER_ENGINE with the table's order open, as a program of another runtime
// appends (append lock, record, header count, keys), each committed and unlocked. "rename": the NAME of
// PEER_RECORD becomes PEER_TEXT in the same way, under the record's lock.
ZY_CHILD_SCENARIO(PeerWritesTheTable) {
    const std::string table = zytest::envText("PEER_TABLE"), action = zytest::envText("PEER_ACTION"),
                      text = zytest::envText("PEER_TEXT");
    const std::uint32_t recno = std::uint32_t(
        std::stoul(zytest::envText("PEER_RECORD").empty() ? "0" : zytest::envText("PEER_RECORD")));
    if (action == "rewrite") {
        const int fd = ::open(table.c_str(), O_RDWR);
        if (fd < 0) return 2;
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = off_t(std::stoull(zytest::envText("PEER_LOCK")));
        lock.l_len = 1;
        if (::fcntl(fd, F_OFD_SETLKW, &lock) != 0) return 3;
        unsigned char head[12] = {};
        if (::pread(fd, head, sizeof head, 0) != ssize_t(sizeof head)) return 4;
        const std::size_t header = head[8] | head[9] << 8, length = head[10] | head[11] << 8;
        std::string record(length, '\0');
        const off_t at = off_t(header + (recno - 1) * length);
        if (::pread(fd, record.data(), length, at) != ssize_t(length)) return 5;
        record.replace(std::stoul(zytest::envText("PEER_OFFSET")), text.size(), text);
        if (::pwrite(fd, record.data(), length, at) != ssize_t(length)) return 6;
        lock.l_type = F_UNLCK;
        ::fcntl(fd, F_OFD_SETLK, &lock);
        ::close(fd);
        return 0;
    }
    zy::dbeSys();
    const std::string engine = zytest::envText("PEER_ENGINE");
    if (!xpp::dbUseArea(true, engine, table, "PEER", true, false)) return 7;
    if (engine == "DBFNTX") xpp::ordListAdd(table.substr(0, table.size() - 3) + "NTX");
    if (xpp::ordCount() != 1) return 8;
    if (action == "append") {
        const int count = std::stoi(zytest::envText("PEER_COUNT"));
        for (int i = 1; i <= count; ++i) {
            if (!xpp::dbAppend()) return 9;
            xpp::fieldPut(1, xpp::Value("Z" + std::to_string(i)));
            xpp::fieldPut(2, xpp::Value("appended"));
            xpp::dbCommit();
            xpp::dbUnlock();
        }
    } else if (action == "rename") {
        xpp::dbGoto(recno);
        if (!xpp::dbRLock()) return 10;
        xpp::fieldPut(1, xpp::Value(text));
        xpp::dbCommit();
        xpp::dbUnlock();
    } else {
        return 11;
    }
    xpp::dbCloseArea();
    return 0;
}

struct EngineCase {
    const char* engine;
    const char* index;  // the order file of the same base name, opened with the table
    // The byte another runtime locks for record r with this engine's order component.
    std::uint64_t (*recordLock)(std::uint32_t r);
};

const EngineCase kEngines[] = {
    {"DBFNTX", "PEOPLE.NTX", [](std::uint32_t r) -> std::uint64_t { return 1000000000ull + r; }},
    {"DBFCDX", "PEOPLE.CDX", [](std::uint32_t r) -> std::uint64_t { return 0x7FFFFFFEull - r; }},
};

// The records of the table file as its bytes hold them.
struct DbfRecords {
    std::string bytes;
    std::size_t header = 0, length = 0, count = 0;
    explicit DbfRecords(const std::string& file) : bytes(zytest::readBytes(file)) {
        const auto u16 = [&](std::size_t at) {
            return std::size_t(std::uint8_t(bytes[at])) | std::size_t(std::uint8_t(bytes[at + 1])) << 8;
        };
        count = u16(4) | u16(6) << 16;
        header = u16(8);
        length = u16(10);
    }
    std::string field(std::size_t recno, std::size_t offset, std::size_t len) const {
        return bytes.substr(header + (recno - 1) * length + offset, len);
    }
};

class SharedRowsTest : public TableBrowseTest {
  protected:
    // PEOPLE.DBF with kRecords records "N0001" .. in NAME order too, NOTE "old0001" .., AMT 1 ..; its order
    // on NAME in the engine's index file.
    std::string makePeople(const EngineCase& c, const zytest::TempDir& dir) {
        const std::string file = dir.file("PEOPLE.DBF");
        std::vector<std::vector<Value>> recs;
        for (int i = 1; i <= kRecords; ++i) {
            const std::string n = xpp::padl(std::to_string(i), 4, '0');
            recs.push_back({Value("N" + n), Value("old" + n), Value(double(i))});
        }
        zytest::makeTable(file, {{"NAME", "C", 10, 0}, {"NOTE", "C", 12, 0}, {"AMT", "N", 8, 2}}, recs);
        zytest::AreasClosed closeAll;
        EXPECT_TRUE(xpp::dbUseArea(true, c.engine, file, "MAKE", false, false));
        xpp::ordCreate(dir.file(c.index), "NAME", "NAME");
        xpp::dbCloseArea();
        return file;
    }
    // Runs the other program with `vars` ("NAME=value") on `file`; it must succeed.
    void peer(const EngineCase& c, const std::string& file, std::vector<std::string> vars) {
        vars.push_back("PEER_TABLE=" + file);
        vars.push_back(std::string("PEER_ENGINE=") + c.engine);
        ASSERT_EQ(zytest::runChild("PeerWritesTheTable", data.path().string(), vars), 0);
    }
    void peerRewrite(const EngineCase& c, const std::string& file, std::uint32_t recno, std::size_t offset,
                     const std::string& text) {
        peer(c, file,
             {"PEER_ACTION=rewrite", "PEER_RECORD=" + std::to_string(recno),
              "PEER_LOCK=" + std::to_string(c.recordLock(recno)), "PEER_OFFSET=" + std::to_string(offset),
              "PEER_TEXT=" + text});
    }
    // A NOTE as the field holds it.
    static std::string note(const std::string& text) { return xpp::padr(text, kNoteLen); }
    static std::uint32_t recordAt(const xpp::XbpBrowse& b, int row) {
        const std::string cell = b.rowTexts(row).at(0);
        return cell.empty() || cell == "<EOF>" ? 0u : std::uint32_t(std::stoul(cell));
    }
    // The visible row that shows record `recno`; 0 when none does.
    static int rowOf(const xpp::XbpBrowse& b, std::uint32_t recno) {
        for (int row = 1; row <= b.rowsShown(); ++row)
            if (recordAt(b, row) == recno) return row;
        return 0;
    }
    // The cell of record `recno` in `column`, as shown ("<not shown>" when no row shows the record).
    static std::string shown(const xpp::XbpBrowse& b, std::uint32_t recno, int column) {
        const int row = rowOf(b, recno);
        return row ? xpp::alltrim(b.rowTexts(row).at(std::size_t(column - 1))) : "<not shown>";
    }
    // Every visible row shows the NAME and NOTE that its record holds in the file.
    static void expectRowsAsOnDisk(const xpp::XbpBrowse& b, const std::string& file) {
        const DbfRecords now(file);
        for (int row = 1; row <= b.rowsShown(); ++row) {
            const std::uint32_t recno = recordAt(b, row);
            if (recno == 0) continue;
            EXPECT_EQ(xpp::alltrim(b.rowTexts(row).at(kNameColumn - 1)),
                      xpp::alltrim(now.field(recno, kName, kNameLen)))
                << "row " << row << " record " << recno;
            EXPECT_EQ(xpp::alltrim(b.rowTexts(row).at(kNoteColumn - 1)),
                      xpp::alltrim(now.field(recno, kNote, kNoteLen)))
                << "row " << row << " record " << recno;
        }
    }
};

TEST_F(SharedRowsTest, EveryMoveAndEveryCellEditorShowWhatTheOtherProgramWroteAndAnEditKeepsIt) {
    for (const EngineCase& c : kEngines) {
        SCOPED_TRACE(c.engine);
        zytest::TempDir dir;
        const std::string file = makePeople(c, dir);
        auto w = open(file, false, c.engine);
        ASSERT_TRUE(w);
        xpp::dbSelectArea(w->area);
        ASSERT_TRUE(xpp::dbInfo(5).log()) << "opened shared";
        ASSERT_EQ(xpp::ordNumber(), 1) << "walks the NAME order";
        auto b = browseOf(*w);
        ASSERT_TRUE(b);
        ASSERT_TRUE(GuiDriver::focus(*b));
        keys({xpp::KEY_PGDN, xpp::KEY_PGDN});  // a page the browse has read (and read ahead of) before
        const std::uint32_t r = recordAt(*b, 3);
        ASSERT_GT(r, 0u);

        // PgDn and PgUp, then Down and Up three times each, then a click on the record's row.
        peerRewrite(c, file, r, kNote, note("PEER1"));
        keys({xpp::KEY_PGDN, xpp::KEY_PGUP});
        EXPECT_EQ(shown(*b, r, kNoteColumn), "PEER1") << "after PgDn, PgUp";
        peerRewrite(c, file, r, kNote, note("PEER2"));
        keys({xpp::KEY_DOWN, xpp::KEY_DOWN, xpp::KEY_DOWN, xpp::KEY_UP, xpp::KEY_UP, xpp::KEY_UP});
        EXPECT_EQ(shown(*b, r, kNoteColumn), "PEER2") << "after Down x3, Up x3";
        if (b->rowPos() == rowOf(*b, r)) keys({xpp::KEY_DOWN});
        ASSERT_NE(b->rowPos(), rowOf(*b, r));
        peerRewrite(c, file, r, kNote, note("PEER3"));
        ASSERT_TRUE(GuiDriver::clickCell(*b, rowOf(*b, r), kNoteColumn));
        GuiDriver::settle();
        ASSERT_EQ(xpp::recNo(), r);
        EXPECT_EQ(shown(*b, r, kNoteColumn), "PEER3") << "after a click on the row";

        // Enter opens the cell editor on what the file holds; a partial edit (Del) is made to it, and the
        // amount the other program writes meanwhile stays.
        peerRewrite(c, file, r, kNote, note("PEER4"));
        keys({xpp::KEY_ENTER});
        auto column = zy::XbpGetColumn::activeColumn();
        ASSERT_TRUE(column && column->editor());
        EXPECT_EQ(xpp::alltrim(column->editor()->original().strOrEmpty()), "PEER4") << "the editor's value";
        EXPECT_EQ(shown(*b, r, kNoteColumn), "PEER4") << "with the editor open";
        peerRewrite(c, file, r, kAmt, "  777.00");
        keys({xpp::KEY_DEL, xpp::KEY_ENTER});
        keys({xpp::KEY_ESC});
        {
            const DbfRecords now(file);
            EXPECT_EQ(now.field(r, kNote, kNoteLen), "EER4        ") << "the edit, made to the file's value";
            EXPECT_EQ(now.field(r, kAmt, kAmtLen), "  777.00") << "the other program's amount";
        }
        EXPECT_EQ(shown(*b, r, kNoteColumn), "EER4");

        // Records the other program appends count at the next move.
        ASSERT_NE(w->statusText().find("RECORDS: " + std::to_string(kRecords) + ""), std::string::npos)
            << w->statusText();
        peer(c, file, {"PEER_ACTION=append", "PEER_COUNT=3"});
        keys({xpp::KEY_PGDN});
        EXPECT_NE(w->statusText().find("RECORDS: " + std::to_string(kRecords + 3)), std::string::npos)
            << w->statusText();

        // A new key moves the record among the rows: each row shows what its record holds.
        keys({xpp::KEY_PGUP});
        const std::uint32_t renamed = recordAt(*b, 4), after = recordAt(*b, 6);
        ASSERT_GT(after, 0u);
        const std::string newName = xpp::alltrim(DbfRecords(file).field(after, kName, kNameLen)) + "A";
        peer(c, file,
             {"PEER_ACTION=rename", "PEER_RECORD=" + std::to_string(renamed), "PEER_TEXT=" + newName});
        keys({xpp::KEY_PGDN, xpp::KEY_PGUP});
        EXPECT_EQ(rowOf(*b, renamed), rowOf(*b, after) + 1) << "in its new place in the order";
        EXPECT_EQ(shown(*b, renamed, kNameColumn), newName);
        expectRowsAsOnDisk(*b, file);

        zy::CloseBrowseWindow(w);
        GuiDriver::settle();
        const DbfRecords now(file);
        EXPECT_EQ(now.count, std::size_t(kRecords + 3));
        EXPECT_EQ(now.field(r, kNote, kNoteLen), "EER4        ");
        EXPECT_EQ(now.field(r, kAmt, kAmtLen), "  777.00");
        EXPECT_EQ(xpp::alltrim(now.field(renamed, kName, kNameLen)), newName);
        EXPECT_EQ(now.field(kRecords + 3, kNote, kNoteLen), "appended    ");
    }
}

}  // namespace
