// Record and append locks of a shared table beside another program that locks as other xBase runtimes do
// for the table's layout: the Clipper offsets with the NTX driver, the FoxPro offsets with a CDX driver (the
// new variant while the structural CDX is open, the old one without it). Each side sees the other's locks,
// and appends of both sides at the same time all land. Every foreign lock and probe is a child process.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "platform/dbe/order_functions.h"
#include "support/child_locks.h"
#include "support/child_process.h"
#include "support/other_runtime.h"
#include "tests/platform/dbe/dbe_test_support.h"

namespace {

using namespace xpp;
using othertest::Layout;

// The other program holds byte OT_OFFSET of OT_FILE (opened shared) until the test lets go.
ZY_CHILD_SCENARIO(OtherRuntimeHoldsByte) {
    const int fd = othertest::openShared(zytest::envText("OT_FILE"));
    if (fd < 0) return 2;
    othertest::ByteLock lock(fd, std::stoull(zytest::envText("OT_OFFSET")));
    if (!lock.held()) return 3;
    zytest::childHolds();
    return zytest::childMayLetGo() ? 0 : 4;
}

constexpr int kOtherAppends = 500;

std::string name(char who, int n) {
    std::string digits = std::to_string(n);
    return std::string(1, who) + std::string(5 - digits.size(), '0') + digits;
}

// The other program appends records "o00001".. under its append lock, once the test says go.
ZY_CHILD_SCENARIO(OtherRuntimeAppends) {
    const int fd = othertest::openShared(zytest::envText("OT_FILE"));
    if (fd < 0) return 2;
    const Layout layout = othertest::layoutNamed(zytest::envText("OT_LAYOUT"));
    const othertest::TableShape shape = othertest::shapeOf(fd);
    if (!zytest::waitForFile(zytest::envText("OT_GO"))) return 4;
    for (int i = 1; i <= kOtherAppends; ++i) {
        std::string record = " " + name('o', i);
        record.resize(shape.recordLength, ' ');
        if (!othertest::appendRecord(fd, layout, record)) return 3;
    }
    std::ofstream(zytest::envText("OT_DONE")).put('1');
    return 0;
}

struct LayoutCase {
    const char* name;
    const char* createEngine;
    const char* openEngine;
    bool structuralCdx;
    Layout layout;
};

void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.name;
}

// A table px.dbf of 6 records "r00001".. with a memo field, made and opened as a case says.
class LayoutTable : public dbetest::DbeTest {
  protected:
    void make(const LayoutCase& c) {
        layout = c;
        dbeLoad("CDXDBE", true);
        dbeLoad("FOXDBE", true);
        dbeBuild("DBFCDX", "DBFDBE", "CDXDBE");
        table = dir.file("px.dbf");
        dbCreate(table, dbetest::structure({dbetest::row("NAME", "C", 10), dbetest::row("NOTE", "M", 10)}),
                 c.createEngine);
        ASSERT_TRUE(dbUseArea(true, c.openEngine, table, "T", false));
        for (int i = 1; i <= 6; ++i) {
            ASSERT_TRUE(dbAppend());
            fieldPut(1, Value(name('r', i)));
        }
        if (c.structuralCdx) ordCreate("", "NAME", "NAME");
        dbCloseArea();
        ASSERT_EQ(std::filesystem::exists(dir.file("px.cdx")) || std::filesystem::exists(dir.file("px.CDX")),
                  c.structuralCdx);
        const auto bytes = zytest::readByteVector(table);
        shape.headerLength = bytes[8] | std::uint32_t(bytes[9]) << 8;
        shape.recordLength = bytes[10] | std::uint32_t(bytes[11]) << 8;
    }

    std::uint64_t recordLock(std::uint32_t recno, Layout l) const {
        return othertest::recordLockOffset(l, shape, recno);
    }
    std::uint64_t recordLock(std::uint32_t recno) const { return recordLock(recno, layout.layout); }
    std::vector<std::string> holdEnv(std::uint64_t offset) const {
        return {"OT_FILE=" + table, "OT_OFFSET=" + std::to_string(offset)};
    }

    LayoutCase layout{};
    std::string table;
    othertest::TableShape shape;
};

class OtherProgramsLocks : public LayoutTable, public ::testing::WithParamInterface<LayoutCase> {
  protected:
    void SetUp() override {
        LayoutTable::SetUp();
        make(GetParam());
    }
};

