#include "platform/dbe/ntx_page_cache.h"

#include <gtest/gtest.h>

#include <cstring>

namespace xpp {
namespace {

TEST(NtxPageCacheTest, PagesKeepTheirPlaceAndDroppingSparesDirtyOnes) {
    NtxPageCache cache;
    // Pages in the same chunk, in another chunk, and far away.
    const std::size_t clean = 3, dirty = 4, far = 5 * NtxPageCache::kChunkPages + 7;
    for (std::size_t p : {clean, dirty, far}) {
        std::memset(cache.bytes(p), int(p % 251), NtxPageCache::kPageSize);
        cache.setState(p, NtxPageCache::kClean);
    }
    cache.setState(dirty, NtxPageCache::kDirty);
    EXPECT_EQ(cache.count(), 3u);
    std::uint8_t* dirtyAt = cache.bytes(dirty);
    EXPECT_EQ(cache.bytes(clean) + (dirty - clean) * NtxPageCache::kPageSize, dirtyAt);

    cache.dropClean();
    EXPECT_EQ(cache.count(), 1u);
    EXPECT_EQ(cache.state(clean), NtxPageCache::kAbsent);
    EXPECT_EQ(cache.state(far), NtxPageCache::kAbsent);
    EXPECT_EQ(cache.state(dirty), NtxPageCache::kDirty);
    EXPECT_EQ(cache.bytes(dirty), dirtyAt);
    EXPECT_EQ(dirtyAt[0], dirty % 251);
    EXPECT_EQ(dirtyAt[NtxPageCache::kPageSize - 1], dirty % 251);
    // A page of a released chunk comes back as fresh memory.
    EXPECT_EQ(cache.bytes(far)[0], 0);

    cache.clear();
    EXPECT_EQ(cache.count(), 0u);
    EXPECT_EQ(cache.state(dirty), NtxPageCache::kAbsent);
    EXPECT_EQ(cache.state(1000000), NtxPageCache::kAbsent);
}

}  // namespace
}  // namespace xpp
