#include "platform/dbe/cdx_file.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>
#include <vector>

#include "tests/platform/dbe/cdx_test_support.h"

namespace xpp {
namespace {

using cdxtest::TempDir;

std::array<std::uint8_t, CdxNode::kPageSize> pageOf(std::uint8_t fill) {
    std::array<std::uint8_t, CdxNode::kPageSize> p;
    p.fill(fill);
    return p;
}

std::vector<std::uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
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
    const auto bytes = fileBytes(path);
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

}  // namespace
}  // namespace xpp
