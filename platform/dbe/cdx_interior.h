// The interior (index) node codec: uncompressed entries of key, big-endian record number and big-endian child
// offset; each entry holds the largest (key, record) of its child's subtree.
#pragma once

#include <cstdint>

#include "platform/dbe/cdx_node.h"

namespace xpp {

class CdxInterior {
  public:
    static constexpr int kHeader = 12;
    static int capacity(int keyLen) { return (CdxNode::kPageSize - kHeader) / (keyLen + 8); }

    // Decodes an interior page. Returns false when the key count exceeds the node's capacity.
    static bool decode(const std::uint8_t* page, int keyLen, CdxNode& out);
    // Decodes the entries of an interior page (le16 count at byte 2) into `keys` (count * keyLen bytes),
    // `recnos` and `children` (count numbers each). Returns false as decode().
    static bool decodeEntries(const std::uint8_t* page, int keyLen, std::uint8_t* keys, std::uint32_t* recnos,
                              std::uint32_t* children);
    // Encodes `node`. Returns false (page unspecified) when it holds more entries than fit.
    static bool encode(const CdxNode& node, std::uint8_t* page);
};

}  // namespace xpp
