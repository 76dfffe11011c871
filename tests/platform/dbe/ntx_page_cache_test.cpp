#include "platform/dbe/ntx_page_cache.h"

#include <gtest/gtest.h>

#include <cstdint>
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

TEST(NtxPageCacheTest, DenseChunksHoldPagesLikeOthersAndAreReturnedWhenClean) {
    NtxPageCache cache;
    const std::size_t chunk = NtxPageCache::kChunkPages;
    const std::size_t ordinary = 1, dense = chunk + 5, denseDirty = 3 * chunk + 9;
    cache.bytes(ordinary);
    cache.reserveDense(ordinary);  // already reserved: stays as it is
    cache.reserveDense(dense);
    cache.reserveDense(denseDirty);
    cache.reserveDense(denseDirty + 1);  // the same chunk again
    EXPECT_EQ(cache.denseChunks(), 2u);
    for (std::size_t p : {ordinary, dense, denseDirty}) {
        std::memset(cache.bytes(p), int(p % 251), NtxPageCache::kPageSize);
        cache.setState(p, NtxPageCache::kClean);
    }
    cache.setState(denseDirty, NtxPageCache::kDirty);
    // A dense chunk starts on a boundary of its own size, so that it can be one system page.
    const auto chunkBytes = chunk * NtxPageCache::kPageSize;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(cache.bytes(chunk)) % chunkBytes, 0u);
    EXPECT_EQ(cache.bytes(chunk) + 5 * NtxPageCache::kPageSize, cache.bytes(dense));
    EXPECT_EQ(cache.bytes(dense)[NtxPageCache::kPageSize - 1], dense % 251);
    // The last page of a dense chunk is usable memory.
    cache.bytes(2 * chunk - 1)[NtxPageCache::kPageSize - 1] = 7;

    cache.dropClean();
    EXPECT_EQ(cache.denseChunks(), 1u);
    EXPECT_EQ(cache.state(dense), NtxPageCache::kAbsent);
    EXPECT_EQ(cache.bytes(denseDirty)[0], denseDirty % 251);
    cache.clear();
    EXPECT_EQ(cache.denseChunks(), 0u);
    EXPECT_EQ(cache.count(), 0u);
}

}  // namespace
}  // namespace xpp
