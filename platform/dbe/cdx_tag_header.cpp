/*
 * Converts a tag header between its 1024 raw bytes and its fields. The first half holds numbers,
 * the second a 512-byte pool with both expressions, located by offset and length pairs at bytes
 * 504 to 511. parse() accepts either order in the pool, while serialize() puts the key expression
 * first.
 */
#include "platform/dbe/cdx_tag_header.h"

#include <cstring>

#include "platform/dbe/cdx_bytes.h"

namespace xpp {

std::optional<CdxTagHeader> CdxTagHeader::parse(const std::uint8_t* b) {
    CdxTagHeader h;
    h.root = le32(b);
    h.freeList = le32(b + 4);
    // Both 0 and 0xFFFFFFFF mean an empty list on disk; the field keeps only 0.
    if (h.freeList == kNone) h.freeList = 0;
    h.counter = le32(b + 8);
    h.keyLen = le16(b + 12);
    h.options = b[14];
    h.descending = le16(b + 502) != 0;
    const int forOff = le16(b + 504), forLen = le16(b + 506);
    const int keyOff = le16(b + 508), keyLen = le16(b + 510);
    if (h.keyLen < 1 || h.keyLen > 240) return std::nullopt;
    auto text = [&](int off, int len, std::string& out) {
        if (len == 0) return true;  // some writers leave an empty pool entry without its NUL
        if (off < 0 || off + len > 512) return false;
        const auto* p = b + 512 + off;
        const void* nul = std::memchr(p, 0, static_cast<std::size_t>(len));
        if (!nul) return false;
        out.assign(reinterpret_cast<const char*>(p), static_cast<const std::uint8_t*>(nul) - p);
        return true;
    };
    if (!text(keyOff, keyLen, h.keyExpr) || !text(forOff, forLen, h.forExpr)) return std::nullopt;
    return h;
}

void CdxTagHeader::serialize(std::uint8_t* b) const {
    std::memset(b, 0, kSize);
    put32(b, root);
    put32(b + 4, freeList);
    put32(b + 8, counter);
    put16(b + 12, static_cast<std::uint16_t>(keyLen));
    b[14] = options;
    b[15] = 0x01;
    put16(b + 16, kSize);  // header and node sizes, as other writers record them
    put16(b + 18, 512);
    put16(b + 502, descending ? 1 : 0);
    // Lengths count the NUL, which the memset above supplied: with key "NAME" and no FOR text,
    // keyPool is 5, forPool is 1, and the FOR text starts at pool offset 5.
    const auto keyPool = static_cast<std::uint16_t>(keyExpr.size() + 1);
    const auto forPool = static_cast<std::uint16_t>(forExpr.size() + 1);
    put16(b + 504, keyPool);
    put16(b + 506, forPool);
    put16(b + 508, 0);
    put16(b + 510, keyPool);
    std::memcpy(b + 512, keyExpr.data(), keyExpr.size());
    std::memcpy(b + 512 + keyPool, forExpr.data(), forExpr.size());
}

}  // namespace xpp
