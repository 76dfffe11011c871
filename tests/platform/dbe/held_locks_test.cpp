// The locks a span holds through HeldLocks: released on every way out, the refused commit and the break
// included, as another process finds; a change the span did not commit is dropped, one it committed kept.
#include "platform/dbe/held_locks.h"

#include "platform/value/text.h"
#include "support/child_locks.h"
#include "support/counted_breaks.h"
#include "support/file_size_limit.h"
#include "tests/platform/dbe/dbe_test_support.h"

namespace {

using namespace xpp;
using dbetest::DbeTest;

// NAME C 10: three records "one", "two", "three"; the area is current, shared, on record 2.
class HeldLocksTest : public DbeTest {
  protected:
    std::string makeTable(const std::string& name, const std::string& alias) {
        const std::string file = dir.file(name);
        dbCreate(file, dbetest::structure({dbetest::row("NAME", "C", 10)}), "DBFNTX");
        EXPECT_TRUE(dbUseArea(true, "DBFNTX", file, alias, true, false));
        for (const char* n : {"one", "two", "three"}) {
            dbAppend();
            fieldPut("NAME", Value(n));
        }
        dbCommit();
        dbUnlock();
        dbGoto(2);
        return file;
    }
    static std::string name() { return rtrim(fieldGet("NAME").str()); }
    static bool lockedForOthers(const std::string& file, std::uint32_t recno) {
        return zytest::byteLockedForChild(file, zytest::OtherProgramLocks{}.record(recno));
    }
};

TEST_F(HeldLocksTest, EveryWayOutOfTheSpanReleasesTheRecordAndKeepsOnlyWhatWasCommitted) {
    const struct Case {
        const char* way;
        std::function<void(HeldLocks&)> end;  // the span's end, with the change made under the lock
        bool broken;                          // the end breaks
        const char* kept;                     // NAME of record 2 afterwards, in the area and in the file
    } cases[] = {
        {"commitUnlock", [](HeldLocks& h) { h.commitUnlock(); }, false, "changed"},
        {"a break before the commit", [](HeldLocks&) { breakWith(Value("stop")); }, true, "two"},
        {"a commit the disk refuses",
         [](HeldLocks& h) {
             zytest::FileSizeLimit full(1);  // below every record
             h.commitUnlock();
         },
         true, "two"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        const std::string file = makeTable("T.DBF", "T");
        const std::string before = zytest::readBytes(file);
        zytest::CountedBreaks handler;
        bool broke = false;
        ASSERT_TRUE(dbRLock());
        ASSERT_TRUE(lockedForOthers(file, 2));
        try {
            HeldLocks held;
            fieldPut("NAME", Value("changed"));
            c.end(held);
        } catch (const BreakException&) {
            broke = true;
        }
        EXPECT_EQ(broke, c.broken);
        EXPECT_FALSE(lockedForOthers(file, 2));
        EXPECT_TRUE(dbRLockList().arr()->empty());
        EXPECT_EQ(name(), c.kept) << "the area shows what the file holds";
        if (c.broken) {
            EXPECT_EQ(zytest::readBytes(file), before);
        }
        dbCloseArea();
        ASSERT_TRUE(dbUseArea(true, "DBFNTX", file, "PEEK", true, true));
        dbGoto(2);
        EXPECT_EQ(name(), c.kept);
        dbCloseAll();
        std::filesystem::remove(file);
    }
}

TEST_F(HeldLocksTest, EveryAreaReleasesTheLocksOfEachAreaOfTheThread) {
    const std::string a = makeTable("A.DBF", "A");
    dbSelectArea(0);
    const std::string b = makeTable("B.DBF", "B");
    ASSERT_TRUE(dbRLock(2));
    dbSelectArea("A");
    ASSERT_TRUE(dbRLock(1) && dbRLock(3));
    try {
        const HeldLocks held = HeldLocks::everyArea();
        breakWith();
    } catch (const BreakException&) {
    }
    for (const auto& [file, recno] : {std::pair{a, 1u}, {a, 3u}, {b, 2u}}) {
        SCOPED_TRACE(file + " " + std::to_string(recno));
        EXPECT_FALSE(lockedForOthers(file, recno));
    }
    EXPECT_EQ(select(), select("A")) << "the current area stays";
}

}  // namespace
