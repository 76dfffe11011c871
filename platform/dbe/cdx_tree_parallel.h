// A large tree of a compact compound index packed on several threads, in phases, into the very pages one
// thread writes. A leaf holds what fits from its first entry on, so:
//   findLeaves     each thread follows the leaves from the start of its stretch of entries, packing and
//                  keeping their pages, and checks that the entries come in order;
//   bridge         from the end of each stretch's leaves a thread follows the leaves on into the next stretch
//                  until they meet that stretch's own;
//   chooseLeaves   the leaves as one thread finds them (where a stretch did not end on a true leaf the
//                  calling thread follows the true ones itself);
//   place          the leaves' last entries read side by side; then the pages of the leaves and interior
//                  nodes taken in the order one thread takes them, the interior nodes made, nothing written;
//   write          the threads link the leaves and write every page once, in runs of adjacent pages.
// Only then may the tag's header lead to the new tree (the caller's part).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/dbe/cdx_tree.h"
#include "platform/dbe/cdx_tree_planner.h"

namespace xpp {

class CdxKeptLeaves;

class CdxParallelBuild {
  public:
    // The entries at(0) .. at(count - 1) on `workers` threads (at least 2); at most `keptBytes` of packed
    // leaves are kept (leaves beyond are packed again when written), and the leaves' last entries are
    // gathered for place() when they take at most a quarter of that.
    CdxParallelBuild(CdxFile& file, int keyLen, std::uint8_t pad, const CdxTree::EntryAt& at,
                     std::uint64_t count, int workers, std::size_t keptBytes);
    ~CdxParallelBuild();
    CdxParallelBuild(const CdxParallelBuild&) = delete;
    CdxParallelBuild& operator=(const CdxParallelBuild&) = delete;

    // Each stretch's own leaves. Raises XPP_ERR_CORRUPT when the entries are not in ascending order.
    void findLeaves();
    // The leaves that follow on from each stretch's end until they meet the next stretch's own.
    void bridge();
    // The leaves as one thread finds them; answers how many there are.
    std::size_t chooseLeaves();
    // Takes every page of the new tree (nothing written); answers the root's offset.
    std::uint32_t place();
    // Writes every page of the new tree, side by side.
    void write();

  private:
    // Records a true leaf that starts at `start` and whose page `keeper` kept as its `k`th (if it has one).
    void take(std::uint64_t start, std::size_t keeper, std::size_t k);
    // The last entry of every leaf, fetched side by side into lastKeys_/lastRecnos_ when they take at most a
    // quarter of the memory granted for kept leaves: entries merged from sorted parts lie all over memory,
    // and one thread reading them one by one waits on memory for each.
    void gatherLastEntries();
    // Links and writes the pages placed()[from, to).
    void writeShare(std::size_t from, std::size_t to);
    std::uint64_t leafEnd(std::size_t j) const { return j + 1 < leaves_.size() ? leaves_[j + 1] : count_; }

    struct Bridge {
        std::vector<std::uint64_t> starts;
        std::uint64_t end = 0;  // where its last leaf ends
        std::size_t meet = 0;   // with `met`: the next stretch's own leaf it meets
        bool met = false;
    };
    static constexpr std::uint32_t kNotKept = ~std::uint32_t(0);

    CdxFile& file_;
    int keyLen_;
    std::uint8_t pad_;
    const CdxTree::EntryAt& at_;
    std::uint64_t count_;
    std::size_t parts_;
    std::size_t keptPages_;                           // over all threads
    std::vector<std::uint64_t> stretch_;              // [p, p + 1): the entries of stretch p
    std::vector<std::vector<std::uint64_t>> starts_;  // each stretch's own leaves
    std::vector<std::uint64_t> ends_;                 // where the last leaf of each stretch ends
    std::vector<CdxKeptLeaves> kept_;                 // each stretch's, each bridge's, then the caller's
    std::vector<Bridge> bridges_;                     // [p]: from ends_[p - 1] into stretch p; [0] unused
    std::vector<std::uint64_t> leaves_;               // the true leaves' first entries
    std::vector<std::pair<std::uint32_t, std::uint32_t>> keptAt_;  // their pages: keeper and place there
    std::vector<std::uint32_t> offsets_;                           // their places in the file
    std::vector<std::uint8_t> lastKeys_;                           // their last entries (gathered)
    std::vector<std::uint32_t> lastRecnos_;
    CdxTreePlanner planner_;
};

}  // namespace xpp