TEST_P(OtherProgramsLocks, ItsRecordAndAppendLocksRefuseOurs) {
    const auto before = zytest::readByteVector(table);
    ASSERT_TRUE(dbUseArea(true, layout.openEngine, table, "T", true));
    {
        zytest::ChildHolding other("OtherRuntimeHoldsByte", dir.path().string(), holdEnv(recordLock(5)));
        ASSERT_TRUE(other.held());
        dbGoto(5);
        EXPECT_FALSE(dbRLock(5));
        EXPECT_TRUE(netErr());
        EXPECT_FALSE(fLock());
        EXPECT_TRUE(dbRLock(4));  // its neighbours stay free
        EXPECT_TRUE(dbRLock(6));
        dbUnlock();
        EXPECT_EQ(other.release(), 0);
    }
    ASSERT_TRUE(dbRLock(5));
    dbUnlock();
    {
        zytest::ChildHolding other("OtherRuntimeHoldsByte", dir.path().string(),
                                   holdEnv(othertest::appendLockOffset(layout.layout)));
        ASSERT_TRUE(other.held());
        // Waits for the lock a while, then refuses.
        EXPECT_FALSE(dbAppend());
        EXPECT_TRUE(netErr());
        EXPECT_EQ(lastRec(), 6u);
        EXPECT_EQ(other.release(), 0);
    }
    dbCloseArea();
    EXPECT_EQ(zytest::readByteVector(table), before);
}

TEST_P(OtherProgramsLocks, ItSeesOurRecordAndFileLocks) {
    ASSERT_TRUE(dbUseArea(true, layout.openEngine, table, "T", true));
    ASSERT_TRUE(dbRLock(5));
    EXPECT_TRUE(zytest::byteLockedForChild(table, recordLock(5)));
    EXPECT_FALSE(zytest::byteLockedForChild(table, recordLock(4)));
    EXPECT_FALSE(zytest::byteLockedForChild(table, recordLock(6)));
    dbUnlock();
    EXPECT_FALSE(zytest::byteLockedForChild(table, recordLock(5)));
    // The file lock covers where the other program locks any record.
    ASSERT_TRUE(fLock());
    for (std::uint32_t recno : {1u, 6u, 100000u})
        EXPECT_TRUE(zytest::byteLockedForChild(table, recordLock(recno)));
    EXPECT_FALSE(zytest::byteLockedForChild(table, othertest::appendLockOffset(layout.layout)));
    dbUnlock();
    // A record we append is locked where the other program locks it.
    ASSERT_TRUE(dbAppend());
    EXPECT_TRUE(zytest::byteLockedForChild(table, recordLock(7)));
    dbCloseArea();
    EXPECT_FALSE(zytest::byteLockedForChild(table, recordLock(7)));
}

TEST_P(OtherProgramsLocks, AppendsOfBothProgramsAtOnceAllLand) {
    const std::vector<std::string> childEnv = {
        "OT_FILE=" + table, std::string("OT_LAYOUT=") + othertest::layoutName(layout.layout),
        "OT_GO=" + dir.file("go"), "OT_DONE=" + dir.file("other.done")};
    zytest::Child other = zytest::startChild("OtherRuntimeAppends", dir.path().string(), childEnv);
    ASSERT_TRUE(dbUseArea(true, layout.openEngine, table, "T", true));
    std::ofstream(dir.file("go")).put('1');
    int ours = 0;
    while (ours < 5 || (ours < 5000 && !std::filesystem::exists(dir.file("other.done")))) {
        ASSERT_TRUE(dbAppend()) << "append " << ours + 1;
        fieldPut(1, Value(name('u', ++ours)));
        dbUnlock();
    }
    dbCloseArea();
    ASSERT_EQ(other.wait(), 0);

    const auto bytes = zytest::readByteVector(table);
    const std::size_t records = (bytes.size() - shape.headerLength) / shape.recordLength;
    EXPECT_EQ(records, std::size_t(6 + kOtherAppends + ours));
    const std::uint32_t headerCount = bytes[4] | std::uint32_t(bytes[5]) << 8 |
                                      std::uint32_t(bytes[6]) << 16 | std::uint32_t(bytes[7]) << 24;
    EXPECT_EQ(headerCount, records);
    std::multiset<std::string> names;
    for (std::size_t r = 0; r < records; ++r)
        names.insert(std::string(
            reinterpret_cast<const char*>(bytes.data()) + shape.headerLength + r * shape.recordLength + 1,
            6));
    for (int i = 1; i <= kOtherAppends; ++i) EXPECT_EQ(names.count(name('o', i)), 1u) << name('o', i);
    for (int i = 1; i <= ours; ++i) EXPECT_EQ(names.count(name('u', i)), 1u) << name('u', i);
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(names.count(name('r', i)), 1u) << name('r', i);
}

