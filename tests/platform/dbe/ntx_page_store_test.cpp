/*
 * Drives index files on disk through NtxFile handles and checks what must survive page caching,
 * sharing, page reuse and damage. A handle is opened with two flags, shared first and read-only
 * second. Work on it is bracketed by beginAccess and endAccess, where true asks for write access;
 * other handles are expected to see the changes once that access has ended. Most tests give
 * entries record numbers that follow from their keys, so a walk with recnosOf or recnosBackwards
 * can be compared with a list worked out beforehand. LargeFile supplies the many-page file for the
 * tests of long walks.
 */
#include "platform/dbe/ntx_page_store.h"

#include <gtest/gtest.h>

#include "support/file_bytes.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/dbe/ntx_bytes.h"
#include "platform/dbe/ntx_file.h"
#include "platform/dbe/ntx_key.h"
#include "tests/platform/dbe/order_test_support.h"

namespace xpp {
namespace {

using ordertest::TempDir;

OrderInfo numberOrder() {
    OrderInfo info;
    info.keyText = "CODE";
    info.keyType = 'N';
    info.keyLength = 8;
    return info;
}

// Walks from the first entry to the last inside one read access, so the result is in key order,
// not in order of insertion. An empty file gives an empty vector, because first() is already
// false.
std::vector<std::uint32_t> recnosOf(OrderFile& f) {
    std::vector<std::uint32_t> out;
    f.beginAccess(false);
    auto c = f.cursor();
    for (bool ok = c->first(); ok; ok = c->next()) out.push_back(c->recno());
    f.endAccess();
    return out;
}

TEST(NtxPageStoreTest, ASharedReaderSeesAnotherHandlesChangesAndTheCounterMoves) {
    TempDir dir;
    std::string path = dir.file("shared.ntx");
    // The handle that create returns is dropped at the end of this statement, so only the two
    // handles opened next are at work on the file.
    NtxFile::create(path, numberOrder(), {true, false});
    auto writer = NtxFile::open(path, {true, false});
    auto reader = NtxFile::open(path, {true, false});
    EXPECT_TRUE(recnosOf(*reader).empty());
    std::uint16_t counter = writer->header().changeCounter;
    std::uint64_t seen = reader->version();
    writer->beginAccess(true);
    // Key 5 goes to record 1 and key -5 to record 2. Numeric order puts -5 first, which is why the
    // reader must report {2, 1}.
    writer->insert(NtxKey::number(5, 8, 0), 1);
    writer->insert(NtxKey::number(-5, 8, 0), 2);
    writer->endAccess();
    // The counter moves once for the access, not once for each of the two inserts.
    EXPECT_EQ(writer->header().changeCounter, counter + 1);
    EXPECT_EQ(recnosOf(*reader), (std::vector<std::uint32_t>{2, 1}));
    // The version is read after the walk above, so the reader has had an access of its own in
    // which to notice the change.
    EXPECT_GT(reader->version(), seen);
    // A write access that changes nothing leaves the counter alone.
    writer->beginAccess(true);
    writer->endAccess();
    EXPECT_EQ(writer->header().changeCounter, counter + 1);
}

TEST(NtxPageStoreTest, ASharedReadersCachedPagesGiveWayToAnotherHandlesChanges) {
    TempDir dir;
    std::string path = dir.file("cached.ntx");
    OrderInfo info;
    info.keyText = "NAME";
    info.keyType = 'C';
    info.keyLength = 200;  // four keys per page: many pages
    NtxFile::create(path, info, {true, false});
    auto writer = NtxFile::open(path, {true, false});
    auto reader = NtxFile::open(path, {true, false});
    // Adding 100000 keeps the numbers at six digits, so byte order equals numeric order: key(9)
    // sorts before key(10). The padding brings the text to the declared key length.
    auto key = [](int i) {
        std::string k = std::to_string(100000 + i);
        k.resize(200, ' ');
        return k;
    };
    // Each call is a read access of its own, so the reader gets a new chance to notice the
    // writer's changes. The key found is compared as well as the seek result, and the cursor is
    // read before the access ends.
    auto holds = [&](int i) {
        reader->beginAccess(false);
        auto c = reader->cursor();
        bool found = c->seek(key(i), false) && c->key() == key(i);
        reader->endAccess();
        return found;
    };
    writer->beginAccess(true);
    // Only even numbers go in, 200 of them, with record number i + 1. The odd ones are left free
    // for the second round.
    for (int i = 0; i < 400; i += 2) writer->insert(key(i), std::uint32_t(i + 1));
    writer->endAccess();
    // The reader caches every page, then the writer splits, merges and rewrites them.
    EXPECT_EQ(recnosOf(*reader).size(), 200u);
    for (int i = 0; i < 400; ++i) ASSERT_EQ(holds(i), i % 2 == 0) << i;
    writer->beginAccess(true);
    // Both loops run in one access. The 100 multiples of 4 go and the 200 odd numbers arrive, so
    // the 300 numbers with i % 4 != 0 remain: 1, 2, 3, 5, 6, 7 and so on.
    for (int i = 0; i < 400; i += 4) ASSERT_TRUE(writer->remove(key(i), std::uint32_t(i + 1)));
    for (int i = 1; i < 400; i += 2) writer->insert(key(i), std::uint32_t(i + 1));
    writer->endAccess();
    std::vector<std::uint32_t> expected;
    for (int i = 0; i < 400; ++i) {
        // A stale page would show here either as a removed key still found or as a new key missed.
        ASSERT_EQ(holds(i), i % 4 != 0) << i;
        if (i % 4 != 0) expected.push_back(std::uint32_t(i + 1));
    }
    EXPECT_EQ(recnosOf(*reader), expected);
}

TEST(NtxPageStoreTest, ConcurrentWritersThroughSeparateHandlesNeverLoseOrBreakEntries) {
    TempDir dir;
    std::string path = dir.file("busy.ntx");
    NtxFile::create(path, numberOrder(), {true, false});
    constexpr int kEach = 1500;
    // Each thread opens its own handle and takes a new write access for each round, so the two
    // writers can alternate. The bases 1 and 100001 keep their record numbers apart: 1 to 1500 and
    // 100001 to 101500.
    auto writer = [&](std::uint32_t base) {
        auto f = NtxFile::open(path, {true, false});
        for (int i = 0; i < kEach; ++i) {
            f->beginAccess(true);
            // 7919 shares no factor with 1000, so the first 1000 rounds give distinct keys in
            // scattered order. After that keys repeat: rounds 0 and 1000 both use key 0 and differ
            // only by record number. Both threads use the same keys.
            f->insert(NtxKey::number(double((i * 7919) % 1000), 8, 0), base + i);
            // Takes out the entry of three rounds before: round 3 removes key 0 with record base +
            // 0. Round 0 asks for key -757, which is never inserted, so it removes nothing.
            if (i % 3 == 0) f->remove(NtxKey::number(double(((i - 3) * 7919) % 1000), 8, 0), base + i - 3);
            f->endAccess();
        }
    };
    // Both threads must be joined before the file is opened for checking, as they use path by
    // reference and are still writing until then.
    std::thread a(writer, 1), b(writer, 100001);
    a.join();
    b.join();
    auto f = NtxFile::open(path, {true, true});
    auto all = recnosOf(*f);
    // Each writer removed every third of its own entries except the last few.
    std::size_t removedEach = 0;
    // Counts rounds 3, 6, ... 1497, which is 499. Each writer therefore leaves 1001 entries and
    // the file holds 2002.
    for (int i = 3; i < kEach; i += 3) ++removedEach;
    EXPECT_EQ(all.size(), 2 * (kEach - removedEach));
    f->beginAccess(false);
    // The count is asked for inside an access and must agree with what the walk met.
    EXPECT_EQ(f->keyCount(), all.size());
    f->endAccess();
}

TEST(NtxPageStoreTest, FreedPagesAreReusedBeforeTheFileGrows) {
    TempDir dir;
    std::string path = dir.file("reuse.ntx");
    OrderInfo info = numberOrder();
    info.keyLength = 200;  // four keys per page: many pages
    info.keyType = 'C';
    auto f = NtxFile::create(path, info, {false, false});
    auto key = [](int i) {
        std::string k = std::to_string(100000 + i);
        k.resize(200, ' ');
        return k;
    };
    f->beginAccess(true);
    for (int i = 0; i < 300; ++i) f->insert(key(i), i + 1);
    f->endAccess();
    // The size is taken after the access has ended, when its pages have gone to the file.
    auto grown = std::filesystem::file_size(path);
    f->beginAccess(true);
    for (int i = 0; i < 300; ++i) ASSERT_TRUE(f->remove(key(i), i + 1));
    // With the 300 entries gone their pages must hang on the free list, where 0 means an empty
    // list. The inserts that follow, still in the same access, draw on it.
    EXPECT_NE(f->header().freeList, 0u);
    for (int i = 0; i < 300; ++i) f->insert(key(i), i + 1);
    f->endAccess();
    // Equality also rules out that the file was cut shorter.
    EXPECT_EQ(std::filesystem::file_size(path), grown);
    EXPECT_EQ(recnosOf(*f).size(), 300u);
}

// A file of many pages built bottom-up (leaves in key order, so a walk reads ahead in growing groups) with
// wide keys: four entries a page.
struct LargeFile {
    static constexpr int kEntries = 24000;
    static std::string key(int i) {
        std::string k = std::to_string(1000000 + i);
        k.resize(200, ' ');
        return k;
    }
    explicit LargeFile(const std::string& p) : path(p) {
        OrderInfo info;
        info.keyText = "NAME";
        info.keyType = 'C';
        info.keyLength = 200;
        auto f = NtxFile::create(path, info, {false, false});
        std::vector<std::string> keys;
        std::vector<std::uint32_t> recnos;
        for (int i = 0; i < kEntries; ++i) {
            // Keys take even numbers only, which leaves an odd number free between any two
            // neighbours for later inserts. Records run from 1 to 24000 in key order, so a plain
            // walk must yield exactly that sequence.
            keys.push_back(key(2 * i));
            recnos.push_back(std::uint32_t(i + 1));
        }
        // build takes its entries from this stream as they come, so the vectors are filled in
        // ascending key order beforehand.
        VectorEntryStream s(keys, recnos);
        f->beginAccess(true);
        f->build(s);
        f->endAccess();
    }
    std::string path;
};

std::vector<std::uint32_t> recnosBackwards(OrderFile& f) {
    std::vector<std::uint32_t> out;
    f.beginAccess(false);
    auto c = f.cursor();
    for (bool ok = c->last(); ok; ok = c->prev()) out.push_back(c->recno());
    f.endAccess();
    return out;
}

TEST(NtxPageStoreTest, WalksThroughLargeFilesMeetEveryEntryOnceEitherWay) {
    TempDir dir;
    LargeFile large(dir.file("large.ntx"));
    std::vector<std::uint32_t> expected;
    for (int i = 1; i <= LargeFile::kEntries; ++i) expected.push_back(std::uint32_t(i));
    for (bool shared : {false, true}) {
        SCOPED_TRACE(shared);
        auto f = NtxFile::open(large.path, {shared, true});
        EXPECT_EQ(recnosOf(*f), expected);
        // Again from the pages kept, and backwards from a fresh handle.
        EXPECT_EQ(recnosOf(*f), expected);
        auto g = NtxFile::open(large.path, {shared, true});
        std::vector<std::uint32_t> back = recnosBackwards(*g);
        // Turned round, the backward walk can be held against the same ascending list.
        std::reverse(back.begin(), back.end());
        EXPECT_EQ(back, expected);
    }
}

TEST(NtxPageStoreTest, AWalkAfterChangesInTheSameAccessKeepsThemAndWritesThemOut) {
    TempDir dir;
    LargeFile large(dir.file("changed.ntx"));
    auto f = NtxFile::open(large.path, {false, false});
    // Entries between the built ones, spread over the file: their pages are changed in the cache only, and
    // the walk's reads of the groups around them must leave them so.
    std::vector<std::pair<int, std::uint32_t>> all;  // key number, recno
    for (int i = 0; i < LargeFile::kEntries; ++i) all.push_back({2 * i, std::uint32_t(i + 1)});
    f->beginAccess(true);
    // The step of 1994 keeps i odd and gives 25 inserts, from 1 to 47857. Key 1 falls between
    // records 1 and 2, so the expected walk begins 1, 100001, 2.
    for (int i = 1; i < 2 * LargeFile::kEntries; i += 2 * 997) {
        f->insert(LargeFile::key(i), std::uint32_t(100000 + i));
        all.push_back({i, std::uint32_t(100000 + i)});
    }
    std::sort(all.begin(), all.end());
    std::vector<std::uint32_t> expected;
    for (auto& e : all) expected.push_back(e.second);
    std::vector<std::uint32_t> walked;
    // This cursor runs inside the write access that made the inserts, so it must meet pages that
    // are changed but not yet written out.
    auto c = f->cursor();
    for (bool ok = c->first(); ok; ok = c->next()) walked.push_back(c->recno());
    f->endAccess();
    EXPECT_EQ(walked, expected);
    // A fresh handle has no cached pages of the first one, so this shows that the changes reached
    // the file when the access ended.
    EXPECT_EQ(recnosOf(*NtxFile::open(large.path, {false, true})), expected);
}

TEST(NtxPageStoreTest, ADamagedPageFarIntoAWalkStopsItThereWithTheCorruptionError) {
    TempDir dir;
    LargeFile large(dir.file("damaged.ntx"));
    std::vector<std::uint8_t> b = zytest::readByteVector(large.path);
    // A leaf three quarters into the file: its entries and those after it are never delivered.
    std::size_t page = b.size() / 1024 * 3 / 4;
    while (getLe32(b.data() + page * 1024 + getLe16(b.data() + page * 1024 + 2)) != 0) ++page;
    // The 16-bit value at byte 2 of a page is the offset of its first item. An item starts with a
    // four-byte child pointer, followed by the four-byte record number, hence the + 4.
    const std::uint32_t firstLost = getLe32(b.data() + page * 1024 + getLe16(b.data() + page * 1024 + 2) + 4);
    // The value 3 only selects the second kind of damage and is not written as a key count.
    for (std::uint16_t damage : {std::uint16_t(0x7FFF), std::uint16_t(3)}) {
        SCOPED_TRACE(damage);
        // Each round starts from the undamaged bytes, so the two kinds of damage never add up.
        std::vector<std::uint8_t> bad = b;
        if (damage == 3)
            putLe16(bad.data() + page * 1024 + 2, 1020);  // the first item's offset runs off the page
        else
            putLe16(bad.data() + page * 1024, damage);  // a key count over the maximum
        {
            // The inner block closes the stream, and so flushes it, before the file is opened
            // again.
            std::ofstream out(large.path, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bad.data()), std::streamsize(bad.size()));
        }
        auto f = NtxFile::open(large.path, {false, true});
        std::vector<std::uint32_t> walked;
        int code = ordertest::genCodeOf([&] {
            f->beginAccess(false);
            auto c = f->cursor();
            try {
                for (bool ok = c->first(); ok; ok = c->next()) walked.push_back(c->recno());
            } catch (...) {
                // The access must be ended on the way out as well; the error then goes on to
                // genCodeOf, which yields its code.
                f->endAccess();
                throw;
            }
            f->endAccess();
        });
        EXPECT_EQ(code, 41);
        ASSERT_FALSE(walked.empty());
        // Inner pages hold entries too, so the last one delivered is the inner entry just before
        // the damaged leaf. Records are consecutive, so it is firstLost - 1.
        EXPECT_EQ(walked.back() + 1, firstLost);
        for (std::size_t i = 0; i < walked.size(); ++i) ASSERT_EQ(walked[i], i + 1);
    }
}

TEST(NtxPageStoreTest, ReadOnlyFilesRefuseWriteAccess) {
    TempDir dir;
    std::string path = dir.file("ro.ntx");
    NtxFile::create(path, numberOrder(), {false, false});
    auto f = NtxFile::open(path, {true, true});
    // The refusal comes from beginAccess itself, before any change is tried. No endAccess follows,
    // and the read access of the next line must still work.
    EXPECT_EQ(ordertest::genCodeOf([&] { f->beginAccess(true); }), 77);
    EXPECT_TRUE(recnosOf(*f).empty());
}

}  // namespace
}  // namespace xpp
