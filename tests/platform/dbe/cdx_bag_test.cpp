/*
 * Checks CDX index files in two directions: reading one that another runtime wrote, and writing
 * tags that must match it or survive a reopen. The fixture cdxpeople.cdx comes with a text listing
 * that holds both the records and the expected orders, so tree walks can be compared with record
 * numbers and with key values. A CdxBag supplies the file and each tag's header offset; a CdxTree
 * opened on that offset, with the pad byte for the key type, does the walking, seeking and
 * building. Tests that write do so in a temporary folder.
 */
#include "platform/dbe/cdx_bag.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/dbe/cdx_key.h"
#include "platform/dbe/cdx_tree.h"
#include "platform/value/convert.h"
#include "platform/value/date.h"
#include "tests/platform/dbe/cdx_test_support.h"

namespace xpp {
namespace {

using cdxtest::TempDir;

// The parts of a listed record that keys are compared with. CODE is not among them, so that tag is
// checked by its record numbers, count and structure but not by key value.
struct Row {
    std::string name, dat;
    double amount = 0;
};

// Reads the record lines at the head of the listing, keyed by record number, and stops at the
// first line starting with ORDER. Lines of fewer than eight parts are skipped, and a file that
// can't be opened gives an empty map.
std::map<std::uint32_t, Row> readRows(const std::string& path) {
    std::ifstream in(path);
    std::map<std::uint32_t, Row> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("ORDER", 0) == 0) break;
        std::vector<std::string> f;
        std::stringstream ss(line);
        std::string part;
        while (std::getline(ss, part, '|')) f.push_back(part);
        if (f.size() < 8) continue;
        Row r;
        r.name = f[2];
        r.amount = xpp::cNumber(f[3]);
        r.dat = f[4];
        rows[static_cast<std::uint32_t>(std::stoul(f[0]))] = r;
    }
    return rows;
}

std::string upper(std::string s) {
    // The cast to unsigned char matters for letters above 127: std::toupper is undefined for other
    // negative values.
    for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

TEST(CdxBag, ReadsEveryTagOfAFileWrittenByAnotherRuntime) {
    const auto expected = cdxtest::readExpectedOrders(cdxtest::fixture("cdxpeople.expected.txt"));
    const auto rows = readRows(cdxtest::fixture("cdxpeople.expected.txt"));
    // The two size checks stop the test at once, because the loop below indexes tags() by the
    // position in the listing.
    ASSERT_EQ(expected.size(), 5u);
    auto bag = CdxBag::open(cdxtest::fixture("cdxpeople.cdx"), true);
    ASSERT_EQ(bag->tags().size(), expected.size());
    // Key type of each tag, as evaluating its expression gives it.
    const std::map<std::string, char> types{
        {"NAME", 'C'}, {"AMOUNT", 'N'}, {"DAT", 'D'}, {"CODE", 'N'}, {"DATNAME", 'C'}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto& e = expected[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(bag->tags()[i].name, e.name);  // listed in creation order
        const char type = types.at(e.name);
        // The pad byte depends on the key type, which the caller has to supply here; a tag name
        // missing from the map makes types.at throw.
        CdxTree tree(bag->file(), bag->tags()[i].header, CdxKey::padFor(type));
        EXPECT_EQ(tree.header().keyExpr, e.key);
        EXPECT_EQ(tree.header().forExpr, e.forText);
        EXPECT_EQ(tree.header().unique(), e.unique);
        EXPECT_EQ(tree.header().descending, e.descending);
        tree.verify();
        std::vector<std::uint32_t> got;
        std::vector<std::string> keys;
        // A descending order is walked from its last entry backwards, which yields the records in
        // the sequence the listing gives.
        if (e.descending) {
            for (auto p = tree.last(); p.valid(); p = tree.prev(p)) {
                got.push_back(tree.recno(p));
                keys.emplace_back(reinterpret_cast<const char*>(tree.key(p)), tree.keyLen());
            }
        } else {
            for (auto p = tree.first(); p.valid(); p = tree.next(p)) {
                got.push_back(tree.recno(p));
                keys.emplace_back(reinterpret_cast<const char*>(tree.key(p)), tree.keyLen());
            }
        }
        EXPECT_EQ(got, e.recnos);
        EXPECT_EQ(tree.count(), e.recnos.size());
        // Every key is the value the expression gives for its record.
        for (std::size_t j = 0; j < got.size() && j < keys.size(); ++j) {
            const Row& row = rows.at(got[j]);
            const auto* k = reinterpret_cast<const std::uint8_t*>(keys[j].data());
            if (e.name == "NAME") {
                // The comparison covers the full key length, so the names in the listing must
                // carry their trailing blanks.
                ASSERT_EQ(keys[j], upper(row.name));
            } else if (e.name == "DATNAME") {
                ASSERT_EQ(keys[j], row.dat + upper(row.name));
            } else if (e.name == "DAT") {
                ASSERT_EQ(dtos(Date{CdxKey::decodeDate(k)}), row.dat);
            } else if (e.name == "AMOUNT") {
                ASSERT_DOUBLE_EQ(CdxKey::decodeNumber(k), row.amount);
            }
        }
    }
}

TEST(CdxBag, SeeksInAForeignFile) {
    auto bag = CdxBag::open(cdxtest::fixture("cdxpeople.cdx"), true);
    // The tag is listed as NAME, so this also checks that the lookup ignores case.
    const int i = bag->find("name");
    ASSERT_GE(i, 0);
    CdxTree tree(bag->file(), bag->tags()[static_cast<std::size_t>(i)].header, ' ');
    for (auto p = tree.first(); p.valid(); p = tree.next(p)) {
        const std::string key(reinterpret_cast<const char*>(tree.key(p)), tree.keyLen());
        const std::uint32_t rec = tree.recno(p);
        // Several records may share a key, so the record number is needed to come back to this
        // very entry.
        const auto f = tree.find(tree.key(p), rec);
        ASSERT_TRUE(f.valid()) << key;
        EXPECT_EQ(tree.recno(f), rec);
        // A seek on three bytes may land on an earlier entry with the same beginning, so just the
        // prefix is compared, not the record.
        const auto s = tree.seek(reinterpret_cast<const std::uint8_t*>(key.data()), 3, 0);
        ASSERT_TRUE(s.valid());
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(tree.key(s)), 3), key.substr(0, 3));
    }
    const std::string past = "ZZZZZZZZZZZZZZZZZZZZ";
    EXPECT_FALSE(tree.seek(reinterpret_cast<const std::uint8_t*>(past.data()), 20, 0).valid());
}

