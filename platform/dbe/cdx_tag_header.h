// The 1024-byte header of a compact compound index tag (the file header at offset 0 has the same layout and
// describes the tag directory).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace xpp {

class CdxTagHeader {
  public:
    static constexpr int kSize = 1024;
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    // Option bits (offset 14).
    static constexpr std::uint8_t kUnique = 0x01;
    static constexpr std::uint8_t kHasFor = 0x08;
    static constexpr std::uint8_t kCompact = 0x20;
    static constexpr std::uint8_t kCompound = 0x40;
    static constexpr std::uint8_t kDirectory = 0x80;

    std::uint32_t root = 0;
    std::uint32_t freeList = 0;  // meaningful in the file header only; 0 = empty
    std::uint32_t counter = 0;   // changed on every update of the file (file header)
    int keyLen = 0;
    std::uint8_t options = kCompact | kCompound;
    bool descending = false;
    std::string keyExpr;
    std::string forExpr;

    bool unique() const { return options & kUnique; }

    // Parses `bytes` (kSize of them). Returns nothing when the header is not plausible: key length out of
    // 1..240, expressions outside the pool or without their NUL.
    static std::optional<CdxTagHeader> parse(const std::uint8_t* bytes);
    // Writes kSize bytes. REQUIRES: the expressions and their NULs fit in 512 bytes.
    void serialize(std::uint8_t* bytes) const;
    // Whether the expressions fit into the pool.
    bool fits() const { return keyExpr.size() + forExpr.size() + 2 <= 512; }
};

}  // namespace xpp
