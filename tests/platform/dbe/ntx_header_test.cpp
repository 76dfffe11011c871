/*
 * Checks how an NTX header is written to and read from its 1024-byte page. A sample header is
 * serialized, its fields are checked at fixed byte offsets, and parse must give the same values
 * back. The refusal test then damages one serialized page per case. An empty string from parse
 * means the header was accepted.
 */
#include "platform/dbe/ntx_header.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "platform/dbe/ntx_bytes.h"

namespace xpp {
namespace {

// The values agree with each other, so a damaged field is the only thing wrong in a case: 28 + 8 =
// 36 for the item size, 24 / 2 = 12 for the half page, and page positions that are multiples of
// 1024.
NtxHeader sample() {
    NtxHeader h;
    h.changeCounter = 7;
    h.root = 3072;
    h.freeList = 2048;
    h.keySize = 28;
    h.itemSize = 36;
    h.maxItems = 24;
    h.halfPage = 12;
    h.keyText = "DToS( DAT ) + NAME";
    h.forText = "FLAG";
    h.tagName = "NTXDAT";
    h.descending = true;
    return h;
}

TEST(NtxHeaderTest, WritesTheDocumentedLayoutAndReadsItBack) {
    std::uint8_t page[1024];
    sample().serialize(page);
    EXPECT_EQ(getLe16(page), 0x0007);  // NTX type bits plus the FOR bit
    EXPECT_EQ(getLe16(page + 2), 7);
    EXPECT_EQ(getLe32(page + 4), 3072u);
    EXPECT_EQ(getLe32(page + 8), 2048u);
    EXPECT_EQ(getLe16(page + 12), 36);
    EXPECT_EQ(getLe16(page + 14), 28);
    EXPECT_EQ(getLe16(page + 18), 24);
    EXPECT_EQ(getLe16(page + 20), 12);
    EXPECT_STREQ(reinterpret_cast<char*>(page + 22), "DToS( DAT ) + NAME");
    EXPECT_EQ(page[278], 0);
    EXPECT_EQ(page[280], 1);
    EXPECT_STREQ(reinterpret_cast<char*>(page + 282), "FLAG");
    EXPECT_STREQ(reinterpret_cast<char*>(page + 538), "NTXDAT");
    // The array starts uninitialised, so serialize has to clear the unused tail itself for this to
    // hold.
    EXPECT_EQ(page[1023], 0);

    NtxHeader back;
    // The second argument is the file size. The root page at 3072 ends exactly at 4096, so this is
    // the smallest size that holds it.
    EXPECT_EQ(back.parse(page, 4096), "");
    EXPECT_EQ(back.keyText, "DToS( DAT ) + NAME");
    EXPECT_EQ(back.forText, "FLAG");
    EXPECT_EQ(back.tagName, "NTXDAT");
    EXPECT_TRUE(back.descending);
    EXPECT_FALSE(back.unique);
    EXPECT_EQ(back.root, 3072u);

    // Without the FOR bit the stored condition text is not a condition.
    putLe16(page, 0x0006);
    EXPECT_EQ(back.parse(page, 4096), "");
    EXPECT_EQ(back.forText, "");
}

TEST(NtxHeaderTest, RefusesHeadersItCannotUse) {
    struct Case {
        const char* what;
        std::function<void(std::uint8_t*)> damage;
        std::uint64_t fileSize;
    };
    // The key size case also sets the item size to 0 + 8, so that only the zero itself is wrong. A
    // capacity of 40 would need 40 * (36 + 2) = 1520 bytes. The case with a file size of 3072
    // leaves the bytes alone, as the root would begin where the file ends.
    const Case cases[] = {
        {"signature", [](std::uint8_t* p) { putLe16(p, 0x0100); }, 4096},
        {"old signature accepted", [](std::uint8_t* p) { putLe16(p, 0x0003); }, 4096},
        {"item size", [](std::uint8_t* p) { putLe16(p + 12, 30); }, 4096},
        {"key size zero", [](std::uint8_t* p) { putLe16(p + 14, 0), putLe16(p + 12, 8); }, 4096},
        {"page capacity", [](std::uint8_t* p) { putLe16(p + 18, 40); }, 4096},
        {"root beyond the file", [](std::uint8_t*) {}, 3072},
        {"root off a page boundary", [](std::uint8_t* p) { putLe32(p + 4, 3000); }, 4096},
        {"empty key expression", [](std::uint8_t* p) { p[22] = 0; }, 4096},
    };
    for (const auto& c : cases) {
        std::uint8_t page[1024];
        sample().serialize(page);
        c.damage(page);
        NtxHeader h;
        bool accepted = h.parse(page, c.fileSize).empty();
        // The accepted case is recognised by its text, so renaming it means changing this line as
        // well.
        EXPECT_EQ(accepted, std::string(c.what) == "old signature accepted") << c.what;
    }
}

}  // namespace
}  // namespace xpp
