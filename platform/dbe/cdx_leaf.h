// The exterior (leaf) node codec: bit-packed entries (record number, duplicate count, trailing count) growing
// up from byte 24, compressed key bytes growing down from byte 512.
#pragma once

#include <bit>
#include <cstdint>

#include "platform/dbe/cdx_node.h"

namespace xpp {

class CdxLeaf {
  public:
    static constexpr int kHeader = 24;
    static constexpr int kSpace = CdxNode::kPageSize - kHeader;  // 488 bytes for entries and keys

    struct Widths {
        int recBits = 0, dupBits = 0, trailBits = 0, bytes = 0;
    };
    // The widths writers use: duplicate and trailing counts get the bits that hold the key length; the entry
    // takes the fewest whole bytes (at least 3) that also hold `maxRecno`; the record number gets the rest.
    static Widths widthsFor(int keyLen, std::uint32_t maxRecno);

    // Writes the 24-byte leaf header: attributes, entry count, siblings, free bytes and the entry widths.
    static void putHeader(std::uint8_t* page, std::uint16_t attr, int count, std::uint32_t left,
                          std::uint32_t right, int freeBytes, const Widths& w);

    // Bits that hold `v` (at least one).
    static int bitsFor(std::uint32_t v) { return v == 0 ? 1 : std::bit_width(v); }
    // The first byte position where `a` and `b` differ; `len` when they are equal.
    static int firstDifference(const std::uint8_t* a, const std::uint8_t* b, int len);
    // Number of trailing `pad` bytes of `key`.
    static int trailing(const std::uint8_t* key, int keyLen, std::uint8_t pad);
    // Leading bytes shared with the previous key, counted only where neither key is trailing padding.
    static int shared(const std::uint8_t* prev, const std::uint8_t* key, int keyLen, int trailPrev,
                      int trail);

    // Decodes a leaf page into `out` (keys materialised with `pad`). Returns false when the page is not a
    // consistent leaf (widths, counts or key bytes out of bounds).
    static bool decode(const std::uint8_t* page, int keyLen, std::uint8_t pad, CdxNode& out);
    // Decodes the entries of a leaf page (le16 count at byte 2) into `keys` (count * keyLen bytes) and
    // `recnos` (count numbers), so that a caller can decode into memory of its own. When `keys` has kSlack
    // bytes to spare after its end (`slack`), short keys are put together with fixed-size copies that write
    // into them. Returns false as decode().
    static constexpr int kSlack = 32;
    // The record number of entry `i` of leaf page `p`, the keys left undecoded; 0 when the page has no such
    // entry or its widths are not valid.
    static std::uint32_t recnoAt(const std::uint8_t* p, int i);
    static bool decodeEntries(const std::uint8_t* page, int keyLen, std::uint8_t pad, std::uint8_t* keys,
                              std::uint32_t* recnos, bool slack = false);
    // The first entry of leaf page `p` not before (key over its first `len` bytes, recno), decoded only up to
    // there: its index, with its key copied to `keyOut` (keyLen + kSlack bytes of room) and its number to
    // `recnoOut`; the entry count when every entry is before it; -1 when the page is not a consistent leaf
    // (as far as it was read).
    static int lowerBound(const std::uint8_t* p, int keyLen, std::uint8_t pad, const std::uint8_t* key,
                          int len, std::uint32_t recno, std::uint8_t* keyOut, std::uint32_t& recnoOut);
    // Encodes `node` with widths for its own largest record number. Returns false (page unspecified) when
    // the entries do not fit into one node.
    static bool encode(const CdxNode& node, std::uint8_t pad, std::uint8_t* page);
    // Bytes the entries of `node` need (entry array plus stored key bytes), with widths for its records.
    static int bytesNeeded(const CdxNode& node, std::uint8_t pad);
};

}  // namespace xpp
