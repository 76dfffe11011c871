#include "platform/dbe/ntx_builder.h"

#include <limits>

namespace xpp {

std::uint64_t NtxBuilder::capacity(int height) const {
    std::uint64_t fan = std::uint64_t(store_.maxItems()) + 1;
    std::uint64_t cap = 1;
    for (int h = 0; h < height; ++h) {
        if (cap > std::numeric_limits<std::uint64_t>::max() / fan)
            return std::numeric_limits<std::uint64_t>::max();
        cap *= fan;
    }
    return cap - 1;
}

void NtxBuilder::build(EntryStream& entries) {
    std::uint64_t n = entries.size();
    store_.startBuild();
    if (n == 0) {
        store_.setRoot(NtxHeader::kPageSize);
        store_.finishBuild();
        return;
    }
    int height = 1;
    while (capacity(height) < n) ++height;
    levels_.assign(height + 1, std::vector<std::uint8_t>(NtxHeader::kPageSize));
    std::uint32_t root = buildSubtree(height, n, entries);
    store_.setRoot(root);
    store_.finishBuild();
}

std::uint32_t NtxBuilder::buildSubtree(int height, std::uint64_t count, EntryStream& entries) {
    NtxPage page(levels_[height].data(), store_.maxItems(), store_.keySize());
    page.init();
    std::string_view key;
    std::uint32_t recno = 0;
    if (height == 1) {
        for (std::uint64_t k = 0; k < count; ++k) {
            if (!entries.next(key, recno)) store_.corrupt("the sorted entries ended early");
            page.insert(int(k), key, recno, 0);
        }
        return store_.appendBuiltPage(levels_[height].data());
    }
    std::uint64_t childCap = capacity(height - 1);
    std::uint64_t children = (count + 1 + childCap) / (childCap + 1);
    if (children < 2) children = 2;
    std::uint64_t inChildren = count - (children - 1);
    std::uint64_t base = inChildren / children, extra = inChildren % children;
    for (std::uint64_t k = 0; k < children; ++k) {
        std::uint32_t child = buildSubtree(height - 1, base + (k < extra ? 1 : 0), entries);
        // The recursive call reused deeper level buffers only; this level's page is intact.
        NtxPage p(levels_[height].data(), store_.maxItems(), store_.keySize());
        if (k + 1 < children) {
            if (!entries.next(key, recno)) store_.corrupt("the sorted entries ended early");
            p.insert(int(k), key, recno, child);
        } else {
            p.setChild(int(k), child);
        }
    }
    return store_.appendBuiltPage(levels_[height].data());
}

}  // namespace xpp
