/*
 * Moves interior nodes between their page form and the arrays of a CdxNode. Both directions use
 * one layout: kHeader bytes for attribute, count and the left and right links, then entries of
 * keyLen + 8 bytes each, so that an entry is found by multiplication alone.
 */
#include "platform/dbe/cdx_interior.h"

#include <cstring>

#include "platform/dbe/cdx_bytes.h"

namespace xpp {

bool CdxInterior::decode(const std::uint8_t* p, int keyLen, CdxNode& out) {
    const int n = le16(p + 2);
    // The count comes from the page, so it is bounded before it sizes the arrays. The same test
    // inside decodeEntries() then cannot fail, and its answer is not needed.
    if (n > capacity(keyLen)) return false;
    out.keys.resize(static_cast<std::size_t>(n) * keyLen);
    out.recnos.resize(static_cast<std::size_t>(n));
    out.children.resize(static_cast<std::size_t>(n));
    decodeEntries(p, keyLen, out.keys.data(), out.recnos.data(), out.children.data());
    out.attr = le16(p);
    out.left = le32(p + 4);
    out.right = le32(p + 8);
    out.keyLen = keyLen;
    return true;
}

bool CdxInterior::decodeEntries(const std::uint8_t* p, int keyLen, std::uint8_t* keys, std::uint32_t* recnos,
                                std::uint32_t* children) {
    const int n = le16(p + 2);
    if (n > capacity(keyLen)) return false;
    const auto width = static_cast<std::size_t>(keyLen);
    for (int i = 0; i < n; ++i) {
        // With 10-byte keys an entry takes 18 bytes: entry 2 starts at 12 + 36 = 48, its record
        // number at 58, its child offset at 62.
        const std::uint8_t* e = p + kHeader + i * (keyLen + 8);
        std::memcpy(keys + static_cast<std::size_t>(i) * width, e, width);
        recnos[i] = be32(e + keyLen);
        children[i] = be32(e + keyLen + 4);
    }
    return true;
}

bool CdxInterior::encode(const CdxNode& node, std::uint8_t* p) {
    const int kl = node.keyLen;
    const int n = static_cast<int>(node.size());
    if (n > capacity(kl)) return false;
    std::memset(p, 0, CdxNode::kPageSize);
    put16(p, node.attr);
    put16(p + 2, static_cast<std::uint16_t>(n));
    put32(p + 4, node.left);
    put32(p + 8, node.right);
    for (int i = 0; i < n; ++i) {
        std::uint8_t* e = p + kHeader + i * (kl + 8);
        std::memcpy(e, node.key(static_cast<std::size_t>(i)), static_cast<std::size_t>(kl));
        putBe32(e + kl, node.recnos[static_cast<std::size_t>(i)]);
        putBe32(e + kl + 4, node.children[static_cast<std::size_t>(i)]);
    }
    return true;
}

}  // namespace xpp
