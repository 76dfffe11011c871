/*
 * Translates the header page between its bytes and the NtxHeader fields, at fixed offsets. The
 * first 12 bytes have their own pair of methods, and parse and serialize go through them too, so
 * both paths share one layout. parse fills the fields before it checks them: after a refusal the
 * struct holds the refused values.
 */
#include "platform/dbe/ntx_header.h"

#include <cstring>

#include "platform/dbe/ntx_bytes.h"

namespace xpp {

namespace {

constexpr int kKeyTextAt = 22;
constexpr int kTextSize = 256;
constexpr int kUniqueAt = 278;
constexpr int kDescendAt = 280;
constexpr int kForTextAt = 282;
constexpr int kTagAt = 538;
constexpr int kTagSize = 12;

// Stops at a zero byte or after size bytes, so a field with no terminator is still read within its
// bounds.
std::string textAt(const std::uint8_t* p, int size) {
    const char* s = reinterpret_cast<const char*>(p);
    std::size_t n = 0;
    while (n < static_cast<std::size_t>(size) && s[n] != 0) ++n;
    return std::string(s, n);
}

// Cuts the text to size - 1 bytes and writes no terminator: the zero after it comes from serialize
// clearing the page first.
void putText(std::uint8_t* p, int size, const std::string& text) {
    std::size_t n = std::min<std::size_t>(text.size(), size - 1);
    std::memcpy(p, text.data(), n);
}

}  // namespace

void NtxHeader::parseMoving(const std::uint8_t* p) {
    signature = getLe16(p);
    changeCounter = getLe16(p + 2);
    root = getLe32(p + 4);
    freeList = getLe32(p + 8);
}

void NtxHeader::serializeMoving(std::uint8_t* p) const {
    putLe16(p, signature);
    putLe16(p + 2, changeCounter);
    putLe32(p + 4, root);
    putLe32(p + 8, freeList);
}

std::string NtxHeader::parse(const std::uint8_t* p, std::uint64_t fileSize) {
    parseMoving(p);
    itemSize = getLe16(p + 12);
    keySize = getLe16(p + 14);
    keyDecimals = getLe16(p + 16);
    maxItems = getLe16(p + 18);
    halfPage = getLe16(p + 20);
    keyText = textAt(p + kKeyTextAt, kTextSize);
    unique = p[kUniqueAt] != 0;
    descending = p[kDescendAt] != 0;
    forText = (signature & kHasFor) ? textAt(p + kForTextAt, kTextSize) : std::string();
    tagName = textAt(p + kTagAt, kTagSize - 1);

    // Other bits may accompany 0x0006 (0x0007 passes), while 0x0003 must match exactly.
    if ((signature & 0x0006) != 0x0006 && signature != 0x0003) return "not an NTX signature";
    if (keySize < 1 || keySize > 256 || itemSize != keySize + 8) return "bad key size";
    if (maxItems < 2 || halfPage < 1) return "bad page fill values";
    // The page needs maxItems + 1 offsets and slots, the extra one for the right-most child. With
    // 10-byte keys and 50 items: 2 + 102 + 51 * 18 = 1022, which fits.
    if (2 + 2 * (maxItems + 1) + (maxItems + 1) * itemSize > kPageSize) return "page capacity exceeded";
    if (keyText.empty() || static_cast<unsigned char>(keyText[0]) < 0x20) return "no key expression";
    // The sum is made in 64 bits because a root near 4 GB would wrap in 32.
    if (root < kPageSize || root % kPageSize != 0 || root + std::uint64_t(kPageSize) > fileSize)
        return "root page out of range";
    return {};
}

void NtxHeader::serialize(std::uint8_t* p) const {
    std::memset(p, 0, kPageSize);
    NtxHeader h = *this;
    h.signature = forText.empty() ? (signature & ~kHasFor) : (signature | kHasFor);
    h.serializeMoving(p);
    putLe16(p + 12, itemSize);
    putLe16(p + 14, keySize);
    putLe16(p + 16, keyDecimals);
    putLe16(p + 18, maxItems);
    putLe16(p + 20, halfPage);
    putText(p + kKeyTextAt, kTextSize, keyText);
    p[kUniqueAt] = unique ? 1 : 0;
    p[kDescendAt] = descending ? 1 : 0;
    putText(p + kForTextAt, kTextSize, forText);
    putText(p + kTagAt, kTagSize, tagName);
}

}  // namespace xpp