CdxTagHeader charHeader(int keyLen, const std::string& expr) {
    CdxTagHeader h;
    h.keyLen = keyLen;
    h.keyExpr = expr;
    return h;
}

// Each inner block ends by dropping its bag, so the next open has to find the tags in the file
// itself. addTag answers the tag's place in the list, which the expected 0, 1 and 2 follow.
TEST(CdxBag, CreatesReplacesInPlaceAndDestroysTags) {
    TempDir dir;
    const std::string path = dir.file("t.cdx");
    {
        auto bag = CdxBag::create(path);
        EXPECT_EQ(bag->addTag("zeta", charHeader(10, "ZETA")), 0);
        EXPECT_EQ(bag->addTag("Alpha", charHeader(10, "ALPHA")), 1);
        EXPECT_EQ(bag->addTag("mid", charHeader(10, "MID")), 2);
        CdxTree t(bag->file(), bag->tags()[1].header, ' ');
        // build pulls entries until the callback answers false. This one gives K1000 to K1499,
        // already ascending, for records 1 to 500; the key is static because k points into its
        // buffer after the callback has returned.
        t.build([n = 0](const std::uint8_t*& k, std::uint32_t& r) mutable {
            static std::string key;
            if (n == 500) return false;
            key = CdxKey::character("K" + std::to_string(1000 + n), 10);
            k = reinterpret_cast<const std::uint8_t*>(key.data());
            r = static_cast<std::uint32_t>(++n);
            return true;
        });
        EXPECT_EQ(t.count(), 500u);
    }
    {
        auto bag = CdxBag::open(path, false);
        ASSERT_EQ(bag->tags().size(), 3u);
        EXPECT_EQ(bag->tags()[0].name, "ZETA");
        EXPECT_EQ(bag->tags()[1].name, "ALPHA");
        const std::uint32_t alphaHeader = bag->tags()[1].header;
        const auto sizeBefore = bag->file().size();
        // Replacing keeps the place (and the header offset) and reuses the freed nodes.
        CdxTagHeader h = charHeader(12, "UPPER(ALPHA)");
        h.descending = true;
        EXPECT_EQ(bag->addTag("ALPHA", h), 1);
        EXPECT_EQ(bag->tags()[1].header, alphaHeader);
        CdxTree t(bag->file(), alphaHeader, ' ');
        EXPECT_EQ(t.header().keyExpr, "UPPER(ALPHA)");
        EXPECT_TRUE(t.header().descending);
        EXPECT_EQ(t.keyLen(), 12);
        // The 500 entries built under the old key must be gone: a replaced tag starts empty.
        EXPECT_EQ(t.count(), 0u);
        EXPECT_TRUE(bag->removeTag("zeta"));
        EXPECT_FALSE(bag->removeTag("zeta"));
        // Removing ZETA moved ALPHA to 0 and MID to 1, so the new tag comes in at 2.
        EXPECT_EQ(bag->addTag("new", charHeader(10, "NEW")), 2);
        // The size was taken before the replacement, so these 1024 bytes are the growth of all the
        // steps since: whatever else they wrote had to fit in space the file already had.
        EXPECT_EQ(bag->file().size(), sizeBefore + 1024);  // a new header always goes to the end
    }
    auto bag = CdxBag::open(path, true);
    ASSERT_EQ(bag->tags().size(), 3u);
    EXPECT_EQ(bag->tags()[0].name, "ALPHA");
    EXPECT_EQ(bag->tags()[1].name, "MID");
    EXPECT_EQ(bag->tags()[2].name, "NEW");
    EXPECT_EQ(bag->find("zeta"), -1);
}

}  // namespace
}  // namespace xpp

