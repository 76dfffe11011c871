// One B+tree of a compact compound index: a tag, or the tag directory. Entries are (key, record number) in
// ascending order; interior entries hold the largest entry of their child. Every operation validates what it
// reads, so a corrupt file raises XPP_ERR_CORRUPT instead of crashing or looping.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/dbe/cdx_file.h"
#include "platform/dbe/cdx_key.h"
#include "platform/dbe/cdx_leaf.h"

namespace xpp {

class CdxTree {
  public:
    // A position: a leaf and an entry index. Valid until the tree changes.
    struct Pos {
        std::uint32_t leaf = CdxNode::kNone;
        int index = 0;
        bool valid() const { return leaf != CdxNode::kNone; }
    };
    // Supplies build() with entries in ascending (key, record) order; false at the end.
    using Source = std::function<bool(const std::uint8_t*& key, std::uint32_t& recno)>;

    // The tree whose header is at `headerOffset` (0 = the tag directory). `pad` is the byte that trailing
    // counts stand for. Raises XPP_ERR_CORRUPT when the header is not plausible.
    CdxTree(CdxFile& file, std::uint32_t headerOffset, std::uint8_t pad);
    // Writes a new tag header `h` (two pages at the end of the file) with an empty root leaf; returns its
    // offset. REQUIRES: h.fits().
    static std::uint32_t create(CdxFile& file, CdxTagHeader h);

    std::uint32_t headerOffset() const { return headerOffset_; }
    const CdxTagHeader& header();
    int keyLen() const { return keyLen_; }
    std::uint8_t pad() const { return pad_; }

    Pos first();
    Pos last();
    Pos next(Pos p);
    Pos prev(Pos p);
    // An entry a seek found, copied out of a leaf it did not put into the file's view cache.
    struct Found {
        bool copied = false;  // false: read the entry through key()/recno() or leafOf()
        std::uint32_t recno = 0;
        std::uint8_t key[CdxKey::kMaxLen + CdxLeaf::kSlack];
    };
    // The first entry whose first `len` key bytes and record number are >= (key, recno). With `found`, a leaf
    // the view cache does not hold is searched straight in the mapped page of an exclusive file, decoded only
    // up to the entry, and the entry is copied to `found`: seeks then keep the cache (and the interior nodes
    // in it) as it is, however many leaves the tag has.
    Pos seek(const std::uint8_t* key, int len, std::uint32_t recno, Found* found = nullptr);
    // The entry (key, recno) itself, or an invalid position.
    Pos find(const std::uint8_t* key, std::uint32_t recno);
    // REQUIRES: p.valid(). The pointer is valid until the next call on this tree's file.
    const std::uint8_t* key(Pos p);
    std::uint32_t recno(Pos p);
    // The record number of the entry `k` places from `p` in p's leaf; 0 when that is outside the leaf.
    // REQUIRES: p.valid().
    std::uint32_t recnoInLeaf(Pos p, int k);
    // The record number of the entry `k` places past the right end of `leaf` (k >= 0: entry k of its right
    // neighbour), or -k places before its left end (k < 0), read from the neighbour's page when the file is
    // mapped; 0 when it is not, or that is outside the neighbour. Loads no view: only a hint for reading
    // ahead.
    std::uint32_t recnoInNeighbour(const CdxView& leaf, long k);
    // The leaf of `p` as the file's view cache holds it (valid while file().viewEpoch() stays the same).
    // REQUIRES: p.valid().
    const CdxView& leafOf(Pos p);
    std::uint64_t viewEpoch() const { return file_.viewEpoch(); }
    // The leaf of `p` for a walk: the cached view when there is one, else, when the file's leaves outgrow the
    // cache (CdxFile::leavesOutgrowViews), decoded into `buf` from the map (the cache left alone), else
    // loaded into the cache as leafOf() does. `own` tells which: true when the view lies in `buf` (valid
    // until `buf` changes), false when in the cache (valid while viewEpoch() stays). REQUIRES: p.valid().
    const CdxView& walkLeaf(Pos p, std::vector<std::uint8_t>& buf, bool& own);
    // The leaf after (`forward`) or before `from` in the chain, read as walkLeaf() does into `buf`, checked
    // against `from`; null at the end of the chain.
    const CdxView* neighbourLeaf(const CdxView& from, bool forward, std::vector<std::uint8_t>& buf,
                                 bool& own);

