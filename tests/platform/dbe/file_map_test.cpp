// The read-only map answers exactly the file's bytes, sees writes made through the file at once, and takes
// in growth within its reserved room; an exclusive table's jumps read through it as plain reads would.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "dbe_test_support.h"
#include "platform/dbe/dbf_table.h"
#include "platform/dbe/file_map.h"
#include "platform/dbe/os_file.h"
#include "platform/dbe/work_areas.h"
#include "support/child_process.h"

using namespace xpp;
using namespace dbetest;

namespace {

std::string pattern(std::size_t n, unsigned seed) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) s[i] = char((i * 131 + seed) % 251);
    return s;
}

class FileMapTest : public ::testing::Test {
  protected:
    OsFile create(const std::string& content) {
        int err = 0;
        OsFile f = OsFile::create(dir.file("f.bin"), err);
        EXPECT_TRUE(f.isOpen()) << err;
        f.writeAt(0, content.data(), content.size());
        return f;
    }
    TempDir dir;
};

}  // namespace

TEST_F(FileMapTest, AnswersTheFileBytesAndNothingBeyondWhatItHolds) {
    const std::string content = pattern(100000, 7);
    OsFile f = create(content);
    FileMap m;
    EXPECT_EQ(m.at(0, 1), nullptr);  // nothing mapped yet
    ASSERT_TRUE(m.map(f.fd(), content.size()));
    for (std::size_t off : {std::size_t(0), std::size_t(4095), std::size_t(65530), content.size() - 10}) {
        const char* p = m.at(off, 10);
        ASSERT_NE(p, nullptr) << off;
        EXPECT_EQ(std::string(p, 10), content.substr(off, 10)) << off;
    }
    EXPECT_EQ(m.at(content.size() - 9, 10), nullptr);  // one byte past the end
    EXPECT_EQ(m.at(content.size(), 1), nullptr);
    m.unmap();
    EXPECT_EQ(m.at(0, 1), nullptr);
}

TEST_F(FileMapTest, WritesThroughTheFileAreSeenAndGrowthWithinTheRoomBecomesReadable) {
    const std::string content = pattern(5000, 3);
    OsFile f = create(content);
    FileMap m;
    ASSERT_TRUE(m.map(f.fd(), content.size()));
    f.writeAt(100, "changed", 7);
    EXPECT_EQ(std::string(m.at(100, 7), 7), "changed");
    const std::string more = pattern(3 * 1024 * 1024, 9);  // well within the room reserved for growth
    f.writeAt(content.size(), more.data(), more.size());
    EXPECT_EQ(m.at(content.size(), 1), nullptr);  // not known to be there until said
    ASSERT_TRUE(m.grow(content.size() + more.size()));
    EXPECT_EQ(std::memcmp(m.at(content.size(), more.size()), more.data(), more.size()), 0);
    EXPECT_FALSE(m.grow(std::uint64_t(1) << 40));  // beyond the room: the owner maps again
    EXPECT_NE(m.at(0, 1), nullptr);                // and the map stays as it was
}

namespace {

// An exclusive table's jumps read through the map; a shared table's (and a second look) by plain reads.
class TableReads : public DbeTest {
  protected:
    static constexpr std::uint32_t kLen = 1 + 12 + 8;  // delete flag, ID, N
    static std::string recordOf(std::uint32_t i, unsigned v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, " %-12s%8u", ("id" + std::to_string(i)).c_str(), v);
        return std::string(buf, kLen);
    }
    void makeTable(const std::string& file, std::uint32_t records) {
        dbCreate(file, structure({row("ID", "C", 12), row("N", "N", 8)}), "DBFDBE");
        ASSERT_TRUE(dbUseArea(true, "DBFDBE", file, "MAKE", false));
        std::string block;
        for (std::uint32_t i = 1; i <= records; ++i) block += recordOf(i, 0);
        ASSERT_EQ(data().appendRecords(block.data(), records), records);
        dbCloseArea();
    }
    static DataComponent& data() { return WorkAreas::forThisThread().current()->data(); }
    // Reads `recno` as a jump: right after a record that is not its neighbour (REQUIRES: 5 records or more).
    static std::string jump(std::uint32_t recno) {
        std::string rec(kLen, '\0');
        data().readRecord(recno <= 2 ? data().recordCount() : 1, rec.data());
        data().readRecord(recno, rec.data());
        return rec;
    }
    static std::size_t headerLength(const std::vector<unsigned char>& bytes) {
        return bytes.size() < 10 ? 0 : std::size_t(bytes[8] | (bytes[9] << 8));
    }
    // The record's bytes as the file holds them, read with a plain read.
    static std::string onDisk(const std::string& file, std::uint32_t recno) {
        std::vector<unsigned char> bytes = readByteVector(file);
        const std::size_t at = headerLength(bytes) + std::size_t(recno - 1) * kLen;
        if (at + kLen > bytes.size()) return {};
        return std::string(reinterpret_cast<const char*>(bytes.data()) + at, kLen);
    }
};

}  // namespace

