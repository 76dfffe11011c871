// Where a table's locks lie for each engine and layout: record 5, the append lock and the file lock, and
// what a structural CDX created while the table is open adds.
#include "platform/dbe/lock_scheme.h"

#include <gtest/gtest.h>

namespace {

using namespace xpp;

// Sets only what these tests vary or compute with; the two lengths are needed because the offsets
// based at 0x40000000 depend on where a record lies in the file.
DbfHeader header(std::uint8_t version, std::uint8_t flags) {
    DbfHeader h;
    h.version = version;
    h.tableFlags = flags;
    h.headerLength = 194;
    h.layout.recordLength = 33;
    return h;
}

// Four records stand ahead of record 5, so it begins 194 + 132 = 326 bytes into the file.
constexpr std::uint64_t kOldRecord5 = 0x40000000ull + 194 + 4 * 33;  // 0x40000146

// In these cases the structuralCdx argument decides for a Clipper table with CDX orders, whatever
// its flag says, while a Fox table goes by its version and flag. Three numberings result:
// 1000000000 plus the record number, 0x40000000 plus the record's place in the file, and
// 0x7FFFFFFE minus the record number (0x7FFFFFF9 for record 5).
TEST(LockSchemeTest, OffsetsFollowTheEngineAndTheLayoutOfTheOpen) {
    const struct {
        const char* name;
        DbfDialect dialect;
        std::uint8_t version, flags;
        bool cdxOrders, structuralCdx;
        std::uint64_t record5, append, fileFirst, fileLength;
    } cases[] = {
        {"DBFNTX", DbfDialect::Clipper, 0x83, 0, false, false, 1000000005ull, 1000000000ull, 1000000001ull,
         1000000000ull},
        {"DBFCDX without structural CDX", DbfDialect::Clipper, 0xF5, 0, true, false, kOldRecord5,
         0x40000000ull, 0x40000001ull, 0x3FFFFFFDull},
        {"DBFCDX, flag set but no CDX opened", DbfDialect::Clipper, 0xF5, 1, true, false, kOldRecord5,
         0x40000000ull, 0x40000001ull, 0x3FFFFFFDull},
        {"DBFCDX with structural CDX", DbfDialect::Clipper, 0xF5, 1, true, true, 0x7FFFFFF9ull, 0x7FFFFFFEull,
         0x77FFFFFFull, 0x07FFFFFFull},
        {"FOXCDX, VFP table without CDX", DbfDialect::Fox, 0x30, 0, true, false, 0x7FFFFFF9ull, 0x7FFFFFFEull,
         0x77FFFFFFull, 0x07FFFFFFull},
        {"FOXDBE alone, structural flag", DbfDialect::Fox, 0xF5, 1, false, false, 0x7FFFFFF9ull,
         0x7FFFFFFEull, 0x77FFFFFFull, 0x07FFFFFFull},
        {"FOXDBE alone, no flag", DbfDialect::Fox, 0xF5, 0, false, false, kOldRecord5, 0x40000000ull,
         0x40000001ull, 0x3FFFFFFDull},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LockScheme s =
            LockScheme::forTable(c.dialect, header(c.version, c.flags), c.cdxOrders, c.structuralCdx);
        // A scheme fresh from forTable has one range per lock; a second one comes only with
        // gainStructuralCdx.
        for (const LockRanges& r : {s.record(5), s.header(), s.file()}) EXPECT_EQ(r.count, 1);
        EXPECT_EQ(s.record(5).range[0].offset, c.record5);
        EXPECT_EQ(s.record(5).range[0].length, 1u);
        EXPECT_EQ(s.header().range[0].offset, c.append);
        // In each case the file range takes in the byte of record 5 but leaves out the append
        // byte: 0x77FFFFFF + 0x07FFFFFF ends at 0x7FFFFFFE, just short of it.
        EXPECT_EQ(s.file().range[0].offset, c.fileFirst);
        EXPECT_EQ(s.file().range[0].length, c.fileLength);
    }
}

// Locking both ranges conflicts with opens that use the old offsets as well as with those that use
// the new ones.
TEST(LockSchemeTest, AStructuralCdxMadeForATableOpenWithoutOneAddsTheNewOffsets) {
    LockScheme old = LockScheme::forTable(DbfDialect::Clipper, header(0xF5, 0), true, false);
    EXPECT_TRUE(old.gainStructuralCdx());
    EXPECT_FALSE(old.gainStructuralCdx());  // once
    // Taken after the second call, so the counts of 2 also show that the refused call added no
    // third range.
    const LockRanges rec = old.record(5), append = old.header(), file = old.file();
    ASSERT_EQ(rec.count, 2);
    EXPECT_EQ(rec.range[0].offset, kOldRecord5);  // where it locked so far first
    EXPECT_EQ(rec.range[1].offset, 0x7FFFFFF9ull);
    ASSERT_EQ(append.count, 2);
    EXPECT_EQ(append.range[0].offset, 0x40000000ull);
    EXPECT_EQ(append.range[1].offset, 0x7FFFFFFEull);
    ASSERT_EQ(file.count, 2);
    EXPECT_EQ(file.range[1].offset, 0x77FFFFFFull);
    // Opens that lock at the new offsets or the Clipper ones already: nothing changes.
    for (LockScheme s : {LockScheme::forTable(DbfDialect::Clipper, header(0xF5, 1), true, true),
                         LockScheme::forTable(DbfDialect::Clipper, header(0x83, 0), false, false),
                         LockScheme::forTable(DbfDialect::Fox, header(0xF5, 0), false, false)}) {
        // The last scheme locks at the 0x40000000 offsets too, yet as a Fox table without CDX
        // orders it keeps its single range.
        EXPECT_FALSE(s.gainStructuralCdx());
        EXPECT_EQ(s.record(5).count, 1);
    }
}

}  // namespace
