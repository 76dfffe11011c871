// One tree page of an NTX file (1024 bytes): a key count, a table of item offsets in key order and the item
// slots (child page offset, record number, key). Item `count()` holds only the right-most child pointer.
// The page works on bytes it does not own (a cached page buffer).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dbe/ntx_bytes.h"

namespace xpp {

class NtxPage {
  public:
    // REQUIRES: `bytes` holds 1024 bytes; maxItems and keySize fit a page (as NtxHeader::parse checks).
    NtxPage(std::uint8_t* bytes, int maxItems, int keySize) : p_(bytes), max_(maxItems), keySize_(keySize) {}

    // An empty page with the offset table in its initial order (slot i at 2 + 2*(max+1) + i*(keySize+8)).
    void init();
    // "" when the count and every offset of items 0..count() lie inside the page; otherwise the reason.
    std::string check() const;
    // "" when every offset of the table (free slots too, which insert uses) lies inside the page.
    std::string checkAllSlots() const;

    // Asks the processor to fetch the whole page into its cache, so that a search through the page waits
    // for memory once instead of once per probe.
    void prefetch() const {
        for (int i = 0; i < 1024; i += 64) __builtin_prefetch(p_ + i);
    }
    int count() const { return getLe16(p_); }
    bool full() const { return count() >= max_; }
    std::uint32_t child(int i) const { return getLe32(p_ + slot(i)); }      // 0 <= i <= count(); 0 in a leaf
    std::uint32_t recno(int i) const { return getLe32(p_ + slot(i) + 4); }  // 0 <= i < count()
    std::string_view key(int i) const {
        return std::string_view(reinterpret_cast<const char*>(p_ + slot(i) + 8), std::size_t(keySize_));
    }
    // The key bytes of item i (keySize bytes).
    const std::uint8_t* keyBytes(int i) const { return p_ + slot(i) + 8; }
    void setChild(int i, std::uint32_t child);
    void setEntry(int i, std::string_view key, std::uint32_t recno);

    // Inserts an item before item i (0 <= i <= count()) with its left child `child`. REQUIRES: !full().
    // The item that was at i (with its child pointer) follows it.
    void insert(int i, std::string_view key, std::uint32_t recno, std::uint32_t child);
    // Removes item i (0 <= i < count()) with its child pointer; item i+1 takes its place.
    void remove(int i);
    // Sets the free-list link of a free page (stored in the child field of item 0's slot).
    void setFreeLink(std::uint32_t next) { setChild(0, next); }

  private:
    int slot(int i) const { return getLe16(p_ + 2 + 2 * i); }  // byte offset of item i's slot
    void setCount(int n);

    std::uint8_t* p_;
    int max_;
    int keySize_;
};

}  // namespace xpp
