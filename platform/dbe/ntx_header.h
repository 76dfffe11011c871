// The header page of an NTX file (the first 1024 bytes): what it holds and its byte layout.
#pragma once

#include <cstdint>
#include <string>

namespace xpp {

struct NtxHeader {
    static constexpr int kPageSize = 1024;
    static constexpr std::uint16_t kSignature = 0x0006;  // "NTX", both type bits
    static constexpr std::uint16_t kHasFor = 0x0001;

    std::uint16_t signature = kSignature;
    std::uint16_t changeCounter = 0;
    std::uint32_t root = 0;      // byte offset of the root page
    std::uint32_t freeList = 0;  // byte offset of the first free page, 0 when none
    std::uint16_t itemSize = 0;  // keySize + 8
    std::uint16_t keySize = 0;
    std::uint16_t keyDecimals = 0;
    std::uint16_t maxItems = 0;
    std::uint16_t halfPage = 0;
    std::string keyText;
    bool unique = false;
    bool descending = false;
    std::string forText;  // "" when none
    std::string tagName;  // "" in files that store none

    // Reads a header page. Returns "" when the bytes form a header this reader can use, otherwise a short
    // reason (the caller raises the corruption error). `fileSize` bounds the root offset.
    std::string parse(const std::uint8_t* page, std::uint64_t fileSize);
    // Writes the header page (1024 bytes, unused bytes zero). The FOR bit of the signature follows forText.
    void serialize(std::uint8_t* page) const;
    // Only the first 12 bytes (signature, counter, root, free list): what changes while the file is in use.
    void serializeMoving(std::uint8_t* first12) const;
    void parseMoving(const std::uint8_t* first12);
};

}  // namespace xpp
