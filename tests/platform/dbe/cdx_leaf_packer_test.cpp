/*
 * Holds the packer, which builds a leaf page from entries added one after another, to the bytes
 * that CdxLeaf::encode writes for the same entries. Random but repeatable entries go in ascending
 * order into both the packer and a CdxNode; when the packer refuses one, the two pages are
 * compared, decoded back and started anew, and the entry is offered again. The shared and padding
 * counts that add takes come from firstDifference and trailing, which a second test checks with
 * keys made by hand.
 */
#include "platform/dbe/cdx_leaf_packer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/dbe/cdx_file.h"

namespace xpp {
namespace {

using Entry = std::pair<std::string, std::uint32_t>;

struct PackCase {
    const char* what;
    int keyLen;
    std::uint8_t pad;
    int count;
    int maxLen;    // significant bytes of a key: 0 to maxLen, the rest padding
    int alphabet;  // distinct significant byte values (few: long shared prefixes, many duplicates)
    std::uint32_t (*recno)(int i, std::mt19937& rng);
};

std::uint32_t ascending(int i, std::mt19937&) {
    return static_cast<std::uint32_t>(i + 1);
}
// Gives 1 to 0xFFFFFFFE, so neither 0 nor 0xFFFFFFFF comes up here.
std::uint32_t anyRecno(int, std::mt19937& rng) {
    return 1 + static_cast<std::uint32_t>(rng() % 0xFFFFFFFEu);
}
// Mostly small numbers with a few large ones, so that pages widen their entries part way.
std::uint32_t sometimesLarge(int i, std::mt19937& rng) {
    const std::uint32_t large[] = {4095, 70000, 1u << 20, 1u << 24, 0x7FFFFFFF, 0xFFFFFFFF};
    return rng() % 50 == 0 ? large[rng() % 6] : static_cast<std::uint32_t>(i % 1000 + 1);
}

// The set sorts by key bytes and then by record number, the order the packer needs, and drops
// equal pairs, so it can hold fewer than count entries. The seed depends on the case alone, which
// makes a failure repeatable.
std::set<Entry> entriesFor(const PackCase& c) {
    std::mt19937 rng(static_cast<unsigned>(c.keyLen * 31 + c.count));
    std::set<Entry> out;
    for (int i = 0; i < c.count; ++i) {
        std::string k(static_cast<std::size_t>(c.keyLen), static_cast<char>(c.pad));
        const int len = static_cast<int>(rng() % static_cast<unsigned>(c.maxLen + 1));
        // Values run downward from 0xC0: an alphabet of 3 gives C0, BF and BE, all above both pad
        // bytes. With 256 every byte value can occur, the pad byte too, so a key may end in more
        // padding than len suggests.
        for (int j = 0; j < len; ++j)
            k[static_cast<std::size_t>(j)] =
                static_cast<char>(0xC0 - rng() % static_cast<unsigned>(c.alphabet));
        out.insert({k, c.recno(i, rng)});
    }
    return out;
}

// The pointer is good only while the string lives unchanged.
const std::uint8_t* bytes(const std::string& s) {
    return reinterpret_cast<const std::uint8_t*>(s.data());
}

// Packs ascending entries page by page as a bulk build does and checks every page against the node
// encoder: the same bytes, the same entries back, and a page is complete exactly when the node encoder
// could not take the next entry either.
TEST(CdxLeafPacker, PagesAreWhatTheNodeEncoderWritesAndAsFullAsItAllows) {
    const PackCase cases[] = {
        {"text keys, long shared prefixes", 20, ' ', 3000, 20, 3, ascending},
        {"blank keys and duplicates: entries without key bytes", 10, ' ', 800, 1, 1, ascending},
        {"record numbers that widen the entries part way", 8, 0, 3000, 8, 40, sometimesLarge},
        {"binary keys, zero padding, any record number", 12, 0, 2000, 12, 256, anyRecno},
        {"the longest keys", 240, ' ', 200, 240, 2, ascending},
        {"one-byte keys", 1, ' ', 600, 1, 5, anyRecno},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::set<Entry> entries = entriesFor(c);
        CdxLeafPacker packer(c.keyLen);
        CdxNode node;
        node.keyLen = c.keyLen;
        node.attr = CdxNode::kLeaf;
        int pages = 0;
        // Compares the packer's page with the encoder's for the entries of `node`, then starts a new page.
        auto completePage = [&](std::uint32_t right) {
            node.left = static_cast<std::uint32_t>(pages) * 512;
            node.right = right;
            std::uint8_t expected[512];
            ASSERT_TRUE(CdxLeaf::encode(node, c.pad, expected));
            const std::uint8_t* page = packer.finish(node.attr, node.left, node.right);
            ASSERT_EQ(std::memcmp(page, expected, 512), 0) << "page " << pages;
            CdxNode back;
            ASSERT_TRUE(CdxLeaf::decode(page, c.keyLen, c.pad, back));
            EXPECT_EQ(back.keys, node.keys);
            EXPECT_EQ(back.recnos, node.recnos);
            ++pages;
            packer.reset();
            node.keys.clear();
            node.recnos.clear();
        };
        // Points into the set, whose elements stay in place, and is kept across page changes.
        const std::string* prev = nullptr;
        for (const auto& [key, recno] : entries) {
            const int diff =
                prev ? CdxLeafPacker::firstDifference(bytes(*prev), bytes(key), c.keyLen) : c.keyLen;
            const int trail = CdxLeaf::trailing(bytes(key), c.keyLen, c.pad);
            // The reference answer: a copy of the page's node with the entry added is measured
            // from scratch, while the packer has to decide from its running state.
            CdxNode grown = node;
            grown.insert(grown.size(), bytes(key), recno);
            const bool fits = CdxFile::fits(grown, c.pad);
            // A refused add must leave the packer as it was, because the page finished next is
            // compared with a node that lacks this entry.
            ASSERT_EQ(packer.add(bytes(key), recno, diff, trail), fits) << "entry " << node.size();
            if (!fits) {
                completePage(123456);
                // diff still counts against the last key of the finished page. It must not reach
                // the first entry of the new page, which has no key before it and has to be stored
                // without a shared prefix.
                ASSERT_TRUE(packer.add(bytes(key), recno, diff, trail));
            }
            node.insert(node.size(), bytes(key), recno);
            EXPECT_EQ(packer.size(), static_cast<int>(node.size()));
            prev = &key;
        }
        completePage(CdxNode::kNone);
        // More than one page proves that the refusal branch was taken.
        EXPECT_GT(pages, 1);
    }
    // An empty page, as an empty tree's root.
    CdxLeafPacker empty(10);
    CdxNode none;
    none.keyLen = 10;
    none.attr = CdxNode::kLeaf | CdxNode::kRoot;
    std::uint8_t expected[512];
    ASSERT_TRUE(CdxLeaf::encode(none, ' ', expected));
    EXPECT_EQ(std::memcmp(empty.finish(none.attr, none.left, none.right), expected, 512), 0);
}

TEST(CdxLeafPacker, FindsTheFirstDifferenceAndTrailingPadding) {
    struct Case {
        std::string a, b;
        int difference;
    } differences[] = {
        {"", "", 0},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 26},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOPQRSTUVWXYz", 25},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGhIJKLMNOPQRSTUVWXYZ", 7},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHiJKLMNOPQRSTUVWXYZ", 8},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "aBCDEFGHIJKLMNOPQRSTUVWXYZ", 0},
        {"ABC", "ABD", 2},
    };
    // Equal keys give their full length, 26 here, as there is no differing position. The cases at
    // 7 and 8 lie on both sides of an eight-byte step. Both keys must be at least as long as the
    // length passed.
    for (const auto& d : differences)
        EXPECT_EQ(CdxLeafPacker::firstDifference(bytes(d.a), bytes(d.b), static_cast<int>(d.a.size())),
                  d.difference)
            << d.a << " / " << d.b;

    // Only the run of pad bytes at the end counts: "A B  " gives 2, as the blank between the
    // letters is key text. The zero-padded key needs an explicit length of 11, since a plain
    // literal would end at its first zero byte.
    struct Trail {
        std::string key;
        char pad;
        int trailing;
    } trails[] = {
        {"", ' ', 0},
        {"A", ' ', 0},
        {" ", ' ', 1},
        {"AB      ", ' ', 6},
        {"        ", ' ', 8},
        {"A        ", ' ', 8},
        {"ABCDEFGHIJKLMNOP", ' ', 0},
        {"ABCDEFGH        ", ' ', 8},
        {"ABCDEFG         ", ' ', 9},
        {"A                       ", ' ', 23},
        {"                        ", ' ', 24},
        {std::string("AB\0\0\0\0\0\0\0\0\0", 11), '\0', 9},
        {"A B  ", ' ', 2},
    };
    for (const auto& t : trails)
        EXPECT_EQ(
            CdxLeaf::trailing(bytes(t.key), static_cast<int>(t.key.size()), static_cast<std::uint8_t>(t.pad)),
            t.trailing)
            << "[" << t.key << "]";
}

}  // namespace
}  // namespace xpp
