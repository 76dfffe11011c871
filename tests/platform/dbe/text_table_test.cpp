/*
 * Checks a table kept as a text file, both through its calls and through the bytes on disk. Each
 * test writes a file into a temporary folder, opens it with the SDF or DEL codec, and compares the
 * records it reads by number with values worked out from the data it put in. Record numbers start
 * at 1, and a record begins with a delete flag byte that has no place in a text line, so expected
 * file contents drop it with substr(1). Several of the writing tests also compare the whole file
 * or open it again, to tell what is stored from what is still held in memory.
 */
#include "platform/dbe/text_table.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <random>

#include "platform/dbe/del_codec.h"
#include "platform/dbe/sdf_codec.h"
#include "platform/dbe/text_table_structure.h"
#include "platform/value/text.h"
#include "tests/platform/dbe/dbe_test_support.h"

using namespace xpp;
using namespace dbetest;

namespace {

void writeText(const std::string& path, const std::string& s) {
    writeBytes(path, std::vector<unsigned char>(s.begin(), s.end()));
}

std::string text(const std::string& path) {
    std::vector<unsigned char> b = readByteVector(path);
    return std::string(b.begin(), b.end());
}

// A conflict comes back through its own argument, apart from the returned pointer, so it is
// checked here for every caller. EXPECT does not stop the test, so a caller that needs the table
// must still look at the pointer.
std::unique_ptr<TextTable> openSdf(const std::string& path, const TableLayout& layout, bool shared = false,
                                   bool readOnly = false) {
    OpenMode mode;
    mode.shared = shared;
    mode.readOnly = readOnly;
    bool conflict = false;
    auto t = TextTable::open(path, "SDFDBE", std::make_unique<SdfCodec>(SdfTokens{}), layout, mode, conflict);
    EXPECT_FALSE(conflict);
    return t;
}

std::unique_ptr<TextTable> openDel(const std::string& path, const TableLayout& layout, bool shared) {
    OpenMode mode;
    mode.shared = shared;
    bool conflict = false;
    auto t = TextTable::open(path, "DELDBE", std::make_unique<DelCodec>(DelTokens{}), layout, mode, conflict);
    EXPECT_FALSE(conflict);
    return t;
}

std::string record(TextTable& t, std::uint32_t recno) {
    // Filled with '?' so that a byte readRecord() leaves untouched shows up as a difference
    // instead of passing for a blank.
    std::string r(t.layout().recordLength, '?');
    t.readRecord(recno, r.data());
    return r;
}

// What the table must present for `data`: the lines as splitLines() finds them, each converted by the codec.
std::vector<std::string> expectedRecords(const std::string& data, const TableLayout& layout) {
    // splitLines() needs these two outputs; the comparison of records has no use for them.
    std::size_t end = 0;
    bool terminated = true;
    SdfCodec codec{SdfTokens{}};
    std::vector<std::string> out;
    for (std::string_view line : splitLines(data, "\r\n", end, terminated)) {
        // The record starts blank, so whatever the codec leaves unfilled is expected to read as
        // blanks.
        std::string r(layout.recordLength, ' ');
        codec.parse(line, layout, r.data());
        out.push_back(r);
    }
    return out;
}

// Lines of varied lengths ended by every kind of line break, with empty lines among them.
std::string mixedLines(int count, std::uint32_t seed) {
    static const char* breaks[] = {"\r\n", "\n", "\r", "\n\r"};
    // The standard fixes the output of mt19937 for a given seed, so the same count and seed give
    // the same text on every run and a failure can be repeated.
    std::mt19937 rng(seed);
    std::string s;
    for (int i = 0; i < count; ++i) {
        // About one line in 17 gets no text and stays empty; the others are the number followed by
        // 0 to 39 filler letters.
        if (rng() % 17 != 0) s += "L" + std::to_string(i) + std::string(rng() % 40, char('a' + i % 26));
        s += breaks[rng() % 4];
    }
    return s;
}

// Lines of one width, numbered, ended by `odd` and `even` breaks in turn.
std::string fixedLines(int count, const char* odd, const char* even) {
    std::string s;
    char buf[32];
    for (int i = 0; i < count; ++i) {
        // Every line is 19 characters: L, seven digits and eleven letters, as in
        // L0000042abcdefghijk. Equal widths put the line starts at regular distances, which the
        // cases below then disturb by one break or a different last line.
        std::snprintf(buf, sizeof buf, "L%07dabcdefghijk", i);
        s += buf;
        s += i % 2 ? odd : even;
    }
    return s;
}

TEST(TextTableLines, RecordsAreTheLinesTheSplitterFinds) {
    TempDir dir;
    TableLayout layout = layoutOf({fd("LINE", 'C', 12)});
    // A CR LF pair across the first block the index reads (256 KiB), and lines longer than a read window.
    std::string straddle(262143, 'x');
    // The x run fills offsets 0 to 262142, so CR is the last byte of the first 262144 and LF the
    // first byte after them. Taking the two for separate breaks would add an empty record.
    straddle += "\r\nnext\r\n";
    std::string longLines = std::string(70000, 'a') + "\r\n" + std::string(150000, 'b') + "\nshort";
    struct Case {
        const char* what;
        std::string data;
    } cases[] = {
        {"CR LF and an end mark", "a\r\nb\r\n\x1A"},
        {"LF, last line unterminated", "a\nb"},
        {"CR alone", "a\rb\r"},
        {"LF CR pairs", "a\n\rb\n\r"},
        {"empty lines count", "a\r\n\r\n\r\nb\r\n"},
        {"CR CR is two breaks", "a\r\r\nb"},
        {"nothing", ""},
        {"only an end mark", "\x1A"},
        {"the data ends at the first end mark",
         "abc\r\nd\x1A"
         "ef\r\n"},
        {"a pair split across the index's first block", straddle},
        {"lines longer than a read window", longLines},
        {"many lines of every break", mixedLines(3000, 7)},
        {"fixed-width lines over many windows", fixedLines(5000, "\r\n", "\r\n")},
        {"fixed-width lines, the last one shorter", fixedLines(3000, "\r\n", "\r\n") + "short"},
        {"fixed-width lines, the last one longer", fixedLines(3000, "\r\n", "\r\n") + std::string(30, 'z')},
        {"fixed-width lines with CR LF and LF CR", fixedLines(3000, "\r\n", "\n\r")},
        {"fixed-width lines, one break shorter",
         fixedLines(100, "\r\n", "\r\n") + "L9999999abcdefghijk\n" + fixedLines(100, "\r\n", "\r\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string file = dir.file("t.sdf");
        writeText(file, c.data);
        std::vector<std::string> want = expectedRecords(c.data, layout);
        auto t = openSdf(file, layout, false, true);
        ASSERT_TRUE(t);
        ASSERT_EQ(t->recordCount(), want.size());
        std::vector<std::uint32_t> order;
        for (std::uint32_t r = 1; r <= want.size(); ++r) order.push_back(r);                 // forward
        // The counter is unsigned, so the loop has to stop on reaching 0. With no records it
        // starts at 0 and does not run; the random loop below is skipped as well, which keeps the
        // modulo from dividing by zero.
        for (std::uint32_t r = std::uint32_t(want.size()); r >= 1; --r) order.push_back(r);  // backward
        std::mt19937 rng(1);
        for (std::size_t i = 0; i < want.size(); ++i) order.push_back(1 + rng() % want.size());  // at random
        for (std::uint32_t r : order) ASSERT_EQ(record(*t, r), want[r - 1]) << "record " << r;
        t->close();
    }
}

TEST(TextTableLines, AGrowingTableWritesInBlocksAndReadsItsRecordsBack) {
    TempDir dir;
    std::string file = dir.file("g.sdf");
    writeText(file, "");
    TableLayout layout = layoutOf({fd("NAME", 'C', 30), fd("N", 'N', 7, 1)});
    const int n = 20000;  // more than the table keeps unwritten
    auto recordOf = [&](int i) {
        // Flag, 30 characters of name and 7 of number: for 42 the number field holds "    4.2". A
        // stored line is therefore 37 characters and CR LF, 39 bytes.
        return " " + xpp::padr("name" + std::to_string(i), 30) + xpp::str(i / 10.0, 7, 1);
    };
    auto t = openSdf(file, layout);
    for (int i = 1; i <= n; ++i) {
        std::string r = recordOf(i);
        ASSERT_EQ(t->appendRecord(r.data()), std::uint32_t(i));
    }
    // All 20000 lines take 780000 bytes. Nothing has been committed yet, so a size above 100000
    // shows that writing began during the appends.
    EXPECT_GT(text(file).size(), 100000u);  // blocks already went to the file
    for (int i : {1, 2, 777, 9999, n - 1, n, 3}) EXPECT_EQ(record(*t, std::uint32_t(i)), recordOf(i)) << i;
    // Changing a record in the file brings every record into memory and rewrites the file.
    std::string changed = recordOf(42);
    // Offset 1 skips the delete flag. The record built for 42 goes into place 2 with its number
    // 4.2, so both the name and the number there differ from what was appended.
    changed.replace(1, 8, "CHANGED ");
    t->writeRecord(2, changed.data());
    t->commit();
    std::string want;
    for (int i = 1; i <= n; ++i) want += (i == 2 ? changed : recordOf(i)).substr(1) + "\r\n";
    want += '\x1A';
    EXPECT_EQ(text(file), want);
    // An append after the commit has to go before the end mark already in the file; the reopened
    // table would otherwise not count n + 1 records.
    std::string more = recordOf(n + 1);
    EXPECT_EQ(t->appendRecord(more.data()), std::uint32_t(n + 1));
    t->close();
    auto again = openSdf(file, layout, false, true);
    ASSERT_EQ(again->recordCount(), std::uint32_t(n + 1));
    EXPECT_EQ(record(*again, 2), changed);
    EXPECT_EQ(record(*again, n + 1), more);
    again->close();
}

TEST(TextTableLines, ABlockGoesToTheFileAfterTheWaitingRecordsWhileItsLastRecordWaits) {
    TempDir dir;
    TableLayout layout = layoutOf({fd("NAME", 'C', 10), fd("N", 'N', 5)});
    auto recordOf = [](int i) {
        char buf[32];
        // 16 bytes: flag, ten characters of name, five of number. In the file that makes a line of
        // 15 characters and CR LF.
        std::snprintf(buf, sizeof buf, " %-10s%5d", ("n" + std::to_string(i)).c_str(), i);
        return std::string(buf);
    };
    auto linesUpTo = [&](int last) {
        std::string s;
        for (int i = 1; i <= last; ++i) s += recordOf(i).substr(1) + "\r\n";
        return s + '\x1A';
    };
    const int total = 4002;
    std::string block;
    // Records 3 to 4002 stand back to back without separators, 4000 records of 16 bytes each.
    for (int i = 3; i <= total; ++i) block += recordOf(i);
    for (bool shared : {false, true}) {
        SCOPED_TRACE(shared ? "shared" : "exclusive");
        std::string file = dir.file(shared ? "s.sdf" : "e.sdf");
        writeText(file, "");
        auto t = openSdf(file, layout, shared);
        for (int i : {1, 2}) ASSERT_EQ(t->appendRecord(recordOf(i).data()), std::uint32_t(i));
        ASSERT_EQ(t->appendRecords(block.data(), total - 2), std::size_t(total - 2));
        ASSERT_EQ(t->recordCount(), std::uint32_t(total));
        // A shared table writes every record as it comes; an exclusive one keeps the last for changes.
        EXPECT_EQ(text(file), linesUpTo(shared ? total : total - 1));
        for (int i : {1, 2, 3, 31, 32, 33, 2000, total - 1, total})
            EXPECT_EQ(record(*t, std::uint32_t(i)), recordOf(i)) << i;
        std::string changed = recordOf(total);
        changed.replace(1, 10, "LAST      ");
        t->writeRecord(std::uint32_t(total), changed.data());
        t->close();
        std::string want = linesUpTo(total - 1);
        // linesUpTo() closes with the end mark, which must go before the changed last line can
        // follow.
        want.pop_back();
        EXPECT_EQ(text(file), want + changed.substr(1) + "\r\n\x1A");
        auto again = openSdf(file, layout, false, true);
        ASSERT_EQ(again->recordCount(), std::uint32_t(total));
        EXPECT_EQ(record(*again, 1000), recordOf(1000));
        again->close();
    }
}

// A write that fails half-way (here: the file size limit) puts the file back and drops the records it did not
// take; the same records appended and written again later leave the table reading every record from its
// own line.
TEST(TextTableLines, AWriteThatFailedAndIsMadeAgainLeavesEveryRecordInItsPlace) {
    TempDir dir;
    std::string file = dir.file("f.sdf");
    writeText(file, "");
    TableLayout layout = layoutOf({fd("NAME", 'C', 10), fd("N", 'N', 5)});
    auto recordOf = [](int i) {
        char buf[32];
        std::snprintf(buf, sizeof buf, " %-10s%5d", ("n" + std::to_string(i)).c_str(), i);
        return std::string(buf);
    };
    auto t = openSdf(file, layout);
    // 1000 lines of 17 bytes and the end mark make 17001 bytes. The 2000 records added next would
    // bring the file to 51001, so the limit of 20000 is met after part of them.
    for (int i = 1; i <= 1000; ++i) ASSERT_EQ(t->appendRecord(recordOf(i).data()), std::uint32_t(i));
    t->commit();
    const std::string before = text(file);
    for (int i = 1001; i <= 3000; ++i) ASSERT_EQ(t->appendRecord(recordOf(i).data()), std::uint32_t(i));
    {
        // The limit holds for the whole process. Keeping it in an object whose destructor undoes
        // it confines it to this block, whichever way the block is left.
        struct Limit {
            rlimit old{};
            void (*oldHandler)(int) = nullptr;
            Limit() {
                getrlimit(RLIMIT_FSIZE, &old);
                rlimit small = old;
                // Only the soft limit is lowered. The hard one stays, so the process may raise the
                // soft limit again afterwards.
                small.rlim_cur = 20000;
                // SIGXFSZ ends the process by default. Once it is ignored, the write past the
                // limit fails with an error that the table can turn into the exception expected
                // below.
                oldHandler = std::signal(SIGXFSZ, SIG_IGN);
                setrlimit(RLIMIT_FSIZE, &small);
            }
            ~Limit() {
                // The limit goes first, so that no write can meet it with the old signal handling
                // back in place.
                setrlimit(RLIMIT_FSIZE, &old);
                std::signal(SIGXFSZ, oldHandler);
            }
        } limit;
        EXPECT_THROW(t->commit(), BreakException);
    }
    EXPECT_EQ(text(file), before);
    EXPECT_EQ(t->recordCount(), 1000u);
    // With the failed records dropped, this commit has nothing to add and must leave the file byte
    // for byte the same.
    t->commit();
    EXPECT_EQ(text(file), before);
    // The first number handed out must be 1001 again, not 3001. The records checked below lie on
    // both sides of 1000 and 3000, where the first commit and the failed batch ended.
    for (int i = 1001; i <= 6000; ++i) ASSERT_EQ(t->appendRecord(recordOf(i).data()), std::uint32_t(i));
    t->commit();
    for (int i : {1, 1000, 2999, 3000, 3001, 3500, 4500, 6000})
        EXPECT_EQ(record(*t, std::uint32_t(i)), recordOf(i)) << i;
    t->close();
}

TEST(TextTableLines, ASharedReaderFollowsAWriterThatMovedTheLines) {
    TempDir dir;
    std::string file = dir.file("s.csv");
    TableLayout layout = layoutOf({fd("NAME", 'C', 20), fd("N", 'N', 6)});
    std::string data;
    const int n = 8000;  // far more than one read window
    for (int i = 1; i <= n; ++i) data += "\"r" + std::to_string(i) + "\"," + std::to_string(i) + "\r\n";
    writeText(file, data + "\x1A");
    auto reader = openDel(file, layout, true);
    auto writer = openDel(file, layout, true);
    ASSERT_TRUE(reader && writer);
    // Reading here makes the reader look at the file before the lines move, so that it has
    // something out of date to get rid of.
    EXPECT_EQ(record(*reader, 1).substr(1, 3), "r1 ");
    // The writer makes the first record longer: every later line moves.
    std::string first = record(*writer, 1);
    first.replace(1, 20, "a much longer name  ");
    writer->writeRecord(1, first.data());
    std::string last = record(*reader, n);
    EXPECT_EQ(last.substr(1, 6), "r" + std::to_string(n) + " ");
    // The number field follows the flag and the 20 characters of name, hence offset 21. Reading at
    // the line's former position would give a shifted or neighbouring line.
    EXPECT_EQ(last.substr(21), "  8000");
    EXPECT_EQ(record(*reader, 1), first);
    writer->close();
    reader->close();
}

}  // namespace
