// One decoded node of a compact index tree: keys (fixed width, uncompressed), record numbers and, for
// interior nodes, child offsets. Entries are in ascending (key, record) order.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace xpp {

struct CdxNode {
    static constexpr std::uint16_t kRoot = 1;
    static constexpr std::uint16_t kLeaf = 2;
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    static constexpr int kPageSize = 512;

    std::uint32_t offset = 0;
    std::uint16_t attr = 0;
    std::uint32_t left = kNone;
    std::uint32_t right = kNone;
    int keyLen = 0;
    std::vector<std::uint8_t> keys;  // size() * keyLen bytes
    std::vector<std::uint32_t> recnos;
    std::vector<std::uint32_t> children;  // interior nodes only

    bool leaf() const { return attr & kLeaf; }
    bool root() const { return attr & kRoot; }
    std::size_t size() const { return recnos.size(); }
    bool empty() const { return recnos.empty(); }
    const std::uint8_t* key(std::size_t i) const {
        return keys.data() + i * static_cast<std::size_t>(keyLen);
    }

    void insert(std::size_t i, const std::uint8_t* k, std::uint32_t recno, std::uint32_t child = 0) {
        const auto kl = static_cast<std::ptrdiff_t>(keyLen);
        keys.insert(keys.begin() + static_cast<std::ptrdiff_t>(i) * kl, k, k + kl);
        recnos.insert(recnos.begin() + static_cast<std::ptrdiff_t>(i), recno);
        if (!leaf()) children.insert(children.begin() + static_cast<std::ptrdiff_t>(i), child);
    }
    void erase(std::size_t i) {
        const auto kl = static_cast<std::ptrdiff_t>(keyLen);
        keys.erase(keys.begin() + static_cast<std::ptrdiff_t>(i) * kl,
                   keys.begin() + static_cast<std::ptrdiff_t>(i + 1) * kl);
        recnos.erase(recnos.begin() + static_cast<std::ptrdiff_t>(i));
        if (!leaf()) children.erase(children.begin() + static_cast<std::ptrdiff_t>(i));
    }
    void setEntry(std::size_t i, const std::uint8_t* k, std::uint32_t recno) {
        std::memcpy(keys.data() + i * static_cast<std::size_t>(keyLen), k, static_cast<std::size_t>(keyLen));
        recnos[i] = recno;
    }
    // Moves the entries from `from` on into `dst` (appended at its end).
    void moveTail(std::size_t from, CdxNode& dst) {
        const auto kl = static_cast<std::ptrdiff_t>(keyLen);
        dst.keys.insert(dst.keys.end(), keys.begin() + static_cast<std::ptrdiff_t>(from) * kl, keys.end());
        dst.recnos.insert(dst.recnos.end(), recnos.begin() + static_cast<std::ptrdiff_t>(from), recnos.end());
        if (!leaf())
            dst.children.insert(dst.children.end(), children.begin() + static_cast<std::ptrdiff_t>(from),
                                children.end());
        keys.resize(from * static_cast<std::size_t>(keyLen));
        recnos.resize(from);
        if (!leaf()) children.resize(from);
    }
};

// A node as the node cache keeps it for reading: this header, followed in the same block by the keys
// (count * keyLen bytes), the record numbers and, for interior nodes, the child offsets. One block per node
// keeps a lookup to one or two memory misses and needs no allocation of its own.
struct CdxView {
    std::uint32_t offset;
    std::uint32_t left;
    std::uint32_t right;
    std::uint16_t attr;
    std::uint16_t count;
    std::uint32_t keyLen;
    std::uint32_t numbersAt;  // byte offset of the record numbers from the start of the block

    // Bytes of the block for `count` entries of `keyLen`-byte keys.
    static std::size_t bytesFor(std::size_t count, std::size_t keyLen, bool leaf) {
        const std::size_t numbers = (numbersFor(count, keyLen) + count * 4 * (leaf ? 1 : 2) + 7) / 8 * 8;
        return numbers + (leaf ? 0 : count * sizeof(Link));
    }
    // Fills the header for `count` entries; the arrays are written through keysOut(), recnosOut() and
    // childrenOut(). keysOut() has 32 bytes to spare after the keys (for CdxLeaf::decodeEntries).
    void init(std::uint32_t off, std::uint16_t a, std::uint32_t l, std::uint32_t r, std::uint16_t n, int kl) {
        offset = off;
        attr = a;
        left = l;
        right = r;
        count = n;
        keyLen = static_cast<std::uint32_t>(kl);
        numbersAt = static_cast<std::uint32_t>(numbersFor(n, keyLen));
    }

    bool leaf() const { return attr & CdxNode::kLeaf; }
    bool root() const { return attr & CdxNode::kRoot; }
    std::size_t size() const { return count; }
    bool empty() const { return count == 0; }
    const std::uint8_t* keys() const { return reinterpret_cast<const std::uint8_t*>(this) + sizeof(CdxView); }
    const std::uint8_t* key(std::size_t i) const { return keys() + i * keyLen; }
    const std::uint32_t* recnos() const {
        return reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const std::uint8_t*>(this) +
                                                      numbersAt);
    }
    std::uint32_t recno(std::size_t i) const { return recnos()[i]; }
    // Interior nodes only.
    const std::uint32_t* children() const { return recnos() + count; }
    std::uint32_t child(std::size_t i) const { return children()[i]; }

    std::uint8_t* keysOut() { return reinterpret_cast<std::uint8_t*>(this) + sizeof(CdxView); }
    std::uint32_t* recnosOut() {
        return reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(this) + numbersAt);
    }
    std::uint32_t* childrenOut() { return recnosOut() + count; }

    // Where the node cache keeps a view: its block's place in the cache (plus one; 0: none) and its size.
    struct Link {
        std::uint32_t at;
        std::uint32_t bytes;
    };
    // Interior nodes only: where the node cache found the view of each child when it last looked ({0, 0}:
    // not known). Kept by the cache; zero after init().
    Link* linksOut() {
        return reinterpret_cast<Link*>(reinterpret_cast<std::uint8_t*>(this) +
                                       (numbersAt + std::size_t(count) * 8 + 7) / 8 * 8);
    }

  private:
    // The keys are followed by kKeySlack spare bytes, so that a decoder may write past the last key.
    static constexpr std::size_t kKeySlack = 32;
    static std::size_t numbersFor(std::size_t count, std::size_t keyLen) {
        return sizeof(CdxView) + (count * keyLen + kKeySlack + 7) / 8 * 8;
    }
};

}  // namespace xpp