namespace xpp {
namespace {

// Rebuilding each tag of the foreign file from its own entries gives leaf pages that are byte for byte the
// other runtime's (apart from the sibling links, which name other offsets).
TEST(CdxBag, BulkBuildWritesTheLeavesOtherRuntimesWrite) {
    TempDir dir;
    auto src = CdxBag::open(cdxtest::fixture("cdxpeople.cdx"), true);
    auto dst = CdxBag::create(dir.file("copy.cdx"));
    const std::map<std::string, char> types{
        {"NAME", 'C'}, {"AMOUNT", 'N'}, {"DAT", 'D'}, {"CODE", 'N'}, {"DATNAME", 'C'}};
    for (const auto& tag : src->tags()) {
        SCOPED_TRACE(tag.name);
        const std::uint8_t pad = CdxKey::padFor(types.at(tag.name));
        CdxTree a(src->file(), tag.header, pad);
        std::vector<std::string> keys;
        std::vector<std::uint32_t> recs;
        for (auto p = a.first(); p.valid(); p = a.next(p)) {
            keys.emplace_back(reinterpret_cast<const char*>(a.key(p)), a.keyLen());
            recs.push_back(a.recno(p));
        }
        const int idx = dst->addTag(tag.name, a.header());
        CdxTree b(dst->file(), dst->tags()[static_cast<std::size_t>(idx)].header, pad);
        std::size_t i = 0;
        // The keys vector stays unchanged during the build, so the pointers handed out remain
        // valid.
        b.build([&](const std::uint8_t*& k, std::uint32_t& r) {
            if (i == keys.size()) return false;
            k = reinterpret_cast<const std::uint8_t*>(keys[i].data());
            r = recs[i++];
            return true;
        });
        auto pa = a.first(), pb = b.first();
        int leaves = 0;
        // The loop runs while either tree has a leaf left, so that a surplus leaf on one side
        // fails the assertion instead of going unnoticed.
        while (pa.valid() || pb.valid()) {
            ASSERT_TRUE(pa.valid() && pb.valid()) << "leaf counts differ";
            std::uint8_t pageA[512], pageB[512];
            src->file().read(pa.leaf, pageA, 512);
            dst->file().read(pb.leaf, pageB, 512);
            // Bytes 2 and 3 hold the entry count and 4 to 11 the sibling links, which are left
            // out; the second comparison takes the remaining 500 bytes, from 12 to 511.
            EXPECT_EQ(std::memcmp(pageA + 2, pageB + 2, 2), 0) << "leaf " << leaves;
            EXPECT_EQ(std::memcmp(pageA + 12, pageB + 12, 500), 0) << "leaf " << leaves;
            ++leaves;
            const int na = pageA[2] | pageA[3] << 8, nb = pageB[2] | pageB[3] << 8;
            // Stepping on from a leaf's last entry lands on the first of the next leaf: with 30
            // entries, next of index 29 leaves the page.
            pa = a.next({pa.leaf, na - 1});
            pb = b.next({pb.leaf, nb - 1});
        }
        // Without this, a tag with no entries would pass with nothing compared.
        EXPECT_GT(leaves, 0);
    }
}

}  // namespace
}  // namespace xpp

namespace xpp {
namespace {

TEST(CdxTagHeader, WritesTagHeadersAsOtherRuntimesDo) {
    auto bag = CdxBag::open(cdxtest::fixture("cdxpeople.cdx"), true);
    for (const auto& tag : bag->tags()) {
        SCOPED_TRACE(tag.name);
        std::uint8_t original[CdxTagHeader::kSize], written[CdxTagHeader::kSize];
        bag->file().read(tag.header, original, sizeof original);
        const auto h = CdxTagHeader::parse(original);
        // An assertion, since the result is dereferenced next.
        ASSERT_TRUE(h.has_value());
        h->serialize(written);
        EXPECT_EQ(std::memcmp(original, written, sizeof original), 0);
    }
    std::uint8_t bad[CdxTagHeader::kSize] = {};
    EXPECT_FALSE(CdxTagHeader::parse(bad).has_value());  // key length 0
    // With a usable key length in place, the second refusal has to come from the expression's
    // bounds.
    bad[12] = 10;
    bad[510] = 0x10;  // key expression runs past the pool without its NUL
    // Low byte first, F8 01 is an offset of 504; with the length of 16 the expression would end at
    // 520, past the 512 bytes of the pool.
    bad[508] = 0xF8;
    bad[509] = 0x01;
    EXPECT_FALSE(CdxTagHeader::parse(bad).has_value());
}

}  // namespace
}  // namespace xpp
