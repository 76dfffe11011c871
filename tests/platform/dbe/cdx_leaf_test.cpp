/*
 * Pins down the 512-byte leaf page: encode and decode must undo each other, the field widths must
 * follow from key length and largest record number, and pages that are too full or inconsistent
 * must be refused. A leaf stores just those key bytes that are neither shared with the key before
 * nor trailing padding, which is why the tests insert sorted keys. decodeEntries and lowerBound
 * read such pages into caller memory and are measured against the entries that were encoded. The
 * last test covers interior pages, whose entries have a fixed size.
 */
#include "platform/dbe/cdx_leaf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>

#include "platform/dbe/cdx_interior.h"

namespace xpp {
namespace {

// Pads or cuts the keys to keyLen with blanks and appends them in the order given, so the caller
// has to pass them ascending.
CdxNode leafOf(int keyLen, const std::vector<std::pair<std::string, std::uint32_t>>& entries) {
    CdxNode n;
    n.keyLen = keyLen;
    n.attr = CdxNode::kRoot | CdxNode::kLeaf;
    for (const auto& [k, r] : entries) {
        std::string key = k;
        key.resize(static_cast<std::size_t>(keyLen), ' ');
        n.insert(n.size(), reinterpret_cast<const std::uint8_t*>(key.data()), r);
    }
    return n;
}

TEST(CdxLeaf, EncodesTheWorkedExampleByteForByte) {
    const CdxNode n = leafOf(10, {{"ALPHA", 1}, {"ALPHABET", 2}, {"BETA", 3}});
    std::uint8_t page[512];
    ASSERT_TRUE(CdxLeaf::encode(n, ' ', page));
    const std::uint8_t header[] = {0x03, 0x00, 0x03, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                   0xD3, 0x01, 0xFF, 0xFF, 0x00, 0x00, 0x0F, 0x0F, 0x10, 0x04, 0x04, 0x03};
    EXPECT_EQ(std::memcmp(page, header, sizeof header), 0);
    const std::uint8_t entries[] = {0x01, 0x00, 0x50, 0x02, 0x00, 0x25, 0x03, 0x00, 0x60};
    EXPECT_EQ(std::memcmp(page + 24, entries, sizeof entries), 0);
    // Key bytes fill the page from its end towards the front. ALPHA takes the last five bytes;
    // ALPHABET shares those five and has two blanks of padding, so 10 - 5 - 2 = 3 bytes, BET, go
    // before it; BETA shares nothing and comes in front. That is 12 bytes, from 500 to the end.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(page + 500), 12), "BETABETALPHA");

    CdxNode back;
    ASSERT_TRUE(CdxLeaf::decode(page, 10, ' ', back));
    EXPECT_EQ(back.keys, n.keys);
    EXPECT_EQ(back.recnos, n.recnos);
}

TEST(CdxLeaf, WidthsGrowWithRecordNumbersAndKeyLength) {
    struct Case {
        int keyLen;
        std::uint32_t maxRec;
        int rec, dup, bytes;
    } cases[] = {
        {10, 3000, 16, 4, 3}, {8, 3000, 16, 4, 3},         {20, 3000, 14, 5, 3},      {20, 1000000, 22, 5, 4},
        {240, 100, 8, 8, 3},  {240, 0xFFFFFFFF, 32, 8, 6}, {1, 0xFFFFFFFF, 32, 1, 5},
    };
    for (const auto& c : cases) {
        // Whole bytes are filled by widening the record number first. For key length 10 and record
        // 3000 the needs are 12 + 4 + 4 = 20 bits, rounded up to 24, which leaves 16 for the
        // record number.
        const auto w = CdxLeaf::widthsFor(c.keyLen, c.maxRec);
        EXPECT_EQ(w.recBits, c.rec) << c.keyLen << "/" << c.maxRec;
        // A lower bound, because the record number stops at 32 bits: a one-byte key needs 32 + 1 +
        // 1 = 34 bits, the entry takes 40, and the six spare bits go to the two counts.
        EXPECT_GE(w.dupBits, c.dup);
        EXPECT_EQ(w.bytes, c.bytes);
        EXPECT_EQ(w.recBits + w.dupBits + w.trailBits, 8 * w.bytes);
    }
}

TEST(CdxLeaf, RoundTripsKeysOfEveryShape) {
    std::mt19937 rng(7);
    for (std::uint8_t pad : {std::uint8_t(' '), std::uint8_t(0)}) {
        CdxNode n;
        n.keyLen = 12;
        n.attr = CdxNode::kLeaf;
        std::vector<std::string> keys;
        for (int i = 0; i < 40; ++i) {
            std::string k(12, static_cast<char>(pad));
            // Lengths run from 0 to 12, so both a key of nothing but padding and one without
            // padding can occur.
            const int len = static_cast<int>(rng() % 13);
            for (int j = 0; j < len; ++j) k[static_cast<std::size_t>(j)] = static_cast<char>('A' + rng() % 3);
            keys.push_back(k);
        }
        // Prefix sharing works against the previous key, so the keys go in sorted. Duplicates are
        // likely with three letters and stay apart by their record numbers, which start at 0 here.
        std::sort(keys.begin(), keys.end());
        for (std::size_t i = 0; i < keys.size(); ++i)
            n.insert(i, reinterpret_cast<const std::uint8_t*>(keys[i].data()),
                     static_cast<std::uint32_t>(i * 977));
        std::uint8_t page[512];
        ASSERT_TRUE(CdxLeaf::encode(n, pad, page));
        CdxNode back;
        ASSERT_TRUE(CdxLeaf::decode(page, 12, pad, back));
        EXPECT_EQ(back.keys, n.keys);
        EXPECT_EQ(back.recnos, n.recnos);
    }
}

// Decoding into memory of the caller's own gives the same entries with and without spare bytes after the
// keys, for keys shorter and longer than the spare room, and writes nothing beyond that room.
TEST(CdxLeaf, DecodesEntriesIntoCallerMemoryWithOrWithoutSpareBytes) {
    std::mt19937 rng(11);
    for (int keyLen : {1, 8, 12, 20, 31, 32, 33, 64}) {
        for (std::uint8_t pad : {std::uint8_t(' '), std::uint8_t(0)}) {
            SCOPED_TRACE(std::to_string(keyLen) + "/" + std::to_string(pad));
            std::vector<std::string> keys;
            for (int i = 0; i < 120; ++i) {
                std::string k(static_cast<std::size_t>(keyLen), static_cast<char>(pad));
                const int len = static_cast<int>(rng() % static_cast<unsigned>(keyLen + 1));
                for (int j = 0; j < len; ++j)
                    k[static_cast<std::size_t>(j)] = static_cast<char>('A' + rng() % 3);
                keys.push_back(k);
            }
            std::sort(keys.begin(), keys.end());
            CdxNode n;
            n.keyLen = keyLen;
            n.attr = CdxNode::kLeaf;
            std::uint8_t page[512];
            // Fills the leaf until encode refuses, then takes the last entry back out, so that
            // longer keys are tested on a page that is nearly full.
            for (std::size_t i = 0; i < keys.size(); ++i) {
                n.insert(i, reinterpret_cast<const std::uint8_t*>(keys[i].data()), std::uint32_t(i * 31 + 1));
                if (!CdxLeaf::encode(n, pad, page)) {
                    n.erase(i);
                    break;
                }
            }
            // Encoded again so that the page matches n after the erase.
            ASSERT_TRUE(CdxLeaf::encode(n, pad, page));
            ASSERT_GT(n.size(), 3u);
            const std::size_t bytes = n.keys.size();
            for (bool slack : {false, true}) {
                const std::size_t room = slack ? CdxLeaf::kSlack : 0;
                // The 0xEE bytes mark memory that must stay untouched. Without slack they begin
                // right behind the last key; with it, the first kSlack bytes may be overwritten
                // and the 16 after them may not.
                std::vector<std::uint8_t> out(bytes + room + 16, 0xEE);
                std::vector<std::uint32_t> recnos(n.size());
                ASSERT_TRUE(CdxLeaf::decodeEntries(page, keyLen, pad, out.data(), recnos.data(), slack));
                EXPECT_TRUE(std::equal(n.keys.begin(), n.keys.end(), out.begin())) << slack;
                EXPECT_EQ(recnos, n.recnos) << slack;
                for (std::size_t i = bytes + room; i < out.size(); ++i)
                    ASSERT_EQ(out[i], 0xEE) << slack << " " << i;
            }
        }
    }
}

TEST(CdxLeaf, RefusesWhatDoesNotFitAndRejectsBrokenPages) {
    CdxNode n;
    n.keyLen = 20;
    n.attr = CdxNode::kLeaf;
    for (int i = 0; i < 30; ++i) {
        // One letter, six digits and thirteen X make exactly 20 bytes, so no padding can be saved.
        // Only a short prefix is shared between neighbours, and 30 such keys overflow the page.
        std::string k = "K" + std::to_string(100000 + i * 7919) + "XXXXXXXXXXXXX";
        k.resize(20, ' ');
        n.insert(n.size(), reinterpret_cast<const std::uint8_t*>(k.data()),
                 static_cast<std::uint32_t>(i + 1));
    }
    std::uint8_t page[512];
    EXPECT_FALSE(CdxLeaf::encode(n, ' ', page));
    EXPECT_GT(CdxLeaf::bytesNeeded(n, ' '), CdxLeaf::kSpace);

    const CdxNode ok = leafOf(10, {{"ALPHA", 1}, {"ALPHABET", 2}, {"BETA", 3}});
    ASSERT_TRUE(CdxLeaf::encode(ok, ' ', page));
    struct Damage {
        const char* what;
        int offset;
        std::uint8_t value;
    } damages[] = {
        {"entry bytes zero", 23, 0}, {"entry bytes nine", 23, 9},       {"bits exceed entry", 20, 30},
        {"key count huge", 3, 0x40}, {"first entry has dup", 26, 0x51}, {"dup beyond key", 29, 0xFF},
    };
    // Each round damages one byte of a fresh copy, so a refusal comes from that byte alone.
    // Offsets 26 and 29 are the last bytes of the first and second three-byte entries, which start
    // at 24.
    for (const auto& d : damages) {
        std::uint8_t bad[512];
        std::memcpy(bad, page, 512);
        bad[d.offset] = d.value;
        CdxNode out;
        EXPECT_FALSE(CdxLeaf::decode(bad, 10, ' ', out)) << d.what;
    }
}

// A search decoded only up to its entry finds what a search of the whole decoded leaf finds: for short keys
// (built with fixed-size copies) and long ones, by key prefix and record number, before, between and after
// the keys; a page that is no consistent leaf up to the entry is reported.
TEST(CdxLeaf, LowerBoundFindsWhatTheDecodedLeafHolds) {
    std::mt19937 rng(11);
    for (int keyLen : {10, 40}) {
        SCOPED_TRACE(keyLen);
        std::vector<std::pair<std::string, std::uint32_t>> entries;
        for (std::uint32_t r = 1; r <= 24; ++r) {
            std::string k(1 + rng() % 6, 'A');
            for (auto& ch : k) ch = static_cast<char>('A' + rng() % 3);
            entries.emplace_back(k, r * 5);
        }
        // Padding comes before sorting, because the page order is that of the full-length keys.
        for (auto& [k, r] : entries) k.resize(static_cast<std::size_t>(keyLen), ' ');
        std::sort(entries.begin(), entries.end());
        const CdxNode n = leafOf(keyLen, entries);
        std::uint8_t page[512];
        ASSERT_TRUE(CdxLeaf::encode(n, ' ', page));
        std::vector<std::pair<std::string, std::uint32_t>> targets;
        // Record numbers are multiples of 5, so r + 1 falls between entries. A prefix with record
        // 0 lands on the first key that starts with it, and one with 0xFFFFFFFF lands behind the
        // last such key.
        for (const auto& [k, r] : entries) {
            for (std::uint32_t d : {0u, 1u}) targets.emplace_back(k, r + d);
            targets.emplace_back(k.substr(0, 2), 0);
            targets.emplace_back(k.substr(0, 1), 0xFFFFFFFFu);
        }
        targets.emplace_back("", 0);
        targets.emplace_back("D", 0);
        for (const auto& [key, recno] : targets) {
            // Comparing just the target's length makes a prefix equal to the keys that begin with
            // it; the record number then decides.
            const auto expect = std::lower_bound(
                entries.begin(), entries.end(), std::make_pair(key, recno), [&](auto& e, auto& t) {
                    const int c = std::memcmp(e.first.data(), t.first.data(), t.first.size());
                    return c < 0 || (c == 0 && e.second < t.second);
                });
            std::uint8_t keyOut[40 + CdxLeaf::kSlack];
            std::uint32_t recnoOut = 0;
            const int at =
                CdxLeaf::lowerBound(page, keyLen, ' ', reinterpret_cast<const std::uint8_t*>(key.data()),
                                    static_cast<int>(key.size()), recno, keyOut, recnoOut);
            // With no entry at or after the target the result is the entry count, as for "D",
            // which lies above keys made of A to C. Key and record number are then not checked.
            ASSERT_EQ(at, expect - entries.begin()) << key << "/" << recno;
            if (expect == entries.end()) continue;
            EXPECT_EQ(std::string(reinterpret_cast<char*>(keyOut), static_cast<std::size_t>(keyLen)),
                      expect->first);
            EXPECT_EQ(recnoOut, expect->second);
        }
        std::uint8_t keyOut[40 + CdxLeaf::kSlack];
        std::uint32_t recnoOut = 0;
        page[23] = 9;  // bytes per entry out of range
        // The search key has length 0, so keyOut merely fills the parameter.
        EXPECT_EQ(CdxLeaf::lowerBound(page, keyLen, ' ', keyOut, 0, 0, keyOut, recnoOut), -1);
    }
}

TEST(CdxInterior, RoundTripsAndChecksCapacity) {
    CdxNode n;
    n.keyLen = 10;
    n.attr = CdxNode::kRoot;
    for (int i = 0; i < CdxInterior::capacity(10); ++i) {
        std::string k = "KEY" + std::to_string(100 + i);
        k.resize(10, ' ');
        n.insert(n.size(), reinterpret_cast<const std::uint8_t*>(k.data()), static_cast<std::uint32_t>(i * 3),
                 static_cast<std::uint32_t>(1024 + 512 * i));
    }
    // An entry takes 10 key bytes, 4 for the record number and 4 for the child, 18 in all. After
    // the 12-byte header 27 of them end at 498, while 28 would need 516 bytes.
    EXPECT_EQ(CdxInterior::capacity(10), 27);
    std::uint8_t page[512];
    ASSERT_TRUE(CdxInterior::encode(n, page));
    EXPECT_EQ(page[12 + 10], 0);  // record numbers are big-endian
    EXPECT_EQ(page[12 + 18 + 10 + 3], 3);
    CdxNode back;
    ASSERT_TRUE(CdxInterior::decode(page, 10, back));
    EXPECT_EQ(back.keys, n.keys);
    EXPECT_EQ(back.recnos, n.recnos);
    EXPECT_EQ(back.children, n.children);
    // A 28th entry is one too many for encode, and a page that claims 28 is refused by decode as
    // well.
    n.insert(0, n.key(0), 0, 0);
    EXPECT_FALSE(CdxInterior::encode(n, page));
    page[2] = 28;
    EXPECT_FALSE(CdxInterior::decode(page, 10, back));
}

}  // namespace
}  // namespace xpp
