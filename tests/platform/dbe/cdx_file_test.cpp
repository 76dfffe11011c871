#include "platform/dbe/cdx_file.h"

#include <gtest/gtest.h>

#include "support/file_bytes.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/dbe/cdx_bytes.h"
#include "platform/dbe/cdx_leaf.h"
#include "support/padded.h"
#include "tests/platform/dbe/cdx_test_support.h"

namespace xpp {
namespace {

using cdxtest::TempDir;
using zytest::padded;

std::array<std::uint8_t, CdxNode::kPageSize> pageOf(std::uint8_t fill) {
    std::array<std::uint8_t, CdxNode::kPageSize> p;
    p.fill(fill);
    return p;
}

// Pages written in a batch, out of file order and some twice, read back from memory while held, a small
// write across a held page, and the file afterwards as if every write had gone straight through.
TEST(CdxFileBatch, HeldPagesReadBackAndReachTheFileAsWritten) {
    TempDir dir;
    const std::string path = dir.file("b.cdx");
    auto f = CdxFile::create(path);
    std::vector<std::uint32_t> pages;
    {
        CdxFile::Batch batch(*f);
        for (int i = 0; i < 5; ++i) pages.push_back(f->allocate());
        for (int i = 4; i >= 0; --i)
            f->write(pages[i], pageOf(std::uint8_t(0x10 + i)).data(), CdxNode::kPageSize);
        f->write(pages[1], pageOf(0x77).data(), CdxNode::kPageSize);
        std::array<std::uint8_t, CdxNode::kPageSize> back;
        f->read(pages[1], back.data(), back.size());
        EXPECT_EQ(back, pageOf(0x77));
        const std::uint8_t mark[4] = {1, 2, 3, 4};
        f->write(pages[3] + 100, mark, sizeof mark);
        f->read(pages[3], back.data(), back.size());
        EXPECT_EQ(back[99], 0x13);
        EXPECT_EQ(back[100], 1);
        EXPECT_EQ(back[103], 4);
        batch.flush();
    }
    f->commit();
    const auto bytes = zytest::readByteVector(path);
    ASSERT_EQ(bytes.size(), f->size());
    const std::uint8_t expected[] = {0x10, 0x77, 0x12, 0x13, 0x14};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(bytes[pages[i]], expected[i]);
        EXPECT_EQ(bytes[pages[i] + CdxNode::kPageSize - 1], expected[i]);
    }
    EXPECT_EQ(bytes[pages[3] + 101], 2);
}

// Pages released in a batch come back from allocate (last released first), also after the file is opened
// again, where the free list is read from the pages themselves.
TEST(CdxFileBatch, ReleasedPagesAreAllocatedAgainFromTheFreeList) {
    TempDir dir;
    const std::string path = dir.file("f.cdx");
    std::vector<std::uint32_t> pages;
    {
        auto f = CdxFile::create(path);
        for (int i = 0; i < 4; ++i) pages.push_back(f->allocate());
        CdxFile::Batch batch(*f);
        for (auto p : pages) f->release(p);
        EXPECT_EQ(f->allocate(), pages[3]);
        f->release(pages[3]);
        batch.flush();
        f->commit();
    }
    auto again = CdxFile::open(path, false);
    const auto size = again->size();
    for (int i = 3; i >= 0; --i) EXPECT_EQ(again->allocate(), pages[std::size_t(i)]);
    EXPECT_EQ(again->allocate(), size) << "the list is used up: the file grows";
}

// A leaf at `offset` holding `count` entries: key `key` padded to `keyLen`, record numbers from `firstRec`.
CdxNode leafAt(std::uint32_t offset, int keyLen, const std::string& key, std::uint32_t firstRec, int count) {
    CdxNode n;
    n.offset = offset;
    n.attr = CdxNode::kLeaf;
    n.keyLen = keyLen;
    std::string k = key;
    k.resize(static_cast<std::size_t>(keyLen), ' ');
    for (int i = 0; i < count; ++i)
        n.insert(n.size(), reinterpret_cast<const std::uint8_t*>(k.data()), firstRec + std::uint32_t(i));
    return n;
}

std::string keyText(const CdxView& v, std::size_t i) {
    return std::string(reinterpret_cast<const char*>(v.key(i)), v.keyLen);
}

// Writes `count` leaves in consecutive pages, leaf i keyed "K<i>" with records from i * 20 + 1, and returns
// their offsets.
std::vector<std::uint32_t> writeLeaves(CdxFile& f, int count, int keyLen, int entries) {
    std::vector<std::uint32_t> pages;
    CdxFile::Batch batch(f);
    for (int i = 0; i < count; ++i) pages.push_back(f.allocate());
    for (int i = 0; i < count; ++i)
        EXPECT_TRUE(
            f.putNode(leafAt(pages[i], keyLen, "K" + std::to_string(i), std::uint32_t(i) * 20 + 1, entries),
                      ' ', false));
    batch.flush();
    f.commit();
    return pages;
}

// Releasing many pages at once writes what releasing them one by one from the last to the first writes, with
// the free list in the same order, for pages in and out of file order, adjacent and apart, some held in a
// batch and some cached as nodes, on top of a list that is not empty.
TEST(CdxFileBatch, ReleasingPagesTogetherWritesWhatReleasingThemInTurnWrites) {
    TempDir dir;
    const std::vector<int> order = {7, 0, 1, 2, 9, 3, 300, 4, 5, 12, 299, 6};
    std::vector<std::vector<std::uint8_t>> files;
    for (const bool together : {false, true}) {
        const std::string path = dir.file(together ? "together.cdx" : "in_turn.cdx");
        std::vector<std::uint32_t> pages;
        {
            auto f = CdxFile::create(path);
            for (int i = 0; i < 302; ++i) pages.push_back(f->allocate());
            for (int i = 0; i < 302; ++i)
                ASSERT_TRUE(f->putNode(leafAt(pages[i], 10, "K" + std::to_string(i), 1, 3), ' ', i % 2 == 0));
            f->release(pages[301]);
            f->commit();
            CdxFile::Batch batch(*f);
            ASSERT_TRUE(f->putNode(leafAt(pages[5], 10, "HELD", 1, 2), ' '));
            std::vector<std::uint32_t> chosen;
            for (int i : order) chosen.push_back(pages[std::size_t(i)]);
            if (together) {
                f->releaseAll(chosen);
            } else {
                for (auto it = chosen.rbegin(); it != chosen.rend(); ++it) f->release(*it);
            }
            batch.flush();
            f->commit();
            for (std::size_t i = 0; i < chosen.size(); ++i) {
                // The next free page in the first four bytes, zeros after.
                std::uint8_t page[CdxNode::kPageSize];
                f->read(chosen[i], page, sizeof page);
                EXPECT_EQ(le32(page), i + 1 < chosen.size() ? chosen[i + 1] : pages[301]) << "page " << i;
                EXPECT_EQ(std::count(page + 4, page + sizeof page, 0), CdxNode::kPageSize - 4)
                    << "page " << i;
            }
        }
        files.push_back(zytest::readByteVector(path));
        auto again = CdxFile::open(path, false);
        std::vector<std::uint32_t> out;
        for (std::size_t i = 0; i < order.size() + 1; ++i) out.push_back(again->allocate());
        std::vector<std::uint32_t> expected;
        for (int i : order) expected.push_back(pages[std::size_t(i)]);
        expected.push_back(pages[301]);
        EXPECT_EQ(out, expected);
    }
    EXPECT_EQ(files[0], files[1]);
}

// The cached views show every change: a node put, a raw page written, a page released; and the node copy
// taken from a view matches it.
TEST(CdxFileViews, FollowEveryKindOfWrite) {
    TempDir dir;
    auto f = CdxFile::create(dir.file("v.cdx"));
    const std::uint32_t off = f->allocate();
    ASSERT_TRUE(f->putNode(leafAt(off, 10, "AA", 1, 2), ' '));
    const CdxView& first = f->view(off, 10, ' ');
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(keyText(first, 1), padded("AA", 10));
    EXPECT_EQ(first.recno(1), 2u);

    ASSERT_TRUE(f->putNode(leafAt(off, 10, "CC", 7, 1), ' ', false));
    const CdxView& put = f->view(off, 10, ' ');
    ASSERT_EQ(put.size(), 1u);
    EXPECT_EQ(keyText(put, 0), padded("CC", 10));
    EXPECT_EQ(put.recno(0), 7u);

    std::uint8_t page[CdxNode::kPageSize];
    ASSERT_TRUE(CdxLeaf::encode(leafAt(off, 10, "DD", 9, 3), ' ', page));
    f->write(off, page, sizeof page);
    const CdxView& raw = f->view(off, 10, ' ');
    ASSERT_EQ(raw.size(), 3u);
    EXPECT_EQ(keyText(raw, 2), padded("DD", 10));
    EXPECT_EQ(raw.recno(2), 11u);
    const CdxNode& n = f->node(off, 10, ' ');
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(n.keys.data()), n.keys.size()),
              padded("DD", 10) + padded("DD", 10) + padded("DD", 10));
    EXPECT_EQ(n.recnos, (std::vector<std::uint32_t>{9, 10, 11}));

    f->release(off);
    EXPECT_EQ(f->view(off, 10, ' ').size(), 0u) << "a free page holds no keys";
}

