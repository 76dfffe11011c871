/*
 * Builds one leaf page in two steps: add() copies key bytes in from the page's end downwards and
 * notes each entry's numbers in side arrays, and finish() packs those numbers into the entry array
 * once the final widths are known. A refused entry leaves the state unchanged, so the page can be
 * finished, reset and the entry added again.
 */
#include "platform/dbe/cdx_leaf_packer.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace xpp {

CdxLeafPacker::CdxLeafPacker(int keyLen) : keyLen_(keyLen) {
    reset();
}

void CdxLeafPacker::reset() {
    count_ = 0;
    pos_ = CdxNode::kPageSize;
    prevTrail_ = 0;
    widths_ = CdxLeaf::widthsFor(keyLen_, 0);
}

bool CdxLeafPacker::add(const std::uint8_t* key, std::uint32_t recno, int difference, int trail) {
    // Padding is kept out of the shared count. With 10-byte keys ANNA then ANNE, difference is 3
    // and both trails are 6, so shared is min(3, 4) = 3 and one byte, E, is stored.
    const int shared = count_ == 0 ? 0 : std::min(difference, keyLen_ - std::max(prevTrail_, trail));
    const int stored = keyLen_ - shared - trail;
    const bool wider = CdxLeaf::bitsFor(recno) > widths_.recBits;
    const CdxLeaf::Widths w = wider ? CdxLeaf::widthsFor(keyLen_, recno) : widths_;
    // A wider record number widens the whole entry array, so the earlier entries are charged at
    // the new width too.
    if ((count_ + 1) * w.bytes + (CdxNode::kPageSize - pos_) + stored > CdxLeaf::kSpace) return false;
    widths_ = w;
    pos_ -= stored;
    std::memcpy(page_ + pos_, key + shared, static_cast<std::size_t>(stored));
    recnos_[count_] = recno;
    dups_[count_] = static_cast<std::uint8_t>(shared);
    trails_[count_] = static_cast<std::uint8_t>(trail);
    ++count_;
    prevTrail_ = trail;
    return true;
}

const std::uint8_t* CdxLeafPacker::finish(std::uint16_t attr, std::uint32_t left, std::uint32_t right) {
    const CdxLeaf::Widths& w = widths_;
    const int floor = CdxLeaf::kHeader + count_ * w.bytes;
    // Clearing comes before putHeader, whose bytes it would wipe, and stops at pos_ to spare the
    // stored keys.
    std::memset(page_, 0, static_cast<std::size_t>(pos_));
    CdxLeaf::putHeader(page_, attr, count_, left, right, pos_ - floor, w);
    const int dupShift = w.recBits, trailShift = w.recBits + w.dupBits;
    for (int i = 0; i < count_; ++i) {
        const std::uint64_t v = std::uint64_t(recnos_[i]) | (std::uint64_t(dups_[i]) << dupShift) |
                                (std::uint64_t(trails_[i]) << trailShift);
        std::uint8_t* e = page_ + CdxLeaf::kHeader + i * w.bytes;
        // The bytes above the entry's width are zero: an eight-byte store may run into the next entries
        // (written next) and the free space, but not into the key bytes.
        if (e + 8 <= page_ + pos_ && std::endian::native == std::endian::little)
            std::memcpy(e, &v, 8);
        else
            for (int j = 0; j < w.bytes; ++j) e[j] = static_cast<std::uint8_t>(v >> (8 * j));
    }
    return page_;
}

}  // namespace xpp
