/*
 * Edits a tree page by moving 2-byte offsets, while the item slots stay where they are. The table
 * holds max_ + 1 offsets: those up to count() are in use and the rest are free slots, which insert
 * draws from and remove gives back to. Accessors follow offsets unchecked, so a page read from a
 * file must pass the checks first.
 */
#include "platform/dbe/ntx_page.h"

#include <cstring>

#include "platform/dbe/ntx_bytes.h"
#include "platform/dbe/ntx_header.h"

namespace xpp {

void NtxPage::setCount(int n) {
    putLe16(p_, std::uint16_t(n));
}

void NtxPage::init() {
    std::memset(p_, 0, NtxHeader::kPageSize);
    int first = 2 + 2 * (max_ + 1);
    for (int i = 0; i <= max_; ++i) putLe16(p_ + 2 + 2 * i, std::uint16_t(first + i * (keySize_ + 8)));
}

std::string NtxPage::check() const {
    int n = count();
    if (n > max_) return "key count over the page maximum";
    int lowest = 2 + 2 * (max_ + 1);
    // The highest offset at which a whole item still ends inside the page.
    int highest = NtxHeader::kPageSize - (keySize_ + 8);
    for (int i = 0; i <= n; ++i) {
        int s = slot(i);
        if (s < lowest || s > highest) return "item offset out of the page";
    }
    // Children are either all zero (a leaf) or all set, the right-most one included.
    bool leaf = child(0) == 0;
    for (int i = 1; i <= n; ++i)
        if ((child(i) == 0) != leaf) return "a page mixes leaf and inner items";
    return {};
}

std::string NtxPage::checkAllSlots() const {
    int lowest = 2 + 2 * (max_ + 1);
    int highest = NtxHeader::kPageSize - (keySize_ + 8);
    for (int i = 0; i <= max_; ++i) {
        int s = slot(i);
        if (s < lowest || s > highest) return "item offset out of the page";
    }
    return {};
}

void NtxPage::setChild(int i, std::uint32_t c) {
    putLe32(p_ + slot(i), c);
}
// Leaves the child field alone. A key shorter than keySize_ keeps the slot's old bytes behind it,
// so pass the full width.
void NtxPage::setEntry(int i, std::string_view key, std::uint32_t r) {
    std::uint8_t* s = p_ + slot(i);
    putLe32(s + 4, r);
    std::memcpy(s + 8, key.data(), std::min<std::size_t>(key.size(), keySize_));
}

void NtxPage::insert(int i, std::string_view key, std::uint32_t r, std::uint32_t c) {
    int n = count();
    // Entry n + 1 is the first free one; it must be read before the move overwrites it. With n = 3
    // and i = 1, entries 1 to 3 move to 2 to 4 and the old entry 4 becomes entry 1.
    std::uint16_t freeSlot = getLe16(p_ + 2 + 2 * (n + 1));
    std::memmove(p_ + 2 + 2 * (i + 1), p_ + 2 + 2 * i, 2 * (n + 1 - i));
    putLe16(p_ + 2 + 2 * i, freeSlot);
    setCount(n + 1);
    setChild(i, c);
    setEntry(i, key, r);
}

void NtxPage::remove(int i) {
    int n = count();
    std::uint16_t gone = getLe16(p_ + 2 + 2 * i);
    std::memmove(p_ + 2 + 2 * i, p_ + 2 + 2 * (i + 1), 2 * (n - i));
    // The freed offset goes just past the new last entry, where the next insert looks for it.
    putLe16(p_ + 2 + 2 * n, gone);
    setCount(n - 1);
}

}  // namespace xpp
