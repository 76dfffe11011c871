#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dbe/cdx_bag.h"
#include "platform/dbe/cdx_tree.h"
#include "tests/platform/dbe/cdx_test_support.h"
#include "tests/platform/dbe/cdx_tree_support.h"

namespace xpp {
namespace {

using cdxtest::buildFrom;
using cdxtest::raisedError;
using cdxtest::TempDir;
using cdxtest::walk;
using Entry = cdxtest::TreeEntry;

// A build is refused when an entry does not come after the one before it, wherever the keys first differ
// (inside or past the first eight bytes, in the last byte) and for equal keys by record number; the tree
// keeps what it held.
TEST(CdxTreeBuild, RefusesEntriesOutOfOrderAndKeepsTheTree) {
    struct Case {
        const char* what;
        Entry before, after;
    } cases[] = {
        {"first byte", {"B          ", 1}, {"A          ", 2}},
        {"ninth byte", {"ABCDEFGHJ  ", 1}, {"ABCDEFGHI  ", 2}},
        {"last byte", {"ABCDEFGHIJK", 1}, {"ABCDEFGHIJ ", 2}},
        {"byte above 0x7F", {"AB\xC0       ", 1}, {"AB\x41       ", 2}},
        {"equal keys, record numbers down", {"SAME       ", 9}, {"SAME       ", 8}},
        {"the same entry twice", {"SAME       ", 9}, {"SAME       ", 9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        auto bag = CdxBag::create(dir.file("t.cdx"));
        CdxTagHeader h;
        h.keyLen = 11;
        h.keyExpr = "K";
        const std::uint32_t header = bag->tags()[static_cast<std::size_t>(bag->addTag("T", h))].header;
        CdxTree t(bag->file(), header, ' ');
        std::vector<Entry> held;
        for (int i = 0; i < 3000; ++i) held.push_back({"HELD" + std::to_string(10000 + i) + "  ", 1 + i});
        buildFrom(t, held);
        std::vector<Entry> bad;
        for (int i = 0; i < 2000; ++i) bad.push_back({"A" + std::to_string(10000 + i) + "     ", 1 + i});
        bad.push_back(c.before);
        bad.push_back(c.after);
        bad.push_back({"ZZZ        ", 1});
        const auto err = raisedError([&] { buildFrom(t, bad); });
        ASSERT_TRUE(err);
        EXPECT_EQ(err->genCode, XPP_ERR_CORRUPT);
        t.verify();
        EXPECT_EQ(walk(t), held);
    }
}

}  // namespace
}  // namespace xpp