// A structural CDX made while the table is open shared without one: opens from then on lock at the new
// offsets, opens from before at the old ones. This open locks at both from then on, what it holds included.
class StructuralCdxMadeWhileOpen : public LayoutTable {
  protected:
    void SetUp() override {
        LayoutTable::SetUp();
        make({"DbfcdxFptWithoutStructuralCdx", "FOXDBE", "DBFCDX", false, Layout::FoxOld});
    }
};

TEST_F(StructuralCdxMadeWhileOpen, ThisOpenLocksAtTheOldAndTheNewOffsets) {
    // The second time the table's header says it has a structural CDX (made the first time) whose file is
    // gone: it opens at the old offsets again.
    for (const bool flagLeft : {false, true}) {
        SCOPED_TRACE(flagLeft ? "structural flag left without its file" : "no structural flag");
        if (flagLeft) {
            for (const char* cdx : {"px.CDX", "px.cdx"}) std::filesystem::remove(dir.file(cdx));
            ASSERT_EQ(zytest::readByteVector(table)[28] & 0x01, 0x01);
        }
        ASSERT_TRUE(dbUseArea(true, "DBFCDX", table, "T", true));
        ASSERT_TRUE(dbRLock(5));
        EXPECT_FALSE(zytest::byteLockedForChild(table, recordLock(5, Layout::FoxNew)));
        ordCreate("", "NAME", "NAME");
        ASSERT_TRUE(std::filesystem::exists(dir.file("px.CDX")) ||
                    std::filesystem::exists(dir.file("px.cdx")));
        // The lock held goes on at the old offset and is taken at the new one.
        EXPECT_TRUE(zytest::byteLockedForChild(table, recordLock(5, Layout::FoxOld)));
        EXPECT_TRUE(zytest::byteLockedForChild(table, recordLock(5, Layout::FoxNew)));
        dbUnlock();
        EXPECT_FALSE(zytest::byteLockedForChild(table, recordLock(5, Layout::FoxOld)));
        EXPECT_FALSE(zytest::byteLockedForChild(table, recordLock(5, Layout::FoxNew)));
        // A program that holds a record at either offset keeps this open from it.
        for (Layout other : {Layout::FoxOld, Layout::FoxNew}) {
            SCOPED_TRACE(othertest::layoutName(other));
            zytest::ChildHolding holder("OtherRuntimeHoldsByte", dir.path().string(),
                                        holdEnv(recordLock(3, other)));
            ASSERT_TRUE(holder.held());
            EXPECT_FALSE(dbRLock(3));
            EXPECT_FALSE(fLock());
            EXPECT_EQ(holder.release(), 0);
        }
        // A second open (another thread), which opens with the structural CDX: the two exclude each other.
        ASSERT_TRUE(dbRLock(2));
        bool secondLocked = true, secondLocksOther = false;
        std::thread([&] {
            if (dbUseArea(true, "DBFCDX", table, "SECOND", true)) {
                secondLocked = dbRLock(2);
                secondLocksOther = dbRLock(4);
            }
            dbCloseAll();
        }).join();
        EXPECT_FALSE(secondLocked);
        EXPECT_TRUE(secondLocksOther);
        dbCloseArea();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, OtherProgramsLocks,
    ::testing::Values(LayoutCase{"DbfcdxFptWithoutStructuralCdx", "FOXDBE", "DBFCDX", false, Layout::FoxOld},
                      LayoutCase{"DbfcdxWithStructuralCdx", "FOXDBE", "DBFCDX", true, Layout::FoxNew},
                      LayoutCase{"DbfntxDbt", "DBFNTX", "DBFNTX", false, Layout::Clipper}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
