#include "platform/dbe/cdx_leaf_packer.h"

#include <algorithm>
#include <bit>
#include <cstring>


namespace xpp {

namespace {

int bitsFor(std::uint32_t v) {
    return v == 0 ? 1 : std::bit_width(v);
}

}  // namespace

CdxLeafPacker::CdxLeafPacker(int keyLen, std::uint8_t pad)
    : keyLen_(keyLen), pad_(pad), countBits_(bitsFor(static_cast<std::uint32_t>(keyLen))) {
    reset();
}

int CdxLeafPacker::firstDifference(const std::uint8_t* a, const std::uint8_t* b, int len) {
    int i = 0;
    for (; i + 8 <= len; i += 8) {
        std::uint64_t x, y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y) {
            if constexpr (std::endian::native == std::endian::little)
                return i + std::countr_zero(x ^ y) / 8;
            else
                return i + std::countl_zero(x ^ y) / 8;
        }
    }
    while (i < len && a[i] == b[i]) ++i;
    return i;
}

void CdxLeafPacker::reset() {
    count_ = 0;
    pos_ = CdxNode::kPageSize;
    prevTrail_ = 0;
    widths_ = CdxLeaf::widthsFor(keyLen_, 0);
    recordBitsHeld_ = 8 * widths_.bytes - 2 * countBits_;
}

void CdxLeafPacker::widen(std::uint32_t recno) {
    widths_ = CdxLeaf::widthsFor(keyLen_, recno);
    recordBitsHeld_ = 8 * widths_.bytes - 2 * countBits_;
}

bool CdxLeafPacker::add(const std::uint8_t* key, std::uint32_t recno, int difference, int trail) {
    const int shared = count_ == 0 ? 0 : std::min(difference, keyLen_ - std::max(prevTrail_, trail));
    const int stored = keyLen_ - shared - trail;
    const bool wider = bitsFor(recno) > recordBitsHeld_;
    const int entryBytes = wider ? CdxLeaf::widthsFor(keyLen_, recno).bytes : widths_.bytes;
    if ((count_ + 1) * entryBytes + (CdxNode::kPageSize - pos_) + stored > CdxLeaf::kSpace) return false;
    if (wider) widen(recno);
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