// A parent view remembers where it found its children; a child written since is read again, not the view
// remembered.
TEST(CdxFileViews, ChildrenFoundThroughAParentFollowWrites) {
    TempDir dir;
    auto f = CdxFile::create(dir.file("p.cdx"));
    const std::uint32_t left = f->allocate(), right = f->allocate(), root = f->allocate();
    ASSERT_TRUE(f->putNode(leafAt(left, 10, "A", 1, 2), ' ', false));
    ASSERT_TRUE(f->putNode(leafAt(right, 10, "B", 3, 2), ' ', false));
    CdxNode parent;
    parent.offset = root;
    parent.attr = CdxNode::kRoot;
    parent.keyLen = 10;
    parent.insert(0, reinterpret_cast<const std::uint8_t*>(padded("A", 10).data()), 2, left);
    parent.insert(1, reinterpret_cast<const std::uint8_t*>(padded("B", 10).data()), 4, right);
    ASSERT_TRUE(f->putNode(parent, ' ', false));
    struct Step {
        std::uint32_t rewrite;  // 0: none
        std::string key;
        std::uint32_t firstRec;
    } steps[] = {{0, "A", 1}, {0, "A", 1}, {left, "AA", 7}, {0, "AA", 7}, {right, "C", 9}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.key);
        if (step.rewrite != 0) {
            ASSERT_TRUE(f->putNode(leafAt(step.rewrite, 10, step.key, step.firstRec, 2), ' ', false));
        }
        const CdxView& p = f->view(root, 10, ' ');
        ASSERT_EQ(p.size(), 2u);
        const std::size_t i = step.rewrite == right ? 1 : 0;
        const CdxView& c = f->child(p, i, 10, ' ');
        ASSERT_EQ(c.size(), 2u);
        EXPECT_EQ(keyText(c, 1), padded(step.key, 10));
        EXPECT_EQ(c.recno(0), step.firstRec);
    }
}

