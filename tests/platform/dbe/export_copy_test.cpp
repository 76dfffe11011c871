// Conditions the scans see through, and the export's copy by field positions, appending and failure lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "platform/dbe/db_eval.h"
#include "platform/dbe/import_export.h"
#include "platform/dbe/scan_condition.h"
#include "platform/sys/error.h"
#include "platform/sys/settings.h"
#include "platform/value/counting_block.h"
#include "support/counted_breaks.h"
#include "support/file_size_limit.h"
#include "tests/platform/dbe/db_eval_test_support.h"

using namespace xpp;
using namespace dbetest;

namespace {

class ExportCopyTest : public DbeTest {
  protected:
    void SetUp() override {
        DbeTest::SetUp();
        dbeLoad("SDFDBE");
        dbeLoad("DELDBE");
    }
    void TearDown() override {
        set(SET_DELETED, Value(false));
        DbeTest::TearDown();
    }
};

// A block that counts its calls and answers .T.: as a counting block around ".T." (seen through), or in a
// plain block the scans cannot see into.
Value countingTrue(long& count, bool opaque) {
    const Value inner = expr(".T.");
    if (!opaque) return countingBlock(inner.block(), [&count] { ++count; });
    return makeBlock([&count, inner](std::span<const Value>) -> Value {
        ++count;
        return inner.eval();
    });
}

TEST(ConditionShape, OnlyTheConstantTrueIsSeenThrough) {
    long count = 0;
    struct Case {
        const char* what;
        Value block;
        bool alwaysTrue;
        long counts;  // what count() adds
    };
    const Case cases[] = {
        {"NIL", Value(), false, 0},
        {".T.", expr(".T."), true, 0},
        {"a literal block of .T.", evalMacro("{|| .T. }"), true, 0},
        {".F.", expr(".F."), false, 0},
        {"1 = 1", expr("1 = 1"), false, 0},
        {".T. .AND. .T.", expr(".T. .AND. .T."), false, 0},
        {"a block of the program", makeBlock([](std::span<const Value>) { return Value(true); }), false, 0},
        {"counting around .T.", countingBlock(expr(".T.").block(), [&count] { ++count; }), true, 1},
        {"counting around .F.", countingBlock(expr(".F.").block(), [&count] { ++count; }), false, 0},
        {"a number", Value(1), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        count = 0;
        const ConditionShape shape(c.block);
        EXPECT_EQ(shape.alwaysTrue(), c.alwaysTrue);
        shape.count();
        EXPECT_EQ(count, c.counts);
    }
}

struct ScopeCase {
    const char* what;
    std::uint32_t start;
    bool withWhile;
    Value next, rest;
    bool hideDeleted;
};

// DBEVAL, the export and the import count every visit through a counting ".T." as often as through a block
// they must evaluate, write the same files and leave the pointer on the same record.
TEST_F(ExportCopyTest, CountingTrueConditionsCountEveryVisitAsEvaluatedOnesDo) {
    numberedTable(dir.file("src.dbf"), "SRC", 40, {2, 7, 40});
    // The import's source: a copy of the table, deleted marks and all.
    ASSERT_EQ(dbExport(dir.file("copy.dbf"), Value(), Value(), Value(), Value(), Value(), Value(), "DBFDBE"),
              40u);
    const ScopeCase cases[] = {
        {"from the top", 5, false, {}, {}, false},
        {"deleted records hidden", 1, false, {}, {}, true},
        {"a WHILE from record 5", 5, true, {}, {}, false},
        {"a WHILE from a hidden record", 7, true, {}, {}, true},
        {"next 4 from record 1", 1, true, Value(4), {}, true},
        {"next 0", 3, true, Value(0), {}, false},
        {"rest from record 38", 38, false, {}, Value(true), false},
        {"rest from the end", 41, false, {}, Value(true), false},
    };
    int n = 0;
    for (const ScopeCase& c : cases) {
        SCOPED_TRACE(c.what);
        set(SET_DELETED, Value(c.hideDeleted));
        // Each operation over the scope, with the blocks given; answers the file it wrote ("" : none).
        using Operation = std::function<std::string(const Value&, const Value&)>;
        const Operation operations[] = {
            [&](const Value& f, const Value& w) {
                dbEval(Value(), f, w, c.next, Value(), c.rest);
                return std::string();
            },
            [&](const Value& f, const Value& w) {
                const std::string out = dir.file("out" + std::to_string(++n) + ".dbf");
                dbExport(out, Value(), f, w, c.next, Value(), c.rest, "DBFDBE");
                return out;
            },
        };
        for (int op = 0; op < 3; ++op) {
            SCOPED_TRACE(op);
            long counts[2][2] = {};  // [opaque][for, while]
            std::uint32_t stops[2] = {};
            std::string files[2];
            for (int opaque = 0; opaque < 2; ++opaque) {
                long* k = counts[opaque];
                const Value f = countingTrue(k[0], opaque);
                const Value w = c.withWhile ? countingTrue(k[1], opaque) : Value();
                dbSelectArea("SRC");
                dbGoto(c.start);
                if (op == 2) {
                    // The import reads the table's file from another area, which stands on its first record.
                    const std::string into = dir.file("in" + std::to_string(++n) + ".dbf");
                    dbCreate(into, dbStruct(), "DBFDBE");
                    ASSERT_TRUE(dbUseArea(true, "DBFDBE", into, "IN", false));
                    dbImport(dir.file("copy.dbf"), Value(), f, w, c.next, Value(), c.rest, "DBFDBE");
                    dbCloseArea();
                    files[opaque] = into;
                } else {
                    files[opaque] = operations[op](f, w);
                    stops[opaque] = recNo();
                }
            }
            EXPECT_EQ(counts[0][0], counts[1][0]);
            EXPECT_EQ(counts[0][1], counts[1][1]);
            EXPECT_EQ(stops[0], stops[1]);
            if (files[0].empty()) continue;
            const auto a = readByteVector(files[0]), b = readByteVector(files[1]);
            ASSERT_EQ(a.size(), b.size());
            EXPECT_TRUE(
                std::equal(a.begin() + 4, a.end(), b.begin() + 4));  // past the date of the last change
        }
    }
}

TEST_F(ExportCopyTest, FieldsByPositionInTheirOrderAndAppendingToAnExistingFile) {
    numberedTable(dir.file("src.dbf"), "SRC", 6, {3});
    ExportOptions o;
    o.positions = {4, 1};
    o.alias = "MINE";
    const std::string out = dir.file("o.dbf");
    EXPECT_EQ(dbExport(out, Value(), Value(), Value(), Value(), Value(), Value(), "DBFDBE", o), 6u);
    o.append = true;
    EXPECT_EQ(dbExport(out, Value(), expr("ID > 4"), Value(), Value(), Value(), Value(), "DBFDBE", o), 2u);
    EXPECT_EQ(alias(), "SRC");
    ASSERT_TRUE(dbUseArea(true, "DBFDBE", out, "O", false));
    ASSERT_EQ(fCount(), 2);
    EXPECT_EQ(fieldName(1), "AMT");
    EXPECT_EQ(fieldName(2), "ID");
    std::vector<double> ids;
    std::vector<bool> marks;
    for (dbGoTop(); !eof(); dbSkip(1)) {
        ids.push_back(fieldGet(2).num());
        marks.push_back(deleted());
        EXPECT_EQ(fieldGet(1).num(), fieldGet(2).num() * 1.5);
    }
    EXPECT_EQ(ids, (std::vector<double>{1, 2, 3, 4, 5, 6, 5, 6}));
    EXPECT_EQ(marks, (std::vector<bool>{false, false, true, false, false, false, false, false}));
    dbCloseArea();

    // Appending creates a file that is not there; a position that is no field is refused before that.
    dbSelectArea("SRC");
    EXPECT_EQ(
        dbExport(dir.file("new.csv"), Value(), Value(), Value(), Value(), Value(), Value(), "DELDBE", o), 6u);
    EXPECT_EQ(readByteVector(dir.file("new.csv")).size(), std::string("1.50,1\r\n").size() * 6 + 1);
    for (int bad : {0, 5}) {
        o.positions = {1, bad};
        ErrorRef e =
            raisedError([&] { dbExport(dir.file("none.dbf"), Value(), {}, {}, {}, {}, {}, "DBFDBE", o); });
        ASSERT_TRUE(e);
        EXPECT_EQ(e->genCode, XPP_ERR_NOFIELD);
        EXPECT_FALSE(std::filesystem::exists(dir.file("none.dbf")));
    }
}

// A target whose ID holds one digit: records 10 to 12 cannot be written. Listed, they reach no handler.
TEST_F(ExportCopyTest, RecordsWhoseCopyFailsAreListedAndStopTheCopyOnlyWhenAsked) {
    numberedTable(dir.file("src.dbf"), "SRC", 12);
    for (bool stop : {true, false}) {
        SCOPED_TRACE(stop);
        const std::string out = dir.file(stop ? "n1.dbf" : "n2.dbf");
        dbCreate(out, structure({row("ID", "N", 1), row("NAME", "C", 10)}), "DBFDBE");
        std::vector<std::uint32_t> failed;
        ExportOptions o;
        o.positions = {1, 2};
        o.append = true;
        o.failed = &failed;
        o.stopOnError = stop;
        std::uint32_t written = 0;
        {
            zytest::CountedBreaks handler;
            dbGoTop();
            written = dbExport(out, Value(), Value(), Value(), Value(), Value(), Value(), "DBFDBE", o);
            EXPECT_EQ(handler.errors, 0);
        }
        const std::vector<std::uint32_t> expected =
            stop ? std::vector<std::uint32_t>{10} : std::vector<std::uint32_t>{10, 11, 12};
        EXPECT_EQ(failed, expected);
        EXPECT_EQ(written, 9u);
        EXPECT_EQ(recNo(), stop ? 10u : 13u);
        ASSERT_TRUE(dbUseArea(true, "DBFDBE", out, "N", false));
        EXPECT_EQ(lastRec(), stop ? 10u : 12u);  // a failing record's own append stays
        dbGoto(9);
        EXPECT_EQ(fieldGet(1).num(), 9);
        dbCloseArea();
        dbSelectArea("SRC");
    }
    // Without a list the error reaches the handler and breaks the export off.
    ErrorRef e = raisedError([&] {
        ExportOptions o;
        o.positions = {1};
        o.append = true;
        dbExport(dir.file("n1.dbf"), Value(), Value(), Value(), Value(), Value(), Value(), "DBFDBE", o);
    });
    ASSERT_TRUE(e);
}

using zytest::FileSizeLimit;

// Records moved in blocks, their failures listed: a block that the disk refuses is no record's failure. The
// refusal reaches the handler as itself, once, and ends the copy; nothing is listed, and the target holds
// the records written before it.
TEST_F(ExportCopyTest, ABlockThatCannotBeWrittenIsARefusedWriteNotAFailedRecord) {
    numberedTable(dir.file("src.dbf"), "SRC", 9000);
    const std::string out = dir.file("big.dbf");
    std::vector<std::uint32_t> failed;
    ExportOptions o;
    o.failed = &failed;
    ErrorRef raised;
    {
        FileSizeLimit limit(100000);
        zytest::CountedBreaks handler;
        long count = 0;
        raised = raisedError([&] {
            dbExport(out, Value(), countingTrue(count, false), Value(), Value(), Value(), Value(), "DBFDBE",
                     o);
        });
        EXPECT_EQ(handler.errors, 1);
    }
    ASSERT_TRUE(raised);
    EXPECT_EQ(raised->genCode, XPP_ERR_WRITE);
    EXPECT_EQ(raised->fileName, out);
    EXPECT_TRUE(failed.empty());
    EXPECT_EQ(alias(), "SRC");
    ASSERT_TRUE(dbUseArea(true, "DBFDBE", out, "BIG", false));
    EXPECT_LT(lastRec(), 9000u);
}

}  // namespace