    // Adds an entry (splitting nodes as needed). REQUIRES: key holds keyLen() bytes.
    void insert(const std::uint8_t* key, std::uint32_t recno);
    // Removes an entry (merging small nodes, freeing empty ones). False when it is not there.
    bool remove(const std::uint8_t* key, std::uint32_t recno);
    // Replaces the whole content with the entries of `src` (packed full, bottom-up), then frees the old
    // nodes.
    void build(const Source& src);
    // Entry `i` (0-based) of `count` in ascending order; called from several threads at once. `scratch` is
    // the calling thread's own, for keys that must be made.
    using EntryAt = std::function<void(std::uint64_t i, const std::uint8_t*& key, std::uint32_t& recno,
                                       std::string& scratch)>;
    // As build() over the entries at(0) .. at(count - 1), with the same bytes; large trees are packed on
    // the threads buildWorkers() grants: the leaves found and packed side by side, their pages placed as
    // one thread would place them, then linked and written side by side. The packed leaves are kept until
    // their places are known, `keptBytes` of them at most (leaves beyond are packed again when written); the
    // leaves' last entries, which place them, are read side by side when they take a quarter of that at most.
    static constexpr std::size_t kKeptLeafBytes = std::size_t(64) << 20;
    void buildFrom(const EntryAt& at, std::uint64_t count, std::size_t keptBytes = kKeptLeafBytes);
    // Removes every entry.
    void clear();
    // Frees every node and the header pages; the tree must not be used afterwards.
    void destroy();
    // Frees every node but keeps the header pages (for a new tag written at the same place).
    void freeTree();
    // Writes header `h` at `headerOffset` (two pages already allocated) with a new empty root leaf.
    static void writeEmpty(CdxFile& file, std::uint32_t headerOffset, CdxTagHeader h);

    // Relative position of entry (key, recno) among all entries, estimated from the tree's shape: 0.0 at the
    // first entry, 1.0 at the last, monotone in between. 0.0 for an empty tree.
    double fraction(const std::uint8_t* key, std::uint32_t recno);
    // An entry near relative position `f` (the inverse of fraction); invalid when the tree is empty.
    Pos atFraction(double f);

    std::uint64_t count();
    // Walks the whole tree and raises XPP_ERR_CORRUPT at the first inconsistency (order, separators, links).
    void verify();

  private:
    struct Step {
        std::uint32_t offset;
        std::size_t index;
    };
    std::uint32_t root();
    void setRoot(std::uint32_t off);
    const CdxNode& node(std::uint32_t off);
    const CdxView& view(std::uint32_t off);
    // The node at `off` as walkLeaf() reads a leaf.
    const CdxView& nodeForWalk(std::uint32_t off, std::vector<std::uint8_t>& buf, bool& own);
    std::vector<Step> descend(const std::uint8_t* key, int len, std::uint32_t recno);
    void put(const CdxNode& n);
    void store(std::vector<Step>& path, std::size_t level, CdxNode& n);
    void propagate(std::vector<Step>& path, std::size_t level, const CdxNode& n);
    void removeFrom(std::vector<Step>& path, std::size_t level, CdxNode& n);
    bool small(const CdxNode& n) const;
    void freeNodes(std::uint32_t root);
    std::size_t maxPages() const;
    [[noreturn]] void corrupt(const std::string& what);

    CdxFile& file_;
    std::uint32_t headerOffset_;
    std::uint8_t pad_;
    int keyLen_ = 0;
    CdxTagHeader header_;
    std::uint64_t generation_ = 0;
};

}  // namespace xpp
