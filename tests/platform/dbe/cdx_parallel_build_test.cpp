// CDX trees built from entries on several threads: the file is the one-thread build's byte for byte,
// however many packed leaves are kept and wherever the pages come from; a write that fails leaves the tree
// as the one-thread build leaves it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/dbe/cdx_bag.h"
#include "platform/dbe/cdx_tree.h"
#include "support/file_bytes.h"
#include "support/file_size_limit.h"
#include "tests/platform/dbe/cdx_test_support.h"
#include "tests/platform/dbe/cdx_tree_support.h"
#include "tests/platform/dbe/dbe_test_support.h"

namespace xpp {
namespace {

using cdxtest::raisedError;
using cdxtest::TempDir;
using cdxtest::walk;
using dbetest::Workers;
using Entry = cdxtest::TreeEntry;
using zytest::FileSizeLimit;
using zytest::readBytes;

constexpr int kKeyLen = 14;

// `count` entries in order: keys of 1 to 14 letters out of four, many of them repeated, so that leaves hold
// more or fewer entries and a thread that starts its leaves anywhere meets the true ones only after a
// while (the calling thread packs the leaves before that meeting itself).
std::vector<Entry> entries(std::uint32_t count, std::uint32_t seed) {
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    std::vector<Entry> out;
    for (std::uint32_t r = 1; r <= count; ++r) {
        std::string key(kKeyLen, ' ');
        const std::uint32_t len = 1 + next() % kKeyLen;
        for (std::uint32_t i = 0; i < len; ++i) key[i] = static_cast<char>('A' + next() % 4);
        out.emplace_back(key, r);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// A bag with the tag "T"; with `freed`, first a tag "OLD" holding those entries that is removed again, so
// that T's tree takes the pages OLD left on the free list before it takes new ones.
struct Bag {
    Bag(const std::string& path, const std::vector<Entry>* freed) : bag(CdxBag::create(path)) {
        CdxTagHeader h;
        h.keyLen = kKeyLen;
        h.keyExpr = "K";
        if (freed) {
            CdxTree old(bag->file(), bag->tags()[static_cast<std::size_t>(bag->addTag("OLD", h))].header,
                        ' ');
            cdxtest::buildFrom(old, *freed);
        }
        const std::uint32_t header = bag->tags()[static_cast<std::size_t>(bag->addTag("T", h))].header;
        if (freed) bag->removeTag("OLD");
        tree = std::make_unique<CdxTree>(bag->file(), header, ' ');
    }
    std::unique_ptr<CdxBag> bag;
    std::unique_ptr<CdxTree> tree;
};

void buildOnThreads(CdxTree& t, const std::vector<Entry>& e,
                    std::size_t keptBytes = CdxTree::kKeptLeafBytes) {
    t.buildFrom(
        [&](std::uint64_t i, const std::uint8_t*& k, std::uint32_t& r, std::string&) {
            k = reinterpret_cast<const std::uint8_t*>(e[i].first.data());
            r = e[i].second;
        },
        e.size(), keptBytes);
}

// Every leaf kept packed, none (each packed again when written) or some; a new file, or one whose free
// list hands out the pages of a removed tag (interior nodes and leaves, in another order than the file's).
TEST(CdxParallelBuild, WritesTheOneThreadFileHoweverManyLeavesAreKeptAndWhereverThePagesComeFrom) {
    const std::vector<Entry> all = entries(150000, 7);
    const std::vector<Entry> old = entries(40000, 11);
    const struct {
        const char* what;
        std::size_t keptBytes;
        bool overFreedPages;
    } cases[] = {
        {"all kept", CdxTree::kKeptLeafBytes, false},
        {"none kept", 0, false},
        {"300 leaves kept", 300 * 512, false},
        {"all kept, freed pages", CdxTree::kKeptLeafBytes, true},
        {"300 leaves kept, freed pages", 300 * 512, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        Bag one(dir.file("one.cdx"), c.overFreedPages ? &old : nullptr);
        Bag four(dir.file("four.cdx"), c.overFreedPages ? &old : nullptr);
        cdxtest::buildFrom(*one.tree, all);
        Workers workers(4);
        buildOnThreads(*four.tree, all, c.keptBytes);
        four.tree->verify();
        EXPECT_EQ(four.tree->count(), all.size());
        EXPECT_TRUE(readBytes(dir.file("four.cdx")) == readBytes(dir.file("one.cdx"))) << "files differ";
    }
}

// The disk fills up halfway through the new tree's pages: the error reaches the caller, and the file, opened
// again, holds the tree it held before, with the headers of before, on four threads as on one.
TEST(CdxParallelBuild, AWriteThatFailsLeavesTheTreeAsTheOneThreadBuildLeavesIt) {
    const std::vector<Entry> held = entries(3000, 3);
    const std::vector<Entry> all = entries(150000, 7);
    TempDir dir;
    std::uintmax_t grown = 0;  // bytes the new tree adds to the file
    {
        Bag probe(dir.file("probe.cdx"), nullptr);
        cdxtest::buildFrom(*probe.tree, held);
        const std::uintmax_t before = std::filesystem::file_size(dir.file("probe.cdx"));
        cdxtest::buildFrom(*probe.tree, all);
        grown = std::filesystem::file_size(dir.file("probe.cdx")) - before;
    }
    Workers workers(1);
    for (const int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        const std::string path = dir.file("t" + std::to_string(threads) + ".cdx");
        std::string headersBefore;  // the file's and the tag's
        std::uint32_t tagHeader = 0;
        auto headers = [&](const std::string& bytes) {
            return bytes.substr(0, CdxTagHeader::kSize) + bytes.substr(tagHeader, CdxTagHeader::kSize);
        };
        {
            Bag b(path, nullptr);
            cdxtest::buildFrom(*b.tree, held);
            tagHeader = b.tree->headerOffset();
            const std::string bytes = readBytes(path);
            headersBefore = headers(bytes);
            workers.set(threads);
            FileSizeLimit limit(static_cast<rlim_t>(bytes.size() + grown / 2));
            const ErrorRef err = raisedError([&] { buildOnThreads(*b.tree, all); });
            ASSERT_TRUE(err);
            EXPECT_EQ(err->genCode, XPP_ERR_WRITE);
        }
        EXPECT_TRUE(headers(readBytes(path)) == headersBefore);
        auto bag = CdxBag::open(path, false, false);
        CdxTree t(bag->file(), bag->tags()[static_cast<std::size_t>(bag->find("T"))].header, ' ');
        t.verify();
        EXPECT_EQ(walk(t), held);
    }
}

}  // namespace
}  // namespace xpp