TEST_F(TableReads, JumpsInAnExclusiveTableEqualPlainReadsAfterWritesAndGrowthBeyondTheMap) {
    const std::string file = dir.file("t.dbf");
    makeTable(file, 500);
    ASSERT_TRUE(dbUseArea(true, "DBFDBE", file, "T", false));
    for (std::uint32_t r : {500u, 1u, 250u, 17u}) EXPECT_EQ(jump(r), onDisk(file, r)) << r;
    // A write is seen by the next jump (the map shows the file's pages).
    const std::string changed = recordOf(250, 77);
    data().writeRecord(250, changed.data());
    EXPECT_EQ(jump(250), changed);
    EXPECT_EQ(onDisk(file, 250), changed);
    // Growth far beyond the room the first map reserved (more than 8 MB): mapped again, read exactly.
    const std::uint32_t more = 600000;
    std::string block;
    block.reserve(std::size_t(more) * kLen);
    for (std::uint32_t i = 501; i <= 500 + more; ++i) block += recordOf(i, i % 97);
    ASSERT_EQ(data().appendRecords(block.data(), more), more);
    for (std::uint32_t r : {500u + more, 501u, 300001u, 250u, 2u}) {
        EXPECT_EQ(jump(r), onDisk(file, r)) << r;
        EXPECT_EQ(jump(r), r == 250 ? changed : recordOf(r, r > 500 ? r % 97 : 0)) << r;
    }
    dbCloseArea();
}

TEST_F(TableReads, ASharedTableSeesAnotherProcesssAppendsAfterRefresh) {
    const std::string file = dir.file("t.dbf");
    makeTable(file, 100);
    ASSERT_TRUE(dbUseArea(true, "DBFDBE", file, "T", true));
    EXPECT_EQ(jump(100), recordOf(100, 0));
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        bool ok = false;
        try {
            ok = dbUseArea(true, "DBFDBE", file, "C", true);
            for (std::uint32_t i = 101; ok && i <= 400; ++i)
                ok = data().appendRecord(recordOf(i, 5).data()) == i;
            dbCloseArea();
        } catch (...) {
            ok = false;
        }
        ::_exit(ok ? 0 : 1);
    }
    const int exitCode = zytest::Child{child}.wait();
    ASSERT_EQ(exitCode, 0);
    EXPECT_TRUE(data().refresh());
    EXPECT_EQ(data().recordCount(), 400u);
    for (std::uint32_t r : {400u, 101u, 250u, 100u})
        EXPECT_EQ(jump(r), r > 100 ? recordOf(r, 5) : recordOf(r, 0));
    dbCloseArea();
}

TEST_F(TableReads, TruncationByAnotherProcessGivesAnErrorOrFewerRecordsNeverACrash) {
    const std::string file = dir.file("t.dbf");
    makeTable(file, 3000);
    ASSERT_TRUE(dbUseArea(true, "DBFDBE", file, "T", true));
    for (std::uint32_t r : {3000u, 1u, 2999u, 1500u}) EXPECT_EQ(jump(r), recordOf(r, 0));
    // Another program shortens the file to ten records, ignoring the locks (a zap needs exclusive use).
    const std::size_t tenRecords = headerLength(readByteVector(file)) + 10 * kLen;
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) ::_exit(::truncate(file.c_str(), off_t(tenRecords)) == 0 ? 0 : 1);
    const int exitCode = zytest::Child{child}.wait();
    ASSERT_EQ(exitCode, 0);
    // Before a refresh the missing record is a read error; after it the table has the records the file holds.
    std::string rec(kLen, '\0');
    EXPECT_EQ(raisedError([&] { data().readRecord(2900, rec.data()); })->genCode, XPP_ERR_READ);
    EXPECT_TRUE(data().refresh());
    EXPECT_EQ(data().recordCount(), 10u);
    EXPECT_EQ(jump(10), recordOf(10, 0));
    dbCloseArea();
}
