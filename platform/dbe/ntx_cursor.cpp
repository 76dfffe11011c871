#include "platform/dbe/ntx_cursor.h"

namespace xpp {

bool NtxCursor::settle(bool ok) {
    valid_ = ok;
    version_ = store_.version();
    if (!ok) {
        path_.clear();
        return false;
    }
    const NtxTree::Frame& f = path_.back();
    NtxPage p = store_.page(f.page);
    std::string_view k = p.key(f.index);
    key_.assign(k.data(), k.size());
    recno_ = p.recno(f.index);
    return true;
}

double NtxCursor::fraction() const {
    NtxTree::Path path = path_;
    if (version_ != store_.version() && !tree_.find(path, key_, recno_)) return 0;
    // Relative position from the path: each level divides its share among its children.
    double pos = 0, scale = 1;
    for (std::size_t l = 0; l < path.size(); ++l) {
        NtxPage p = store_.page(path[l].page);
        int n = p.count();
        bool entryHere = l + 1 == path.size();
        bool leaf = p.child(0) == 0;
        if (entryHere && leaf) {
            pos += scale * (n > 1 ? double(path[l].index) / (n - 1) : 0.0);
        } else if (entryHere) {
            pos += scale * double(path[l].index + 1) / (n + 1);
        } else {
            pos += scale * double(path[l].index) / (n + 1);
            scale /= (n + 1);
        }
    }
    return pos < 0 ? 0 : (pos > 1 ? 1 : pos);
}

void NtxCursor::step(int direction) {
    // Every entry is met once per walk in one direction over unchanged pages; more steps than the file can
    // hold entries means pages repeat. A turn or a change of the file starts a new walk.
    if (direction != direction_ || version_ != store_.version()) steps_ = 0;
    direction_ = direction;
    if (++steps_ > (store_.pageCount() + 1) * std::uint64_t(store_.maxItems() + 1))
        store_.corrupt("the pages form a loop");
}

bool NtxCursor::first() {
    steps_ = 0;
    return settle(tree_.first(path_));
}

bool NtxCursor::last() {
    steps_ = 0;
    return settle(tree_.last(path_));
}

bool NtxCursor::next() {
    if (!valid_) return false;
    if (version_ != store_.version()) {
        std::string k = key_;
        std::uint32_t r = recno_;
        const EntryOrder& o = tree_.order();
        // Stand on the entry, or on the first one after where it was.
        bool at = tree_.lowerBound(path_, [&](std::string_view key, std::uint32_t recno) {
            return o.compare(key, recno, k, r) >= 0;
        });
        if (!at) return settle(false);
        step(1);
        if (tree_.recno(path_) == r && tree_.key(path_) == k) return settle(tree_.next(path_));
        return settle(true);
    }
    step(1);
    return settle(tree_.next(path_));
}

bool NtxCursor::prev() {
    if (!valid_) return false;
    if (version_ != store_.version()) {
        std::string k = key_;
        std::uint32_t r = recno_;
        const EntryOrder& o = tree_.order();
        bool at = tree_.lowerBound(path_, [&](std::string_view key, std::uint32_t recno) {
            return o.compare(key, recno, k, r) >= 0;
        });
        if (!at) {
            steps_ = 0;
            return settle(tree_.last(path_));
        }
    }
    step(-1);
    return settle(tree_.prev(path_));
}

bool NtxCursor::seek(std::string_view prefix, bool after) {
    steps_ = 0;
    if (prefix.empty()) return after ? settle(false) : first();
    const EntryOrder& o = tree_.order();
    return settle(tree_.lowerBound(path_, [&](std::string_view k, std::uint32_t) {
        const int c = o.compareKeyPrefix(k, prefix);
        return after ? c > 0 : c >= 0;
    }));
}

bool NtxCursor::seekEntry(std::string_view key, std::uint32_t recno) {
    steps_ = 0;
    if (tree_.find(path_, key, recno)) return settle(true);
    const EntryOrder& o = tree_.order();
    settle(tree_.lowerBound(
        path_, [&](std::string_view k, std::uint32_t r) { return o.compare(k, r, key, recno) >= 0; }));
    return false;
}

std::uint32_t NtxCursor::recnoAhead(int k) const {
    if (!valid_ || version_ != store_.version() || path_.empty()) return 0;
    // Only in a leaf: the entries of an inner page are apart from each other by whole subtrees.
    const NtxTree::Frame& f = path_.back();
    NtxPage p = store_.page(f.page);
    const int i = f.index + k;
    if (p.child(0) != 0 || i < 0 || i >= p.count()) return 0;
    return p.recno(i);
}

bool NtxCursor::goFraction(double f) {
    steps_ = 0;
    if (f < 0) f = 0;
    if (f > 1) f = 1;
    path_.clear();
    std::uint32_t page = store_.root();
    while (page != 0) {
        NtxPage p = store_.page(page);
        int n = p.count();
        if (p.child(0) == 0) {
            if (path_.size() >= std::size_t(NtxPageStore::kMaxDepth)) store_.corrupt("the pages form a loop");
            int i = n > 1 ? int(f * (n - 1) + 0.5) : 0;
            path_.push_back({page, i});
            break;
        }
        double scaled = f * (n + 1);
        int k = int(scaled);
        if (k > n) k = n;
        f = scaled - k;
        if (path_.size() >= std::size_t(NtxPageStore::kMaxDepth)) store_.corrupt("the pages form a loop");
        path_.push_back({page, k});
        page = p.child(k);
    }
    // Settle on an entry: the leaf's, or the next one up when the leaf is empty.
    while (!path_.empty() && path_.back().index >= store_.page(path_.back().page).count()) path_.pop_back();
    if (path_.empty()) return settle(tree_.last(path_));
    return settle(true);
}

}  // namespace xpp
