// A write the disk refuses partway (a full disk: the file-size limit of the process) to a fixed-width or
// delimited text table: the text file is put back as it was before the write (cut to its old size, the bytes
// the write overwrote restored), the refusal reaches the handler once as a write error of the file, and the
// table reads as the file holds it afterwards; an export stops with its target holding whole lines only.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/dbe/import_export.h"
#include "support/counted_breaks.h"
#include "support/file_size_limit.h"
#include "tests/platform/dbe/dbe_test_support.h"

namespace xpp {
namespace {

using dbetest::raisedError;

class TextFailedWriteTest : public dbetest::DbeTest, public ::testing::WithParamInterface<const char*> {
  protected:
    void SetUp() override {
        DbeTest::SetUp();
        dbeLoad("SDFDBE");
        dbeLoad("DELDBE");
    }
    std::string engine() const { return GetParam(); }
    std::string table() const { return dir.file(engine() == "SDFDBE" ? "T.SDF" : "T.CSV"); }

    // T: NAME C 30, CODE N 5; `count` records "N1", ... with CODE 1, ...; closed.
    void makeTable(int count) {
        dbCreate(table(), dbetest::structure({dbetest::row("NAME", "C", 30), dbetest::row("CODE", "N", 5)}),
                 engine());
        ASSERT_TRUE(dbUseArea(true, engine(), table(), "T", false, false));
        for (int i = 1; i <= count; ++i) {
            ASSERT_TRUE(dbAppend());
            fieldPut("NAME", Value("N" + std::to_string(i)));
            fieldPut("CODE", Value(i));
        }
        dbCloseArea();
    }
    // The NAMEs of the table as a fresh open reads them.
    std::vector<std::string> names() {
        std::vector<std::string> out;
        EXPECT_TRUE(dbUseArea(true, engine(), table(), "BACK", true, true));
        for (dbGoTop(); !eof(); dbSkip(1)) out.push_back(rtrim(fieldGet("NAME").str()));
        dbCloseArea();
        return out;
    }
    static std::string rtrim(std::string s) {
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }
};

// Shared: every write reaches the file at once. Blank records appended, and for the delimited file longer
// values, go on until the file may not grow: the file keeps the bytes it had before that write, the area
// reads the record as the file holds it, and nothing is told twice.
TEST_P(TextFailedWriteTest, ASharedWriteRefusedPartwayLeavesTheFileAsBeforeIt) {
    const struct {
        const char* what;
        bool append;
    } cases[] = {{"appends", true}, {"longer values", false}};
    for (const auto& c : cases) {
        // An SDF record keeps its width: only an append makes the file grow.
        if (!c.append && engine() == "SDFDBE") continue;
        SCOPED_TRACE(c.what);
        makeTable(20);
        ASSERT_TRUE(dbUseArea(true, engine(), table(), "T", true, false));
        std::string before;
        int failedAt = 0;
        {
            zytest::FileSizeLimit full(std::filesystem::file_size(table()) + 60);
            zytest::CountedBreaks handler;
            for (int i = 1; i <= 20 && failedAt == 0; ++i) {
                before = zytest::readBytes(table());
                const auto e = raisedError([&] {
                    if (c.append) {
                        ASSERT_TRUE(dbAppend());
                    } else {
                        dbGoto(std::uint32_t(i));
                        ASSERT_TRUE(dbRLock(std::uint32_t(i)));
                        fieldPut("NAME", Value(std::string(28, char('a' + i))));
                    }
                    dbCommit();
                    dbUnlock();
                });
                if (!e) continue;
                failedAt = i;
                EXPECT_EQ(e->genCode, XPP_ERR_WRITE);
                EXPECT_EQ(e->fileName, table());
            }
            ASSERT_GT(failedAt, 1);
            EXPECT_EQ(handler.errors, 1);
            EXPECT_EQ(zytest::readBytes(table()), before);
            dbUnlock();
            EXPECT_FALSE(raisedError([] {
                dbGoTop();
                dbCommit();
                dbCloseAll();
            }));
            EXPECT_EQ(handler.errors, 1);
        }
        const auto back = names();
        ASSERT_EQ(back.size(), c.append ? std::size_t(20 + failedAt - 1) : 20u);
        for (int i = 1; i <= 20; ++i) {
            const std::string name =
                !c.append && i < failedAt ? std::string(28, char('a' + i)) : "N" + std::to_string(i);
            EXPECT_EQ(back[std::size_t(i - 1)], name);
        }
        for (std::size_t r = 20; r < back.size(); ++r) EXPECT_EQ(back[r], "") << r;
    }
}

// Exclusive: appended and changed records wait in memory and are written together at the commit; when the
// disk refuses them the file keeps every byte, the table reads as the file holds it, and neither the next
// commit nor the close tries them again.
TEST_P(TextFailedWriteTest, AnExclusiveCommitRefusedLeavesTheFileAsItWasAndIsToldOnce) {
    const struct {
        const char* what;
        bool append;
    } cases[] = {{"appends", true}, {"changed records", false}};
    for (const auto& c : cases) {
        if (!c.append && engine() == "SDFDBE") continue;
        SCOPED_TRACE(c.what);
        makeTable(20);
        const std::string before = zytest::readBytes(table());
        {
            ASSERT_TRUE(dbUseArea(true, engine(), table(), "T", false, false));
            zytest::FileSizeLimit full(before.size() + 100);
            zytest::CountedBreaks handler;
            for (int i = 1; i <= 10; ++i) {
                if (c.append)
                    ASSERT_TRUE(dbAppend());
                else
                    dbGoto(std::uint32_t(i));
                fieldPut("NAME", Value(std::string(28, 'z')));
            }
            const auto e = raisedError([] { dbCommit(); });
            ASSERT_TRUE(e);
            EXPECT_EQ(e->genCode, XPP_ERR_WRITE);
            EXPECT_EQ(e->fileName, table());
            EXPECT_EQ(zytest::readBytes(table()), before);
            EXPECT_EQ(lastRec(), 20u);
            EXPECT_FALSE(raisedError([] {
                dbGoto(1);
                dbCommit();
                dbCloseAll();
            }));
            EXPECT_EQ(handler.errors, 1);
        }
        EXPECT_EQ(zytest::readBytes(table()), before);
        const auto back = names();
        ASSERT_EQ(back.size(), 20u);
        for (int i = 1; i <= 20; ++i) EXPECT_EQ(back[std::size_t(i - 1)], "N" + std::to_string(i));
    }
}

// An import into the text table and an export from a table into a text file of its engine, both too large
// for the disk: the table's file keeps every byte; the export's target holds the lines written before the
// refusal whole, each the line the whole export writes, and nothing after them.
TEST_P(TextFailedWriteTest, AnImportOrExportThatTheDiskRefusesLeavesWholeLinesOnly) {
    // S.DBF: 20000 records, so that the copy is written in several blocks.
    const std::string source = dir.file("S.DBF");
    dbCreate(source, dbetest::structure({dbetest::row("NAME", "C", 30), dbetest::row("CODE", "N", 5)}),
             "DBFNTX");
    ASSERT_TRUE(dbUseArea(true, "DBFNTX", source, "S", false, false));
    for (int i = 1; i <= 20000; ++i) {
        ASSERT_TRUE(dbAppend());
        fieldPut("NAME", Value("S" + std::to_string(i)));
        fieldPut("CODE", Value(i % 1000));
    }
    dbCommit();
    const std::string whole = dir.file(engine() == "SDFDBE" ? "WHOLE.SDF" : "WHOLE.CSV");
    EXPECT_EQ(dbExport(whole, Value(), Value(), Value(), Value(), Value(), Value(), engine()), 20000u);
    const std::string all = zytest::readBytes(whole);
    dbCloseAll();

    makeTable(20);
    const std::string before = zytest::readBytes(table());
    {
        ASSERT_TRUE(dbUseArea(true, engine(), table(), "T", false, false));
        zytest::FileSizeLimit full(all.size() / 2);
        zytest::CountedBreaks handler;
        const auto e = raisedError(
            [&] { dbImport(source, Value(), Value(), Value(), Value(), Value(), Value(), "DBFNTX"); });
        ASSERT_TRUE(e);
        EXPECT_EQ(e->genCode, XPP_ERR_WRITE);
        EXPECT_EQ(e->fileName, table());
        // At once, while the table is open: the records of the blocks written before the refusal stay, whole,
        // and nothing follows them.
        const std::string after = zytest::readBytes(table());
        ASSERT_GT(after.size(), before.size());
        EXPECT_EQ(after.substr(0, before.size() - 1), before.substr(0, before.size() - 1));
        const std::string added = after.substr(before.size() - 1);
        EXPECT_EQ(added.back(), '\x1A');
        EXPECT_EQ(all.substr(0, added.size() - 1) + "\x1A", added) << "whole lines of the source, in order";
        EXPECT_EQ(lastRec(), std::uint32_t(20 + std::count(added.begin(), added.end(), '\n')));
        EXPECT_FALSE(raisedError([] { dbCloseAll(); }));
        EXPECT_EQ(handler.errors, 1);
        EXPECT_EQ(zytest::readBytes(table()), after);
    }
    const std::string target = dir.file(engine() == "SDFDBE" ? "OUT.SDF" : "OUT.CSV");
    {
        ASSERT_TRUE(dbUseArea(true, "DBFNTX", source, "S", true, true));
        zytest::FileSizeLimit full(all.size() / 2);
        zytest::CountedBreaks handler;
        const auto e = raisedError(
            [&] { dbExport(target, Value(), Value(), Value(), Value(), Value(), Value(), engine()); });
        ASSERT_TRUE(e);
        EXPECT_EQ(e->genCode, XPP_ERR_WRITE);
        EXPECT_EQ(e->fileName, target);
        EXPECT_FALSE(raisedError([] { dbCloseAll(); }));
        EXPECT_EQ(handler.errors, 1);
    }
    const std::string out = zytest::readBytes(target);
    ASSERT_GT(out.size(), 1u);
    EXPECT_LT(out.size(), all.size());
    EXPECT_EQ(out.back(), '\x1A');
    const std::string lines = out.substr(0, out.size() - 1);
    EXPECT_EQ(all.substr(0, lines.size()), lines);
    EXPECT_TRUE(lines.empty() || (lines.size() >= 2 && lines.substr(lines.size() - 2) == "\r\n"))
        << "the last line is whole";
}

INSTANTIATE_TEST_SUITE_P(Engines, TextFailedWriteTest, ::testing::Values("SDFDBE", "DELDBE"));

}  // namespace
}  // namespace xpp
