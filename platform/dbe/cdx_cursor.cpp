#include "platform/dbe/cdx_cursor.h"

#include <cstring>

#include "platform/dbe/cdx_order.h"

namespace xpp {

CdxCursor::CdxCursor(CdxOrder& order) : order_(order), descending_(order.info().descending) {}

CdxTree& CdxCursor::tree() const {
    return order_.tree();
}

bool CdxCursor::land(CdxTree::Pos p) {
    pos_ = p;
    version_ = order_.version();
    if (!p.valid()) {
        keyLen_ = 0;
        recno_ = 0;
        return false;
    }
    bool own = false;
    const CdxView& n = tree().walkLeaf(p, own_, own);
    standOn(n, own, static_cast<std::size_t>(p.index));
    return true;
}

void CdxCursor::standOn(const CdxView& leaf, bool own, std::size_t i) {
    leaf_ = &leaf;
    ownLeaf_ = own;
    epoch_ = tree().viewEpoch();
    pos_ = {leaf.offset, static_cast<int>(i)};
    keyLen_ = leaf.keyLen;
    std::memcpy(key_.data(), leaf.key(i), keyLen_);
    recno_ = leaf.recno(i);
}

bool CdxCursor::land(CdxTree::Pos p, const CdxTree::Found& found) {
    if (!found.copied) return land(p);
    pos_ = p;
    version_ = order_.version();
    leaf_ = nullptr;
    keyLen_ = static_cast<std::size_t>(tree().keyLen());
    std::memcpy(key_.data(), found.key, keyLen_);
    recno_ = found.recno;
    return true;
}

bool CdxCursor::seekAndLand(const std::uint8_t* key, int len, std::uint32_t recno) {
    const CdxTree::Pos p = tree().seek(key, len, recno, &found_);
    return land(p, found_);
}

bool CdxCursor::leafCurrent() const {
    return leaf_ && (ownLeaf_ || epoch_ == tree().viewEpoch());
}

bool CdxCursor::step(bool forward) {
    if (!pos_.valid()) return false;
    const bool physicalForward = forward != descending_;
    const std::uint64_t version = order_.version();
    if (version_ == version && leafCurrent()) {
        const int i = pos_.index + (physicalForward ? 1 : -1);
        if (i >= 0 && static_cast<std::size_t>(i) < leaf_->size()) {
            pos_.index = i;
            std::memcpy(key_.data(), leaf_->key(std::size_t(i)), keyLen_);
            recno_ = leaf_->recno(std::size_t(i));
            return true;
        }
        bool own = false;
        const CdxView* n = tree().neighbourLeaf(*leaf_, physicalForward, own_, own);
        if (!n) return land({});
        standOn(*n, own, physicalForward ? 0 : n->size() - 1);
        return true;
    }
    if (version_ != version) {
        // The order changed since: find the entry again by its value (its node may have been reused).
        const std::string k(key());
        const std::uint32_t r = recno_;
        if (!seekEntry(k, r)) {  // now on the entry's successor, or past the end
            if (forward) return valid();
            if (!valid()) return last();
        }
    }
    return land(physicalForward ? tree().next(pos_) : tree().prev(pos_));
}

bool CdxCursor::first() {
    return land(descending_ ? tree().last() : tree().first());
}
bool CdxCursor::last() {
    return land(descending_ ? tree().first() : tree().last());
}
bool CdxCursor::next() {
    return step(true);
}
bool CdxCursor::prev() {
    return step(false);
}

bool CdxCursor::seek(std::string_view prefix, bool after) {
    if (prefix.empty()) return after ? land({}) : first();
    const int len =
        static_cast<int>(std::min<std::size_t>(prefix.size(), static_cast<std::size_t>(tree().keyLen())));
    const auto* k = reinterpret_cast<const std::uint8_t*>(prefix.data());
    if (!descending_) return seekAndLand(k, len, after ? 0xFFFFFFFFu : 0u);
    // Descending: the last stored entry whose key (over the prefix) is <= prefix, or < prefix with `after`.
    const CdxTree::Pos p = tree().seek(k, len, after ? 0u : 0xFFFFFFFFu);
    return land(p.valid() ? tree().prev(p) : tree().last());
}

bool CdxCursor::seekEntry(std::string_view key, std::uint32_t recno) {
    const auto* k = reinterpret_cast<const std::uint8_t*>(key.data());
    const int len =
        static_cast<int>(std::min<std::size_t>(key.size(), static_cast<std::size_t>(tree().keyLen())));
    CdxTree::Pos p = tree().seek(k, len, recno, &found_);
    if (found_.copied) {
        const bool exact =
            found_.recno == recno && std::memcmp(found_.key, key.data(), static_cast<std::size_t>(len)) == 0;
        if (exact || !descending_) {
            land(p, found_);
            return exact;
        }
    }
    const bool exact = p.valid() && tree().recno(p) == recno &&
                       std::memcmp(tree().key(p), key.data(), static_cast<std::size_t>(len)) == 0;
    if (exact) {
        land(p);
        return true;
    }
    if (descending_) p = p.valid() ? tree().prev(p) : tree().last();
    land(p);
    return false;
}

double CdxCursor::fraction() const {
    if (!pos_.valid()) return 0.0;
    const double f = tree().fraction(reinterpret_cast<const std::uint8_t*>(key_.data()), recno_);
    return descending_ ? 1.0 - f : f;
}

std::uint32_t CdxCursor::recnoAhead(int k) const {
    if (!pos_.valid() || version_ != order_.version()) return 0;
    if (leafCurrent()) {
        const long i = long(pos_.index) + (descending_ ? -k : k);
        const long n = long(leaf_->size());
        if (i >= 0 && i < n) return leaf_->recno(std::size_t(i));
        // A walk reads ahead across the leaf's end too, so that records are near when it gets there.
        return tree().recnoInNeighbour(*leaf_, i >= n ? i - n : i);
    }
    return tree().recnoInLeaf(pos_, descending_ ? -k : k);
}

bool CdxCursor::goFraction(double f) {
    return land(tree().atFraction(descending_ ? 1.0 - f : f));
}

}  // namespace xpp
