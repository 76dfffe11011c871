/*
 * Packs sorted keys and record numbers into a leaf page and unpacks them. A table of fixed-width
 * entries grows forward from the header, while the key bytes grow backward from the page end; each
 * entry packs a record number, the count of leading bytes shared with the previous key and the
 * count of trailing pad bytes. Only the bytes between those two are stored, so keys can be rebuilt
 * only in order from the first. Full decoding and searching both run through decodeUntil(), while
 * encode() and bytesNeeded() share the same width and prefix rules.
 */
#include "platform/dbe/cdx_leaf.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/dbe/cdx_bytes.h"
#include "platform/dbe/key_bytes.h"

namespace xpp {

namespace {

std::uint64_t le64(const std::uint8_t* p) {
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
    return v;
}

std::uint32_t maxRecno(const CdxNode& n) {
    std::uint32_t m = 0;
    for (auto r : n.recnos) m = std::max(m, r);
    return m;
}

}  // namespace

CdxLeaf::Widths CdxLeaf::widthsFor(int keyLen, std::uint32_t maxRec) {
    Widths w;
    const int b = bitsFor(static_cast<std::uint32_t>(keyLen));
    const int need = bitsFor(maxRec);
    // Rounds the three fields up to whole bytes, at least 3, and gives the spare bits to the
    // record number. With b = 4 and need = 10: (10 + 8 + 7) / 8 = 3 bytes, which leaves 24 - 8 =
    // 16 record bits.
    w.bytes = std::max(3, (need + 2 * b + 7) / 8);
    w.dupBits = w.trailBits = b;
    w.recBits = 8 * w.bytes - 2 * b;
    // With b = 3 and need = 32 an entry takes 5 bytes and recBits starts at 34; the 2 extra bits
    // make both counts 4 bits wide, and the sum stays 40.
    if (w.recBits > 32) {  // the record mask is 32 bits wide: give the rest to the counts
        const int extra = w.recBits - 32;
        w.recBits = 32;
        w.dupBits += extra / 2;
        w.trailBits += extra - extra / 2;
    }
    return w;
}

int CdxLeaf::trailing(const std::uint8_t* key, int keyLen, std::uint8_t pad) {
    int t = 0;
    if constexpr (std::endian::native == std::endian::little) {
        // Eight bytes at a time from the end: the last bytes of a word are its most significant ones.
        const std::uint64_t pads = 0x0101010101010101ull * pad;
        while (t + 8 <= keyLen) {
            std::uint64_t w;
            std::memcpy(&w, key + keyLen - t - 8, 8);
            // The leading zero bits of the XOR are the pad bits at the key's end; dividing by 8
            // drops a partly matching byte. A last word of "ABCDE" and three blanks gives 3.
            if (w != pads) return t + std::countl_zero(w ^ pads) / 8;
            t += 8;
        }
    }
    while (t < keyLen && key[keyLen - 1 - t] == pad) ++t;
    return t;
}

int CdxLeaf::firstDifference(const std::uint8_t* a, const std::uint8_t* b, int len) {
    int i = 0;
    for (; i + 8 <= len; i += 8) {
        std::uint64_t x, y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        // The XOR is nonzero only from the first differing byte on, which lies at the low end of a
        // little-endian word and at the high end of a big-endian one.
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

// Leaves the trailing pads of both keys out of the comparison, so that the shared and trailing
// counts never overlap and their sum stays within keyLen. For "ABC" and then "ABCD" in 5-byte keys
// the trails are 2 and 1, so 3 bytes are compared, all 3 are shared and only "D" is stored.
int CdxLeaf::shared(const std::uint8_t* prev, const std::uint8_t* key, int keyLen, int trailPrev, int trail) {
    return firstDifference(prev, key, keyLen - std::max(trailPrev, trail));
}

bool CdxLeaf::decode(const std::uint8_t* p, int keyLen, std::uint8_t pad, CdxNode& out) {
    const int n = le16(p + 2);
    if (n > kSpace) return false;  // an entry takes at least one byte
    out.keys.resize(static_cast<std::size_t>(n) * keyLen);
    out.recnos.resize(static_cast<std::size_t>(n));
    // On failure `out` already has its new sizes and perhaps some entries, so a caller must not
    // use it after false.
    if (!decodeEntries(p, keyLen, pad, out.keys.data(), out.recnos.data())) return false;
    out.attr = le16(p);
    out.left = le32(p + 4);
    out.right = le32(p + 8);
    out.keyLen = keyLen;
    out.children.clear();
    return true;
}

namespace {

// Decodes the entries of leaf page `p` in order until `done(i, key, recno)` answers true. Key i is built at
// keyAt(i), over key i - 1 when that is the same place, else from a copy of it. With `slack`, kSlack bytes
// after each key may be written. Answers the index `done` stopped at, the entry count when it never did, -1
// when the page is not a consistent leaf.
template <class KeyAt, class Done>
int decodeUntil(const std::uint8_t* p, int keyLen, std::uint8_t pad, bool slack, KeyAt keyAt, Done done) {
    constexpr int kHeader = CdxLeaf::kHeader, kSlack = CdxLeaf::kSlack;
    const int n = le16(p + 2);
    const int recBits = p[20], dupBits = p[21], trailBits = p[22], kb = p[23];
    if (kb < 1 || kb > 8 || recBits < 1 || recBits > 32 || dupBits > 8 || trailBits > 8 ||
        recBits + dupBits + trailBits > 8 * kb)
        return -1;
    if (n * kb > CdxLeaf::kSpace) return -1;
    const std::uint64_t recMask = (std::uint64_t(1) << recBits) - 1;
    const std::uint64_t dupMask = (std::uint64_t(1) << dupBits) - 1;
    const std::uint64_t trailMask = (std::uint64_t(1) << trailBits) - 1;
    // A shift by 64 bits is undefined, so 8-byte entries get their full mask directly.
    const std::uint64_t entryMask = kb == 8 ? ~std::uint64_t(0) : (std::uint64_t(1) << (8 * kb)) - 1;
    const auto width = static_cast<std::size_t>(keyLen);
    int pos = CdxNode::kPageSize;
    // End of the entry table. Key bytes are taken downward from the page end and may not reach
    // below it, or they would overlap the entries.
    const int floor = kHeader + n * kb;
    const std::uint8_t* prev = nullptr;
    for (int i = 0; i < n; ++i) {
        const int at = kHeader + i * kb;
        std::uint64_t v;
        // The fast load reads 8 bytes whatever the entry's width, so an entry too close to the
        // page end is put together byte by byte instead.
        if (at + 8 <= CdxNode::kPageSize) {
            v = le64(p + at) & entryMask;
        } else {
            v = 0;
            for (int j = kb - 1; j >= 0; --j) v = (v << 8) | p[at + j];
        }
        const auto recno = static_cast<std::uint32_t>(v & recMask);
        const int dup = static_cast<int>((v >> recBits) & dupMask);
        const int trail = static_cast<int>((v >> (recBits + dupBits)) & trailMask);
        // Counts that exceed the key would make `stored` negative, and the first key has no
        // previous one to share bytes with.
        if (dup + trail > keyLen || (i == 0 && dup != 0)) return -1;
        const int stored = keyLen - dup - trail;
        pos -= stored;
        if (pos < floor) return -1;
        std::uint8_t* k = keyAt(i);
        // The fixed-size copy reads kSlack bytes from `pos`, so keys stored within the last kSlack
        // bytes of the page take the exact path. The limit on keyLen lets one such copy carry the
        // whole previous key; it is a memmove because neighbouring keys may lie closer together
        // than kSlack.
        if (slack && keyLen <= kSlack && pos + kSlack <= CdxNode::kPageSize) {
            // Copies of a fixed size (the compiler makes them a few vector moves) that may run into the
            // following keys or the slack: each later one overwrites what an earlier one wrote past its end.
            if (prev && prev != k) std::memmove(k, prev, kSlack);
            std::memcpy(k + dup, p + pos, kSlack);
            std::memset(k + dup + stored, pad, kSlack);
        } else {
            // The whole previous key first, then the stored bytes and the padding over it.
            if (prev && prev != k) std::memcpy(k, prev, width);
            std::memcpy(k + dup, p + pos, static_cast<std::size_t>(stored));
            std::memset(k + dup + stored, pad, static_cast<std::size_t>(trail));
        }
        if (done(i, k, recno)) return i;
        prev = k;
    }
    return n;
}

}  // namespace

// Reads one entry directly, as the table has a fixed stride and the record number sits in the low
// bits; no key is rebuilt. An index out of range or unusable widths give 0.
std::uint32_t CdxLeaf::recnoAt(const std::uint8_t* p, int i) {
    const int n = le16(p + 2);
    const int recBits = p[20], kb = p[23];
    if (i < 0 || i >= n || kb < 1 || kb > 8 || recBits < 1 || recBits > 32 || n * kb > kSpace) return 0;
    std::uint64_t v = 0;
    const int at = kHeader + i * kb;
    for (int j = kb - 1; j >= 0; --j) v = (v << 8) | p[at + j];
    return static_cast<std::uint32_t>(v & ((std::uint64_t(1) << recBits) - 1));
}

bool CdxLeaf::decodeEntries(const std::uint8_t* p, int keyLen, std::uint8_t pad, std::uint8_t* keys,
                            std::uint32_t* recnos, bool slack) {
    const auto width = static_cast<std::size_t>(keyLen);
    // The callback never stops the walk, so an answer of 0 or more means that all entries were
    // consistent; an empty leaf gives 0 and succeeds.
    return decodeUntil(
               p, keyLen, pad, slack, [&](int i) { return keys + static_cast<std::size_t>(i) * width; },
               [&](int i, const std::uint8_t*, std::uint32_t recno) {
                   recnos[i] = recno;
                   return false;
               }) >= 0;
}

// Finds the first entry not below (key, recno), comparing only the first `len` key bytes. Every
// key is built in place over the one before, so `keyOut` needs room for keyLen + kSlack bytes and
// ends up holding the key stopped at. When all entries are lower the answer is the entry count and
// `recnoOut` is left as it was; -1 means an inconsistent page.
int CdxLeaf::lowerBound(const std::uint8_t* p, int keyLen, std::uint8_t pad, const std::uint8_t* key, int len,
                        std::uint32_t recno, std::uint8_t* keyOut, std::uint32_t& recnoOut) {
    return decodeUntil(
        p, keyLen, pad, true, [&](int) { return keyOut; },
        [&](int, const std::uint8_t* k, std::uint32_t r) {
            const int c = compareKeyBytes(k, key, static_cast<std::size_t>(len));
            if (c < 0 || (c == 0 && r < recno)) return false;
            recnoOut = r;
            return true;
        });
}

// Adds up entries and stored key bytes by the rules of encode(), without the page header. The
// largest record number sets the width of every entry, so one high number can enlarge them all.
int CdxLeaf::bytesNeeded(const CdxNode& node, std::uint8_t pad) {
    const int kl = node.keyLen;
    const Widths w = widthsFor(kl, maxRecno(node));
    int total = 0, prevTrail = 0;
    for (std::size_t i = 0; i < node.size(); ++i) {
        const int t = trailing(node.key(i), kl, pad);
        const int d = i == 0 ? 0 : shared(node.key(i - 1), node.key(i), kl, prevTrail, t);
        total += w.bytes + kl - d - t;
        prevTrail = t;
    }
    return total;
}

void CdxLeaf::putHeader(std::uint8_t* p, std::uint16_t attr, int count, std::uint32_t left,
                        std::uint32_t right, int freeBytes, const Widths& w) {
    put16(p, attr);
    put16(p + 2, static_cast<std::uint16_t>(count));
    put32(p + 4, left);
    put32(p + 8, right);
    put16(p + 12, static_cast<std::uint16_t>(freeBytes));
    // The shift is done in 64 bits because recBits can be 32. Masks and widths describe the same
    // fields; decodeUntil() reads only the widths.
    put32(p + 14, static_cast<std::uint32_t>((std::uint64_t(1) << w.recBits) - 1));
    p[18] = static_cast<std::uint8_t>((1u << w.dupBits) - 1);
    p[19] = static_cast<std::uint8_t>((1u << w.trailBits) - 1);
    p[20] = static_cast<std::uint8_t>(w.recBits);
    p[21] = static_cast<std::uint8_t>(w.dupBits);
    p[22] = static_cast<std::uint8_t>(w.trailBits);
    p[23] = static_cast<std::uint8_t>(w.bytes);
}

bool CdxLeaf::encode(const CdxNode& node, std::uint8_t pad, std::uint8_t* p) {
    const int kl = node.keyLen;
    const int n = static_cast<int>(node.size());
    const Widths w = widthsFor(kl, maxRecno(node));
    if (n * w.bytes > kSpace) return false;
    std::memset(p, 0, CdxNode::kPageSize);
    int pos = CdxNode::kPageSize;
    const int floor = kHeader + n * w.bytes;
    int prevTrail = 0;
    for (int i = 0; i < n; ++i) {
        const std::uint8_t* k = node.key(static_cast<std::size_t>(i));
        const int t = trailing(k, kl, pad);
        const int d = i == 0 ? 0 : shared(node.key(static_cast<std::size_t>(i - 1)), k, kl, prevTrail, t);
        const int stored = kl - d - t;
        pos -= stored;
        // Compressed keys have no size known beforehand, so running out of room shows only here,
        // with the page already partly written.
        if (pos < floor) return false;
        std::memcpy(p + pos, k + d, static_cast<std::size_t>(stored));
        // With 16 record bits and 4 for each count, record 7 with 3 shared and 1 trailing byte
        // gives 0x130007, written low byte first as 07 00 13.
        const std::uint64_t v = std::uint64_t(node.recnos[static_cast<std::size_t>(i)]) |
                                (std::uint64_t(d) << w.recBits) |
                                (std::uint64_t(t) << (w.recBits + w.dupBits));
        std::uint8_t* e = p + kHeader + i * w.bytes;
        for (int j = 0; j < w.bytes; ++j) e[j] = static_cast<std::uint8_t>(v >> (8 * j));
        prevTrail = t;
    }
    // The free space is the gap left between the end of the entry table and the lowest key byte.
    putHeader(p, node.attr, n, node.left, node.right, pos - floor, w);
    return true;
}

}  // namespace xpp
