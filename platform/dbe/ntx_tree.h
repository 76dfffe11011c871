// The B-tree of an NTX file over its page store: every key of every page is an entry; a page's item i has
// the subtree of smaller entries as its child, the extra item count() the subtree of the greater ones.
// Walking uses a path of frames from the root: an ancestor frame (page, i) means "inside child i", the last
// frame names the entry the path stands on.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dbe/ntx_page_store.h"
#include "platform/dbe/order_file.h"

namespace xpp {

class NtxTree {
  public:
    struct Frame {
        std::uint32_t page;
        int index;
    };
    using Path = std::vector<Frame>;

    NtxTree(NtxPageStore& store, EntryOrder order) : store_(store), order_(order) {}

    const EntryOrder& order() const { return order_; }

    // Each positioning call leaves `path` on an entry and returns true, or empties it and returns false.
    bool first(Path& path);
    bool last(Path& path);
    bool next(Path& path);
    bool prev(Path& path);
    // The first entry for which `notBefore(key, recno)` (a callable taking std::string_view and
    // std::uint32_t) holds, assuming it holds for a suffix of the sequence.
    template <class NotBefore>
    bool lowerBound(Path& path, const NotBefore& notBefore);
    // Positions on (key, recno) and returns true; false when absent (also after scanning the run of equal
    // keys, for files whose equal keys are not in record-number order).
    bool find(Path& path, std::string_view key, std::uint32_t recno);

    std::string_view key(const Path& path);
    std::uint32_t recno(const Path& path);

    // REQUIRES: a write access on the store; `key` has the key size.
    void insert(std::string_view key, std::uint32_t recno);  // an entry already present stays single
    bool remove(std::string_view key, std::uint32_t recno);

    // Counts entries, visiting each page once (a page met twice is a corrupt file).
    std::uint64_t count();

  private:
    // The binary descent behind lowerBound: `notBeforeAt(page, i)` tells whether entry i of
    // `page` is not before the target.
    template <class NotBeforeAt>
    bool descend(Path& path, const NotBeforeAt& notBeforeAt);
    void push(Path& path, std::uint32_t page, int index);
    void descendLeft(Path& path, std::uint32_t page);
    void descendRight(Path& path, std::uint32_t page);
    bool settleForward(Path& path);
    bool stepBack(Path& path);
    void insertAt(Path& path, std::size_t level, std::string key, std::uint32_t recno, std::uint32_t left,
                  std::uint32_t right);
    void removeAt(Path& path);
    void fixUnderflow(Path& path, std::size_t level);

    NtxPageStore& store_;
    EntryOrder order_;
};

template <class NotBeforeAt>
bool NtxTree::descend(Path& path, const NotBeforeAt& notBeforeAt) {
    path.clear();
    std::uint32_t page = store_.root();
    while (page != 0) {
        NtxPage p = store_.page(page);
        p.prefetch();
        int lo = 0, hi = p.count();
        while (lo < hi) {
            int mid = (lo + hi) / 2;
            if (notBeforeAt(p, mid))
                hi = mid;
            else
                lo = mid + 1;
        }
        push(path, page, lo);
        page = p.child(lo);
    }
    return settleForward(path);
}

template <class NotBefore>
bool NtxTree::lowerBound(Path& path, const NotBefore& notBefore) {
    return descend(path, [&](const NtxPage& p, int i) { return notBefore(p.key(i), p.recno(i)); });
}

}  // namespace xpp