// Pages read ahead during a walk in file order never hide a later write: neither this handle's own write to
// a page read ahead but not yet viewed, nor another handle's write seen through refresh().
TEST(CdxFileViews, PagesReadAheadFollowWrites) {
    TempDir dir;
    const std::string path = dir.file("r.cdx");
    auto writer = CdxFile::create(path);
    const auto pages = writeLeaves(*writer, 300, 12, 5);
    auto reader = CdxFile::open(path, false);
    for (int i = 0; i < 100; ++i) {
        const CdxView& v = reader->view(pages[i], 12, ' ');
        ASSERT_EQ(v.size(), 5u);
        EXPECT_EQ(keyText(v, 4), padded("K" + std::to_string(i), 12));
    }
    std::uint8_t page[CdxNode::kPageSize];
    ASSERT_TRUE(CdxLeaf::encode(leafAt(pages[120], 12, "OWN", 5, 1), ' ', page));
    reader->write(pages[120], page, sizeof page);
    reader->commit();
    for (int i = 100; i < 300; ++i) {
        SCOPED_TRACE(i);
        const CdxView& v = reader->view(pages[i], 12, ' ');
        EXPECT_EQ(keyText(v, 0), padded(i == 120 ? "OWN" : "K" + std::to_string(i), 12));
    }

    ASSERT_TRUE(writer->refresh());
    ASSERT_TRUE(writer->putNode(leafAt(pages[200], 12, "OTHER", 3, 2), ' '));
    writer->commit();
    EXPECT_TRUE(reader->refresh());
    for (int i = 0; i < 300; ++i) {
        SCOPED_TRACE(i);
        const CdxView& v = reader->view(pages[i], 12, ' ');
        const std::string want = i == 120 ? "OWN" : i == 200 ? "OTHER" : "K" + std::to_string(i);
        EXPECT_EQ(keyText(v, 0), padded(want, 12));
    }
}

// Leaves of long keys decode to far more memory than their pages: walking more of them than the view cache
// holds, twice, gives every entry right.
TEST(CdxFileViews, WalksBeyondTheCacheBoundStayRight) {
    TempDir dir;
    auto f = CdxFile::create(dir.file("big.cdx"));
    const int keyLen = 240, entries = 120, leaves = 3000;
    const auto pages = writeLeaves(*f, leaves, keyLen, entries);
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < leaves; ++i) {
            const CdxView& v = f->view(pages[i], keyLen, ' ');
            ASSERT_EQ(v.size(), std::size_t(entries)) << i;
            ASSERT_EQ(keyText(v, entries - 1), padded("K" + std::to_string(i), std::size_t(keyLen))) << i;
            ASSERT_EQ(v.recno(entries - 1), std::uint32_t(i) * 20 + entries) << i;
        }
    }
}

}  // namespace
}  // namespace xpp
