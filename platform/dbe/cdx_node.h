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

}  // namespace xpp
