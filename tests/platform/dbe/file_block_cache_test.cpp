// The block cache answers exactly the file's bytes: across block boundaries, at the end of the file, under
// eviction, and after writes reported through patch().
#include "platform/dbe/file_block_cache.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/temp_dir.h"

using namespace xpp;

namespace {

constexpr std::size_t kBlock = FileBlockCache::kBlockBytes;

class FileBlockCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        int err = 0;
        file = OsFile::create(dir.file("data.bin"), err);
        ASSERT_TRUE(file.isOpen()) << err;
        // Not a multiple of the block size: the last block is short.
        content.resize(5 * kBlock + 777);
        for (std::size_t i = 0; i < content.size(); ++i) content[i] = char((i * 131 + i / 7) & 0xFF);
        file.writeAt(0, content.data(), content.size());
    }
    // Writes through the file and reports the write to `cache`, as an owner does.
    void write(FileBlockCache& cache, std::uint64_t offset, const std::string& bytes) {
        file.writeAt(offset, bytes.data(), bytes.size());
        cache.patch(offset, bytes.data(), bytes.size());
        if (content.size() < offset + bytes.size()) content.resize(offset + bytes.size(), 0);
        content.replace(offset, bytes.size(), bytes);
    }
    // Every probe reads what the file holds.
    void expectReadsMatch(FileBlockCache& cache,
                          const std::vector<std::pair<std::uint64_t, std::size_t>>& probes) {
        for (auto [offset, n] : probes) {
            std::string got(n, '\0');
            ASSERT_TRUE(cache.read(file, offset, got.data(), n)) << offset << "+" << n;
            EXPECT_EQ(got, content.substr(offset, n)) << offset << "+" << n;
        }
    }

    zytest::TempDir dir;
    OsFile file;
    std::string content;
};

}  // namespace

TEST_F(FileBlockCacheTest, ReadsMatchTheFileUnderEvictionAndStopAtItsEnd) {
    // Bounds of one block (every read evicts) and of more blocks than the file has.
    for (std::size_t bound : {kBlock, 16 * kBlock}) {
        SCOPED_TRACE(bound);
        FileBlockCache cache(bound);
        std::vector<std::pair<std::uint64_t, std::size_t>> probes = {
            {0, 32},  {kBlock - 10, 52},         {3 * kBlock + 5, 100}, {kBlock - 1, kBlock + 2},
            {17, 52}, {content.size() - 52, 52}, {2 * kBlock, kBlock},  {4 * kBlock - 3, 3}};
        for (int round = 0; round < 3; ++round) expectReadsMatch(cache, probes);
        EXPECT_LE(cache.heldBytes(), std::max(bound, kBlock));
        char buf[64];
        EXPECT_FALSE(cache.read(file, content.size() - 10, buf, 20));
        EXPECT_FALSE(cache.read(file, content.size() + 5 * kBlock, buf, 8));
    }
}

TEST_F(FileBlockCacheTest, WritesReportedThroughPatchAreReadBack) {
    struct Case {
        const char* what;
        std::uint64_t offset;
        std::size_t n;
    };
    const std::uint64_t end = 5 * kBlock + 777;
    const Case cases[] = {
        {"inside a held block", kBlock + 100, 40},
        {"across a block boundary", 2 * kBlock - 20, 60},
        {"over the whole of a block and beyond", 3 * kBlock - 1, kBlock + 2},
        {"extending the short last block", end - 5, 300},
        {"beyond the last block read, leaving a gap", end + 5000, 64},
        {"into a block never read", 7 * kBlock + 3, 30},
    };
    FileBlockCache cache;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Hold every block the file has so far, then change the file.
        std::vector<std::pair<std::uint64_t, std::size_t>> all;
        for (std::uint64_t at = 0; at + 1 < content.size(); at += kBlock)
            all.push_back({at, std::min<std::size_t>(kBlock, content.size() - at)});
        expectReadsMatch(cache, all);
        write(cache, c.offset, std::string(c.n, char('A' + (c.offset % 26))));
        expectReadsMatch(cache, {{c.offset > 8 ? c.offset - 8 : 0, c.n + 8}});
        all.clear();
        for (std::uint64_t at = 0; at + 1 < content.size(); at += kBlock)
            all.push_back({at, std::min<std::size_t>(kBlock, content.size() - at)});
        expectReadsMatch(cache, all);
    }
}

TEST_F(FileBlockCacheTest, DropForgetsBlocksSoChangesBehindItsBackAreSeen) {
    FileBlockCache cache;
    expectReadsMatch(cache, {{0, 64}, {4 * kBlock, 64}});
    EXPECT_GT(cache.heldBytes(), 0u);
    // A rewrite the cache is not told about (as after a pack or a truncation).
    file.truncate(kBlock + 10);
    content.resize(kBlock + 10);
    const std::string fresh(64, 'z');
    file.writeAt(0, fresh.data(), fresh.size());
    content.replace(0, fresh.size(), fresh);
    cache.drop();
    EXPECT_EQ(cache.heldBytes(), 0u);
    expectReadsMatch(cache, {{0, 64}, {kBlock - 5, 15}});
    char buf[8];
    EXPECT_FALSE(cache.read(file, 4 * kBlock, buf, sizeof buf));
}

TEST_F(FileBlockCacheTest, CachesTogetherStayWithinTheProgramBound) {
    struct Bound {
        explicit Bound(std::size_t bytes) { FileBlockCache::setProgramMaxBytesForTesting(bytes); }
        ~Bound() { FileBlockCache::setProgramMaxBytesForTesting(FileBlockCache::kProgramMaxBytes); }
    } bound(4 << 20);  // two chunks of blocks for all caches together
    content.assign(3 << 20, '\0');
    for (std::size_t i = 0; i < content.size(); ++i) content[i] = char((i * 7 + i / 4099) & 0xFF);
    file.writeAt(0, content.data(), content.size());
    std::vector<std::pair<std::uint64_t, std::size_t>> everyBlock;
    for (std::uint64_t at = 0; at < content.size(); at += kBlock) everyBlock.push_back({at + 3, 100});

    FileBlockCache a, b;
    expectReadsMatch(a, everyBlock);
    EXPECT_EQ(a.heldBytes(), content.size());  // within both bounds
    expectReadsMatch(b, everyBlock);           // a first chunk is always had, then blocks are evicted
    EXPECT_EQ(b.heldBytes(), std::size_t(2 << 20));
    a.drop();
    expectReadsMatch(b, everyBlock);
    EXPECT_EQ(b.heldBytes(), content.size());
}
