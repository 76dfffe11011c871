/*
 * Flags the file header, walks the tag directory to collect header offsets, then flags each tag's
 * header and walks its tree. All walks share one flag vector, so a page already reached through
 * one tree is not descended into again from another. Any failed check ends the whole run without a
 * result.
 */
#include "platform/dbe/cdx_used_pages.h"

#include <algorithm>

#include "platform/dbe/cdx_bytes.h"
#include "platform/dbe/cdx_interior.h"
#include "platform/dbe/cdx_leaf.h"
#include "platform/dbe/cdx_page_runs.h"

namespace xpp {

namespace {

constexpr std::uint32_t kPage = CdxNode::kPageSize;

class UsedPages {
  public:
    // The division rounds down, so a partial page at the end of the file gets no flag and inFile
    // refuses links to it.
    explicit UsedPages(CdxFile& file) : file_(file), used_(file.size() / kPage, false) {}

    bool markHeader(std::uint32_t offset) {
        if (!inFile(offset, CdxTagHeader::kSize)) return false;
        used_[offset / kPage] = used_[offset / kPage + 1] = true;
        return true;
    }

    // Marks the nodes of the tree under `root`; with `tags` set (the directory) collects its entries' record
    // numbers, the offsets of the tag headers. Level by level, each level's pages read in runs.
    bool markTree(std::uint32_t root, int keyLen, std::vector<std::uint32_t>* tags) {
        std::vector<std::uint32_t> level{root};
        while (!level.empty()) {
            std::vector<std::uint32_t> fresh;  // pages not met before, in file order
            for (const std::uint32_t off : level) {
                if (!inFile(off, kPage)) return false;
                // This also ends the walk when child links form a loop, because only newly flagged
                // pages lead to another level.
                if (used_[off / kPage]) continue;  // a header or a node met twice: not followed again
                used_[off / kPage] = true;
                fresh.push_back(off);
            }
            std::sort(fresh.begin(), fresh.end());
            std::vector<std::uint32_t> below;
            bool sound = true;
            readPagesInRuns(file_, fresh, [&](std::uint32_t, const std::uint8_t* page) {
                // The callback returns nothing that could stop the run, so pages after a bad one
                // are passed over and the level fails afterwards.
                if (!sound) return;
                const std::uint16_t attr = le16(page);
                CdxNode n;
                if (attr > 3) {
                    sound = false;
                } else if (attr & CdxNode::kLeaf) {
                    // Leaves are decoded only for the directory. With `tags` null the test stops
                    // before the assignment, so `sound` stays true and the leaf is merely flagged.
                    if (tags && (sound = CdxLeaf::decode(page, keyLen, ' ', n)))
                        tags->insert(tags->end(), n.recnos.begin(), n.recnos.end());
                } else if ((sound = CdxInterior::decode(page, keyLen, n))) {
                    below.insert(below.end(), n.children.begin(), n.children.end());
                }
            });
            if (!sound) return false;
            level.swap(below);
        }
        return true;
    }

    // Moves the flags out, so this must be the last call on the object.
    std::vector<bool> take() { return std::move(used_); }

  private:
    bool inFile(std::uint32_t offset, std::uint32_t len) const {
        // The sum is made in 64 bits: in 32 bits, a 512-byte page at 0xFFFFFE00 would wrap to 0
        // and pass.
        return offset % kPage == 0 && std::uint64_t(offset) + len <= std::uint64_t(used_.size()) * kPage;
    }

    CdxFile& file_;
    std::vector<bool> used_;
};

}  // namespace

std::optional<std::vector<bool>> cdxUsedPages(CdxFile& file) {
    UsedPages pages(file);
    if (!pages.markHeader(0)) return std::nullopt;
    std::vector<std::uint32_t> tags;
    if (!pages.markTree(file.header().root, file.header().keyLen, &tags)) return std::nullopt;
    std::uint8_t head[CdxTagHeader::kSize];
    for (std::uint32_t t : tags) {
        if (!pages.markHeader(t)) return std::nullopt;
        file.read(t, head, sizeof head);
        const auto h = CdxTagHeader::parse(head);
        if (!h || !pages.markTree(h->root, h->keyLen, nullptr)) return std::nullopt;
    }
    return pages.take();
}

}  // namespace xpp
