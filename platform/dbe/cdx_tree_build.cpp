// CdxTree: writing a tree anew, on one thread (build) or on several (buildFrom), and freeing its nodes.
#include "platform/dbe/cdx_tree.h"

#include <algorithm>
#include <string>
#include <unordered_set>

#include "platform/dbe/build_workers.h"
#include "platform/dbe/cdx_bytes.h"
#include "platform/dbe/cdx_error.h"
#include "platform/dbe/cdx_interior.h"
#include "platform/dbe/cdx_page_runs.h"
#include "platform/dbe/cdx_tree_parallel.h"
#include "platform/dbe/cdx_tree_writer.h"
#include "platform/sys/error.h"

namespace xpp {

namespace {

constexpr std::size_t kPage = CdxNode::kPageSize;

}  // namespace

void CdxTree::build(const Source& src) {
    const std::uint32_t oldRoot = root();
    CdxFile::Batch batch(file_);
    CdxTreeWriter writer(file_, keyLen_, pad_);
    const std::uint8_t* k = nullptr;
    std::uint32_t r = 0;
    writer.start();
    while (src(k, r))
        if (!writer.add(k, r)) cdxError(XPP_ERR_CORRUPT, file_.path(), "Index build: entries out of order");
    const std::uint32_t newRoot = writer.finish();
    batch.flush();  // the new nodes are in the file before the header points to them
    setRoot(newRoot);
    freeNodes(oldRoot);
    file_.commit();
}

void CdxTree::buildFrom(const EntryAt& at, std::uint64_t count, std::size_t keptBytes) {
    auto inOrder = [&] {
        std::uint64_t i = 0;
        std::string scratch;
        build([&](const std::uint8_t*& key, std::uint32_t& recno) {
            if (i >= count) return false;
            at(i++, key, recno, scratch);
            return true;
        });
    };
    // Below this many entries threads cost more than they save.
    constexpr std::uint64_t kLeastForThreads = 65536;
    const int workers = count >= kLeastForThreads ? buildWorkers(count) : 1;
    if (workers <= 1) return inOrder();
    CdxParallelBuild parallel(file_, keyLen_, pad_, at, count, workers, keptBytes);
    parallel.findLeaves();
    parallel.bridge();
    if (parallel.chooseLeaves() < 2)
        return inOrder();  // one leaf is the root: written as one thread writes it
    const std::uint32_t oldRoot = root();
    const std::uint32_t newRoot = parallel.place();
    parallel.write();
    setRoot(newRoot);
    freeNodes(oldRoot);
    file_.commit();
}

void CdxTree::freeNodes(std::uint32_t rootOff) {
    // Level by level, each level's pages read in runs of nearby pages: only interior nodes are decoded.
    std::vector<std::uint32_t> level{rootOff}, all;
    std::unordered_set<std::uint32_t> seen;
    const std::size_t limit = maxPages();
    CdxNode interior;
    CdxFile::Batch batch(file_);
    while (!level.empty()) {
        for (const std::uint32_t off : level) {
            if (!seen.insert(off).second) corrupt("node reachable twice");
            if (seen.size() > limit) corrupt("too many nodes");
            if (off % kPage != 0 || off < CdxTagHeader::kSize || std::uint64_t(off) + kPage > file_.size())
                corrupt("node reference out of range");
        }
        std::sort(level.begin(), level.end());
        std::vector<std::uint32_t> below;
        readPagesInRuns(file_, level, [&](std::uint32_t off, const std::uint8_t* page) {
            const std::uint16_t attr = le16(page);
            if (attr > 3 || (!(attr & CdxNode::kLeaf) && !CdxInterior::decode(page, keyLen_, interior)))
                corrupt("node at offset " + std::to_string(off) + " is not valid");
            if (!(attr & CdxNode::kLeaf))
                below.insert(below.end(), interior.children.begin(), interior.children.end());
        });
        all.insert(all.end(), level.begin(), level.end());
        level.swap(below);
    }
    // Listed level by level, each level in file order: the free list hands the pages out in that order.
    file_.releaseAll(all);
    batch.flush();
}

void CdxTree::clear() {
    build([](const std::uint8_t*&, std::uint32_t&) { return false; });
}

void CdxTree::freeTree() {
    freeNodes(root());
    file_.commit();
}

void CdxTree::destroy() {
    freeNodes(root());
    file_.release(headerOffset_);
    file_.release(headerOffset_ + CdxNode::kPageSize);
    file_.commit();
}

}  // namespace xpp
