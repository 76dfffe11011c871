// Free pages of a CDX file in the convention other programs read: the next free page in a page's first four
// bytes (little-endian, 0 ends), the head at header offset 4. A chain found in a file is used only when it
// leads through unused pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/dbe/cdx_bag.h"
#include "platform/dbe/cdx_bytes.h"
#include "platform/dbe/cdx_tree.h"
#include "platform/dbe/cdx_used_pages.h"
#include "platform/dbe/order_functions.h"
#include "tests/platform/dbe/dbe_test_support.h"

namespace xpp {
namespace {

constexpr std::uint32_t kPage = CdxNode::kPageSize;

// The pages of the chain from header offset 4, followed by their first four bytes as another program
// follows them. Fails the test when a link leaves the file, is off a page boundary, or meets a page in use.
std::vector<std::uint32_t> walkFreeChain(const std::string& path) {
    const auto bytes = dbetest::readByteVector(path);
    auto file = CdxFile::open(path, true);
    const auto used = cdxUsedPages(*file);
    EXPECT_TRUE(used.has_value()) << "the trees hold together";
    std::vector<std::uint32_t> chain;
    std::set<std::uint32_t> seen;
    for (std::uint32_t off = le32(bytes.data() + 4); off != 0; off = le32(bytes.data() + off)) {
        EXPECT_EQ(off % kPage, 0u) << "link " << off << " is on a page boundary";
        EXPECT_LE(std::uint64_t(off) + kPage, bytes.size()) << "link " << off << " is inside the file";
        if (off % kPage != 0 || std::uint64_t(off) + kPage > bytes.size()) break;
        EXPECT_FALSE(used && (*used)[off / kPage]) << "page " << off << " is in use";
        EXPECT_TRUE(seen.insert(off).second) << "the chain comes back to page " << off;
        if (!seen.count(off) || chain.size() > bytes.size() / kPage) break;
        chain.push_back(off);
    }
    return chain;
}

class CdxFreeChain : public dbetest::DbeTest {
  protected:
    void SetUp() override {
        DbeTest::SetUp();
        dbeLoad("CDXDBE", true);
        dbeBuild("DBFCDX", "DBFDBE", "CDXDBE");
        table = dir.file("t.dbf");
        bag = dir.file("t.cdx");
        dbCreate(table, dbetest::structure({dbetest::row("NAME", "C", 10), dbetest::row("NUM", "N", 6)}),
                 "DBFCDX");
        ASSERT_TRUE(dbUseArea(true, "DBFCDX", table, "T", false));
        for (int i = 1; i <= 2000; ++i) {
            ASSERT_TRUE(dbAppend());
            fieldPut(1, Value("K" + std::to_string(i * 7919 % 2000)));
            fieldPut(2, Value(double(i)));
            if (i % 4 == 0) dbDelete();
        }
        ordCreate("", "BYNAME", "NAME");
    }
    std::string table, bag;
};

TEST_F(CdxFreeChain, PackRebuildAndASecondCreateLeaveAChainThroughFreePagesOnly) {
    const struct Step {
        const char* what;
        void (*run)();
    } steps[] = {
        {"second ordCreate in the bag", [] { ordCreate("", "BYNUM", "NUM"); }},
        {"ordCreate replacing a tag", [] { ordCreate("", "BYNAME", "UPPER(NAME)"); }},
        {"pack", [] { dbPack(); }},
        {"ordListRebuild", [] { ordListRebuild(); }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.run();
        dbCommit();
        dbCloseArea();
        EXPECT_FALSE(walkFreeChain(bag).empty()) << "the step freed pages";
        ASSERT_TRUE(dbUseArea(true, "DBFCDX", table, "T", false));
    }
    // The pages come back into use from the chain, and the orders stay whole.
    const auto before = dbetest::readByteVector(bag).size();
    for (int i = 0; i < 300; ++i) {
        ASSERT_TRUE(dbAppend());
        fieldPut(1, Value("NEW" + std::to_string(i)));
        fieldPut(2, Value(double(5000 + i)));
    }
    dbCloseArea();
    walkFreeChain(bag);
    EXPECT_EQ(dbetest::readByteVector(bag).size(), before) << "new nodes took free pages";
    auto b = CdxBag::open(bag, true);
    for (const auto& tag : b->tags()) {
        CdxTree t(b->file(), tag.header, tag.name == "BYNUM" ? 0x00 : ' ');
        t.verify();
        EXPECT_EQ(t.count(), 1500u + 300u) << tag.name;
    }
}

TEST_F(CdxFreeChain, AChainFoundInTheFileIsUsedOnlyThroughUnusedPages) {
    ordCreate("", "BYNAME", "UPPER(NAME)");  // frees the first tree's pages
    dbCloseArea();
    const auto good = dbetest::readByteVector(bag);
    const std::uint32_t head = le32(good.data() + 4);
    ASSERT_NE(head, 0u);
    std::uint32_t live = 0;
    {
        auto b = CdxBag::open(bag, true);
        live = le32(dbetest::readByteVector(bag).data() + b->tags()[0].header);  // the tag's root
    }
    struct Case {
        const char* what;
        std::function<void(std::vector<unsigned char>&)> damage;
        bool used;  // whether the head page is handed out
    } cases[] = {
        {"the chain as written", [](auto&) {}, true},
        {"head on a live node", [&](auto& b) { put32(b.data() + 4, live); }, false},
        {"a later link to a live node", [&](auto& b) { put32(b.data() + head, live); }, false},
        {"a link off a page boundary", [&](auto& b) { put32(b.data() + head, 255); }, false},
        {"a link past the end", [&](auto& b) { put32(b.data() + head, 0x7FFFFE00); }, false},
        {"a link to the file header", [&](auto& b) { put32(b.data() + head, 512); }, false},
        {"a chain that loops", [&](auto& b) { put32(b.data() + head, head); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto bytes = good;
        c.damage(bytes);
        dbetest::writeBytes(bag, bytes);
        const std::uint32_t first = le32(bytes.data() + 4);
        {
            auto f = CdxFile::open(bag, false);
            const std::uint32_t got = f->allocate();
            if (c.used)
                EXPECT_EQ(got, first);
            else
                EXPECT_EQ(got, bytes.size()) << "a new page at the end";
            f->commit();
        }
        auto b = CdxBag::open(bag, true);
        for (const auto& tag : b->tags()) {
            CdxTree t(b->file(), tag.header, ' ');
            t.verify();
            EXPECT_EQ(t.count(), 2000u) << tag.name;
        }
        if (!c.used) {
            EXPECT_EQ(le32(dbetest::readByteVector(bag).data() + 4), 0u) << "the chain is dropped";
        }
    }
}

// A chain that another program left running backwards and jumping through the file is followed link by
// link: every free page is handed out in the chain's order before the file grows.
TEST_F(CdxFreeChain, AChainInAnyPageOrderIsHandedOutInItsOrder) {
    ordCreate("", "BYNUM", "NUM");
    ordDestroy("BYNAME");  // frees the first tree's pages
    dbCloseArea();
    auto bytes = dbetest::readByteVector(bag);
    std::vector<std::uint32_t> pages = walkFreeChain(bag);
    ASSERT_GE(pages.size(), 4u);
    // Backwards, then every other page from each end in turn.
    std::sort(pages.rbegin(), pages.rend());
    std::vector<std::uint32_t> order;
    for (std::size_t lo = 0, hi = pages.size(); lo < hi;) {
        order.push_back(pages[lo++]);
        if (lo < hi) order.push_back(pages[--hi]);
    }
    put32(bytes.data() + 4, order.front());
    for (std::size_t i = 0; i < order.size(); ++i)
        put32(bytes.data() + order[i], i + 1 < order.size() ? order[i + 1] : 0);
    dbetest::writeBytes(bag, bytes);
    auto f = CdxFile::open(bag, false);
    for (const std::uint32_t expected : order) ASSERT_EQ(f->allocate(), expected);
    EXPECT_EQ(f->allocate(), bytes.size()) << "then a new page at the end";
}

}  // namespace
}  // namespace xpp
