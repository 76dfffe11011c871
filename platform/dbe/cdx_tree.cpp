/*
 * Searches, walks and edits a B+tree stored in the pages of a CDX file. Lookups go down from the
 * root by binary search and can then move sideways along the leaf chain. Changes go down recording
 * a path of node offsets and entry indexes, edit a copy of the leaf, and carry splits, merges and
 * new separators back up that path before one commit. Separators must equal the largest entry of
 * their child, which the edits maintain and verify() checks. Nodes and views belong to the file's
 * cache, so a key needed after loading another page is copied first.
 */
#include "platform/dbe/cdx_tree.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "platform/dbe/cdx_bytes.h"
#include "platform/dbe/cdx_error.h"
#include "platform/dbe/cdx_interior.h"
#include "platform/dbe/cdx_key.h"
#include "platform/dbe/cdx_leaf.h"
#include "platform/dbe/key_bytes.h"
#include "platform/sys/error.h"

namespace xpp {

namespace {

// Bounds each descent, so child references that form a loop in a damaged file end in an error
// instead of an endless walk.
constexpr std::size_t kMaxDepth = 32;
constexpr std::uint32_t kNone = CdxNode::kNone;

// Compares entry (k, r) with the target (key over `len` bytes, recno).
int compare(const std::uint8_t* k, std::uint32_t r, const std::uint8_t* key, int len, std::uint32_t recno) {
    const int c = compareKeyBytes(k, key, static_cast<std::size_t>(len));
    if (c != 0) return c;
    return r < recno ? -1 : (r > recno ? 1 : 0);
}

// The first entry not before (key over `len` bytes, recno). Written so that the compiler can choose without
// branching: the outcome of each probe is unpredictable.
std::size_t lowerBound(const CdxView& n, const std::uint8_t* key, int len, std::uint32_t recno) {
    // With a shortened `len`, entries sharing the prefix are not sorted by record number among
    // themselves; a `recno` of 0 then lands on the first of them. The result equals size() when
    // every entry is before the target.
    const std::uint32_t* recnos = n.recnos();
    std::size_t lo = 0, count = n.size();
    while (count > 0) {
        const std::size_t half = count / 2;
        const std::size_t mid = lo + half;
        const int c = compareKeyBytes(n.key(mid), key, static_cast<std::size_t>(len));
        const bool before = c < 0 || (c == 0 && recnos[mid] < recno);
        lo = before ? mid + 1 : lo;
        count = before ? count - half - 1 : half;
    }
    return lo;
}

// Strict order: two entries with the same key and record number also fail.
bool ascending(const CdxNode& n) {
    for (std::size_t i = 1; i < n.size(); ++i)
        if (compare(n.key(i - 1), n.recnos[i - 1], n.key(i), n.keyLen, n.recnos[i]) >= 0) return false;
    return true;
}

}  // namespace

CdxTree::CdxTree(CdxFile& file, std::uint32_t headerOffset, std::uint8_t pad)
    : file_(file), headerOffset_(headerOffset), pad_(pad) {
    // keyLen_ is still 0 here, which makes header() load the header instead of returning its
    // cached copy. Nodes can be decoded only once keyLen_ is set from the result.
    header();
    keyLen_ = header_.keyLen;
}

std::uint32_t CdxTree::create(CdxFile& file, CdxTagHeader h) {
    const std::uint32_t off = file.allocate(2);
    writeEmpty(file, off, std::move(h));
    return off;
}

void CdxTree::writeEmpty(CdxFile& file, std::uint32_t off, CdxTagHeader h) {
    // The root leaf is allocated first because the header has to carry its offset. It holds no
    // keys, so the pad byte passed to putNode() has nothing to act on.
    CdxNode root;
    root.offset = file.allocate();
    root.attr = CdxNode::kRoot | CdxNode::kLeaf;
    root.keyLen = h.keyLen;
    file.putNode(root, 0x20);
    h.root = root.offset;
    h.freeList = 0;
    std::uint8_t buf[CdxTagHeader::kSize];
    h.serialize(buf);
    file.write(off, buf, sizeof buf);
    file.dropCache();
}

void CdxTree::corrupt(const std::string& what) {
    cdxCorrupt(file_.path(), what);
}

const CdxTagHeader& CdxTree::header() {
    // The cached copy serves as long as the file's generation stays the same. After a change a
    // tag's header is read again and its key length must match, since nodes are decoded with
    // keyLen_.
    if (keyLen_ != 0 && generation_ == file_.generation()) return header_;
    if (headerOffset_ == 0) {
        header_ = file_.header();
    } else {
        // Bytes 0 to 1023 are the file header, so a tag header can start no earlier than 1024 and
        // has to lie on a page boundary.
        if (headerOffset_ % CdxNode::kPageSize != 0 || headerOffset_ < CdxTagHeader::kSize)
            corrupt("tag header reference out of range");
        std::uint8_t buf[CdxTagHeader::kSize];
        file_.read(headerOffset_, buf, sizeof buf);
        auto h = CdxTagHeader::parse(buf);
        if (!h) corrupt("tag header at offset " + std::to_string(headerOffset_) + " is not valid");
        if (keyLen_ != 0 && h->keyLen != keyLen_) corrupt("tag key length changed");
        header_ = *h;
    }
    generation_ = file_.generation();
    return header_;
}

std::uint32_t CdxTree::root() {
    return headerOffset_ == 0 ? file_.header().root : header().root;
}

void CdxTree::setRoot(std::uint32_t off) {
    if (headerOffset_ == 0) {
        file_.setDirectoryRoot(off);
        return;
    }
    header();
    std::uint8_t b[4];
    put32(b, off);
    file_.write(headerOffset_, b, 4);
    header_.root = off;
}

const CdxNode& CdxTree::node(std::uint32_t off) {
    return file_.node(off, keyLen_, pad_);
}

const CdxView& CdxTree::view(std::uint32_t off) {
    return file_.view(off, keyLen_, pad_);
}

void CdxTree::put(const CdxNode& n) {
    if (!file_.putNode(n, pad_)) corrupt("node does not fit");  // callers split before; never expected
}

std::size_t CdxTree::maxPages() const {
    return static_cast<std::size_t>(file_.size() / CdxNode::kPageSize) + 1;
}

// Returns the path from the root to the leaf. The last index is the insertion place and may equal
// the leaf's size, so callers check it before reading an entry there.
std::vector<CdxTree::Step> CdxTree::descend(const std::uint8_t* key, int len, std::uint32_t recno) {
    std::vector<Step> path;
    const CdxView* n = &view(root());
    for (std::size_t depth = 0; depth < kMaxDepth; ++depth) {
        if (n->leaf()) {
            path.push_back({n->offset, lowerBound(*n, key, len, recno)});
            return path;
        }
        if (n->empty()) corrupt("empty interior node");
        std::size_t i = lowerBound(*n, key, len, recno);
        // A target beyond the last separator still goes into the last child; after an insert
        // there, store() raises the separators.
        if (i == n->size()) i = n->size() - 1;
        path.push_back({n->offset, i});
        n = &file_.child(*n, i, keyLen_, pad_);
    }
    corrupt("tree too deep");
}

CdxTree::Pos CdxTree::first() {
    std::uint32_t off = root();
    for (std::size_t depth = 0; depth < kMaxDepth; ++depth) {
        const CdxView& n = view(off);
        if (n.empty()) {
            // Only a root leaf may be empty, which means an empty tree; an empty node lower down
            // is damage.
            if (n.leaf() && depth == 0) return {};
            corrupt("empty node");
        }
        if (n.leaf()) return {off, 0};
        off = n.child(0);
    }
    corrupt("tree too deep");
}

CdxTree::Pos CdxTree::last() {
    std::uint32_t off = root();
    for (std::size_t depth = 0; depth < kMaxDepth; ++depth) {
        const CdxView& n = view(off);
        if (n.empty()) {
            if (n.leaf() && depth == 0) return {};
            corrupt("empty node");
        }
        if (n.leaf()) return {off, static_cast<int>(n.size()) - 1};
        off = n.child(n.size() - 1);
    }
    corrupt("tree too deep");
}

CdxTree::Pos CdxTree::next(Pos p) {
    const CdxView& n = view(p.leaf);
    if (!n.leaf() || p.index < 0 || static_cast<std::size_t>(p.index) >= n.size()) corrupt("stale position");
    if (static_cast<std::size_t>(p.index) + 1 < n.size()) return {p.leaf, p.index + 1};
    const std::uint32_t right = n.right;
    if (right == kNone) return {};
    // Loading the right neighbour may displace this view, so the last entry is copied first. The
    // neighbour must begin strictly after it, which also stops a chain that loops back.
    std::uint8_t lastKey[CdxKey::kMaxLen];
    std::memcpy(lastKey, n.key(n.size() - 1), static_cast<std::size_t>(keyLen_));
    const std::uint32_t lastRec = n.recno(n.size() - 1);
    const CdxView& r = view(right);
    if (!r.leaf() || r.empty() || compare(r.key(0), r.recno(0), lastKey, keyLen_, lastRec) <= 0)
        corrupt("broken leaf chain");
    return {right, 0};
}

CdxTree::Pos CdxTree::prev(Pos p) {
    const CdxView& n = view(p.leaf);
    if (!n.leaf() || p.index < 0 || static_cast<std::size_t>(p.index) >= n.size()) corrupt("stale position");
    if (p.index > 0) return {p.leaf, p.index - 1};
    const std::uint32_t left = n.left;
    if (left == kNone) return {};
    std::uint8_t firstKey[CdxKey::kMaxLen];
    std::memcpy(firstKey, n.key(0), static_cast<std::size_t>(keyLen_));
    const std::uint32_t firstRec = n.recno(0);
    const CdxView& l = view(left);
    if (!l.leaf() || l.empty() ||
        compare(l.key(l.size() - 1), l.recno(l.size() - 1), firstKey, keyLen_, firstRec) >= 0)
        corrupt("broken leaf chain");
    return {left, static_cast<int>(l.size()) - 1};
}

CdxTree::Pos CdxTree::seek(const std::uint8_t* key, int len, std::uint32_t recno, Found* found) {
    len = std::clamp(len, 0, keyLen_);
    if (found) found->copied = false;
    const CdxView* n = &view(root());
    for (std::size_t depth = 0; depth < kMaxDepth; ++depth) {
        std::size_t i = lowerBound(*n, key, len, recno);
        if (n->leaf()) {
            if (i < n->size()) return {n->offset, static_cast<int>(i)};
            if (n->empty()) return {};
            // Separators are the largest entries of their subtrees, so the next leaf's first entry is the
            // answer.
            return next({n->offset, static_cast<int>(n->size()) - 1});
        }
        if (n->empty()) corrupt("empty interior node");
        if (i == n->size()) i = n->size() - 1;
        // Views already held come first; the mapped page is tried only on a miss and only when the
        // caller passed `found`. The root itself is always loaded as a view.
        if (const CdxView* held = file_.heldChild(*n, i, keyLen_)) {
            n = held;
            continue;
        }
        const std::uint32_t off = n->child(i);
        if (const std::uint8_t* page = found ? file_.mappedPage(off) : nullptr) {
            const std::uint16_t attr = le16(page);
            // Only attributes 0 to 3 with the leaf bit set are searched raw; interior pages and
            // other values go through child() below.
            if (attr <= 3 && (attr & CdxNode::kLeaf)) {
                const int at =
                    CdxLeaf::lowerBound(page, keyLen_, pad_, key, len, recno, found->key, found->recno);
                if (at < 0) corrupt("node at offset " + std::to_string(off) + " is not valid");
                if (at < le16(page + 2)) {
                    found->copied = true;
                    return {off, at};
                }
                // Every entry is before the target (only where a separator is out of date): the leaf is
                // read whole below, as any other.
            }
        }
        n = &file_.child(*n, i, keyLen_, pad_);
    }
    corrupt("tree too deep");
}

CdxTree::Pos CdxTree::find(const std::uint8_t* key, std::uint32_t recno) {
    Pos p = seek(key, keyLen_, recno);
    if (!p.valid()) return {};
    const CdxView& n = view(p.leaf);
    const auto i = static_cast<std::size_t>(p.index);
    if (n.recno(i) != recno || std::memcmp(n.key(i), key, static_cast<std::size_t>(keyLen_)) != 0) return {};
    return p;
}

const std::uint8_t* CdxTree::key(Pos p) {
    return leafOf(p).key(static_cast<std::size_t>(p.index));
}

std::uint32_t CdxTree::recno(Pos p) {
    return leafOf(p).recno(static_cast<std::size_t>(p.index));
}

const CdxView& CdxTree::leafOf(Pos p) {
    const CdxView& n = view(p.leaf);
    if (!n.leaf() || p.index < 0 || static_cast<std::size_t>(p.index) >= n.size()) corrupt("stale position");
    return n;
}

const CdxView& CdxTree::nodeForWalk(std::uint32_t offset, std::vector<std::uint8_t>& buf, bool& own) {
    const CdxView* n = file_.cachedView(offset, keyLen_);
    own = false;
    // decodeLeaf() may return null; then `own` stays false and the page is loaded as a view like
    // any other.
    if (!n && file_.leavesOutgrowViews()) {
        n = file_.decodeLeaf(offset, keyLen_, pad_, buf);
        own = n != nullptr;
    }
    return n ? *n : view(offset);
}

const CdxView& CdxTree::walkLeaf(Pos p, std::vector<std::uint8_t>& buf, bool& own) {
    const CdxView& n = nodeForWalk(p.leaf, buf, own);
    if (!n.leaf() || p.index < 0 || static_cast<std::size_t>(p.index) >= n.size()) corrupt("stale position");
    return n;
}

const CdxView* CdxTree::neighbourLeaf(const CdxView& from, bool forward, std::vector<std::uint8_t>& buf,
                                      bool& own) {
    const std::uint32_t offset = forward ? from.right : from.left;
    if (offset == kNone) return nullptr;
    const std::size_t edge = forward ? from.size() - 1 : 0;
    std::uint8_t edgeKey[CdxKey::kMaxLen];
    // `from` may itself lie in `buf`, which nodeForWalk() can overwrite, so its neighbour offset
    // and edge entry are taken beforehand.
    std::memcpy(edgeKey, from.key(edge), static_cast<std::size_t>(keyLen_));
    const std::uint32_t edgeRec = from.recno(edge);
    const CdxView* n = &nodeForWalk(offset, buf, own);
    if (!n->leaf() || n->empty()) corrupt("broken leaf chain");
    const std::size_t near = forward ? 0 : n->size() - 1;
    const int c = compare(n->key(near), n->recno(near), edgeKey, keyLen_, edgeRec);
    if (forward ? c <= 0 : c >= 0) corrupt("broken leaf chain");
    return n;
}

std::uint32_t CdxTree::recnoInLeaf(Pos p, int k) {
    const CdxView& n = view(p.leaf);
    const long i = long(p.index) + k;
    if (!n.leaf() || i < 0 || static_cast<std::size_t>(i) >= n.size()) return 0;
    return n.recno(static_cast<std::size_t>(i));
}

std::uint32_t CdxTree::recnoInNeighbour(const CdxView& leaf, long k) {
    const std::uint8_t* p = file_.peekPage(k >= 0 ? leaf.right : leaf.left);
    if (!p || !(le16(p) & CdxNode::kLeaf)) return 0;
    // For a left neighbour with 20 entries, k = -1 gives entry 19 and k = -20 entry 0; k = -21
    // gives -1, which returns 0.
    const long i = k >= 0 ? k : long(le16(p + 2)) + k;
    return i >= 0 && i <= 0xFFFF ? CdxLeaf::recnoAt(p, int(i)) : 0;
}

void CdxTree::insert(const std::uint8_t* key, std::uint32_t recno) {
    auto path = descend(key, keyLen_, recno);
    // Edits are made on a copy, and store() writes it back. The commit comes once, after all nodes
    // touched by splits are stored.
    CdxNode leaf = node(path.back().offset);
    leaf.insert(path.back().index, key, recno);
    store(path, path.size() - 1, leaf);
    file_.commit();
}

// Carries the largest entry of the node at `level` up into the separators above it. It ends at the
// first ancestor whose separator already matches, or whose changed separator is not its last,
// because then that ancestor's own largest entry has not moved. `child` must not be empty.
void CdxTree::propagate(std::vector<Step>& path, std::size_t level, const CdxNode& child) {
    const std::uint8_t* maxKey = child.key(child.size() - 1);
    const std::uint32_t maxRec = child.recnos.back();
    std::vector<std::uint8_t> k(maxKey, maxKey + keyLen_);
    for (std::size_t l = level; l > 0; --l) {
        const Step s = path[l - 1];
        const CdxNode& p = node(s.offset);
        if (s.index >= p.size()) corrupt("stale path");
        if (p.recnos[s.index] == maxRec && std::memcmp(p.key(s.index), k.data(), k.size()) == 0) return;
        CdxNode pc = p;
        pc.setEntry(s.index, k.data(), maxRec);
        put(pc);
        if (s.index + 1 != pc.size()) return;
    }
}

// Writes the changed node at `level` of the path, splitting it if it does not fit its page; the
// caller's copy is modified. Because a split adds an entry to the parent, the method calls itself
// one level up, ending when a node fits or a new root is made.
void CdxTree::store(std::vector<Step>& path, std::size_t level, CdxNode& n) {
    if (CdxFile::fits(n, pad_)) {
        put(n);
        if (level > 0 && !n.empty()) propagate(path, level, n);
        return;
    }
    // Split: the upper half moves into a new right neighbour.
    CdxNode right;
    right.offset = file_.allocate();
    right.keyLen = keyLen_;
    // Neither half keeps the root flag: if the old node was the root, a new root is put above
    // both.
    right.attr = static_cast<std::uint16_t>(n.attr & ~CdxNode::kRoot);
    const bool wasRoot = n.root() || level == 0;
    n.attr = right.attr;
    std::size_t s = n.size() / 2;
    // Whether a node fits depends on more than its entry count, so the middle is only a first
    // guess. Trial copies shift the split point by one entry out of the half that overflows: with
    // 20 entries it starts at 10 and goes to 9 if the left half is too big.
    for (std::size_t tries = 0; tries < n.size(); ++tries) {
        CdxNode l = n, r;
        r.keyLen = keyLen_;
        r.attr = n.attr;
        l.moveTail(s, r);
        const bool lf = CdxFile::fits(l, pad_), rf = CdxFile::fits(r, pad_);
        if (lf && rf) break;
        if (!lf && s > 1)
            --s;
        else if (!rf && s + 1 < n.size())
            ++s;
        else
            break;
    }
    n.moveTail(s, right);
    // The lower half keeps its offset, so the left neighbour's link and the parent's child
    // reference stay valid; only the old right neighbour needs its back link changed.
    right.left = n.offset;
    right.right = n.right;
    n.right = right.offset;
    if (right.right != kNone) {
        CdxNode rr = node(right.right);
        rr.left = right.offset;
        put(rr);
    }
    put(n);
    put(right);
    std::vector<std::uint8_t> nMax(n.key(n.size() - 1), n.key(n.size() - 1) + keyLen_);
    std::vector<std::uint8_t> rMax(right.key(right.size() - 1), right.key(right.size() - 1) + keyLen_);
    if (wasRoot) {
        CdxNode root;
        root.offset = file_.allocate();
        root.attr = CdxNode::kRoot;
        root.keyLen = keyLen_;
        root.insert(0, nMax.data(), n.recnos.back(), n.offset);
        root.insert(1, rMax.data(), right.recnos.back(), right.offset);
        put(root);
        setRoot(root.offset);
        return;
    }
    const Step ps = path[level - 1];
    CdxNode parent = node(ps.offset);
    // The slot that covered the whole old node now ends at the lower half's largest entry, and the
    // upper half gets the slot after it.
    parent.setEntry(ps.index, nMax.data(), n.recnos.back());
    parent.insert(ps.index + 1, rMax.data(), right.recnos.back(), right.offset);
    store(path, level - 1, parent);
}

// Nodes under about a quarter full are candidates for merging. With an interior capacity of 40,
// that means 10 entries or fewer.
bool CdxTree::small(const CdxNode& n) const {
    if (n.leaf()) return CdxLeaf::bytesNeeded(n, pad_) < CdxLeaf::kSpace / 4;
    return static_cast<int>(n.size()) < CdxInterior::capacity(keyLen_) / 4 + 1;
}

bool CdxTree::remove(const std::uint8_t* key, std::uint32_t recno) {
    auto path = descend(key, keyLen_, recno);
    const Step s = path.back();
    const CdxNode& found = node(s.offset);
    if (s.index >= found.size() || found.recnos[s.index] != recno ||
        std::memcmp(found.key(s.index), key, static_cast<std::size_t>(keyLen_)) != 0)
        return false;
    CdxNode leaf = found;
    leaf.erase(s.index);
    removeFrom(path, path.size() - 1, leaf);
    file_.commit();
    return true;
}

// Finishes a removal for the node at `level`, whose entry has already been erased from the copy
// `n`. Below the root, an empty node is unlinked and freed, a small one is merged with a sibling
// if both fit one page, and either case takes an entry out of the parent and repeats there.
// Otherwise store() writes the node and corrects the separators.
void CdxTree::removeFrom(std::vector<Step>& path, std::size_t level, CdxNode& n) {
    if (level == 0) {
        if (n.empty()) {
            n.attr = CdxNode::kRoot | CdxNode::kLeaf;
            n.children.clear();
            n.left = n.right = kNone;
            put(n);
            return;
        }
        if (!n.leaf() && n.size() == 1) {  // the root has one child: the child becomes the root
            std::uint32_t child = n.children[0];
            file_.release(n.offset);
            // Descends past further nodes with a single child, freeing them, until a leaf or a
            // node with another number of children can be the root.
            for (std::size_t depth = 0; depth < kMaxDepth; ++depth) {
                CdxNode c = node(child);
                c.attr |= CdxNode::kRoot;
                c.left = c.right = kNone;
                if (c.leaf() || c.size() != 1) {
                    put(c);
                    setRoot(c.offset);
                    return;
                }
                file_.release(c.offset);
                child = c.children[0];
            }
            corrupt("tree too deep");
        }
        store(path, 0, n);
        return;
    }
    if (n.empty()) {
        if (n.left != kNone) {
            CdxNode l = node(n.left);
            l.right = n.right;
            put(l);
        }
        if (n.right != kNone) {
            CdxNode r = node(n.right);
            r.left = n.left;
            put(r);
        }
        file_.release(n.offset);
        const Step ps = path[level - 1];
        CdxNode parent = node(ps.offset);
        parent.erase(ps.index);
        removeFrom(path, level - 1, parent);
        return;
    }
    if (small(n)) {
        const Step ps = path[level - 1];
        CdxNode parent = node(ps.offset);
        // Only siblings under the same parent are merged, so one parent changes; the right one is
        // preferred. The left node's page is kept and the right one's is freed, whichever of them
        // is `n`.
        const bool hasRight = ps.index + 1 < parent.size();
        if (hasRight || ps.index > 0) {
            const std::size_t li = hasRight ? ps.index : ps.index - 1;
            CdxNode left = hasRight ? n : node(parent.children[li]);
            CdxNode right = hasRight ? node(parent.children[li + 1]) : n;
            CdxNode merged = left;
            right.moveTail(0, merged);
            if (CdxFile::fits(merged, pad_)) {
                merged.right = right.right;
                if (right.right != kNone) {
                    CdxNode rr = node(right.right);
                    rr.left = merged.offset;
                    put(rr);
                }
                file_.release(right.offset);
                put(merged);
                // Slot li still refers to the kept page; it takes over the merged node's largest
                // entry, and the slot of the freed page goes.
                parent.setEntry(li, merged.key(merged.size() - 1), merged.recnos.back());
                parent.erase(li + 1);
                removeFrom(path, level - 1, parent);
                return;
            }
        }
    }
    store(path, level, n);
}

double CdxTree::fraction(const std::uint8_t* key, std::uint32_t recno) {
    auto path = descend(key, keyLen_, recno);
    double f = 0.0;
    // Works from the leaf up. Index 5 in a leaf of 11 entries gives 0.5; if that leaf is child 1
    // of 4, the result is (1 + 0.5) / 4 = 0.375. Children count as equally full, which makes this
    // an estimate.
    for (std::size_t l = path.size(); l-- > 0;) {
        const CdxView& n = view(path[l].offset);
        const auto size = static_cast<double>(n.size());
        const auto i = static_cast<double>(std::min(path[l].index, n.size() ? n.size() - 1 : 0));
        if (n.leaf())
            f = n.size() > 1 ? i / (size - 1) : 0.0;
        else
            f = (i + f) / size;
    }
    return std::clamp(f, 0.0, 1.0);
}

CdxTree::Pos CdxTree::atFraction(double f) {
    f = std::clamp(f, 0.0, 1.0);
    std::uint32_t off = root();
    for (std::size_t depth = 0; depth < kMaxDepth; ++depth) {
        const CdxView& n = view(off);
        if (n.empty()) {
            if (n.leaf() && depth == 0) return {};
            corrupt("empty node");
        }
        if (n.leaf()) {
            const auto i = static_cast<int>(f * static_cast<double>(n.size() - 1) + 0.5);
            return {off, std::clamp(i, 0, static_cast<int>(n.size()) - 1)};
        }
        // Reverses the step of fraction(): f = 0.375 over 4 children gives x = 1.5, so child 1
        // with 0.5 left, which in a leaf of 11 entries rounds to index 5. At f = 1.0, x equals the
        // size, hence the min().
        const double x = f * static_cast<double>(n.size());
        const std::size_t i = std::min(static_cast<std::size_t>(x), n.size() - 1);
        f = std::clamp(x - static_cast<double>(i), 0.0, 1.0);
        off = n.child(i);
    }
    corrupt("tree too deep");
}

std::uint64_t CdxTree::count() {
    std::uint64_t total = 0;
    Pos p = first();
    std::size_t steps = 0;
    const std::size_t limit = maxPages();
    while (p.valid()) {
        const CdxView& n = view(p.leaf);
        total += n.size();
        if (++steps > limit) corrupt("leaf chain too long");
        p = next({p.leaf, static_cast<int>(n.size()) - 1});
    }
    return total;
}

void CdxTree::verify() {
    struct Item {
        std::uint32_t off;
        std::size_t depth;
    };
    std::vector<Item> todo{{root(), 0}};
    std::unordered_set<std::uint32_t> seen;
    std::size_t leafDepth = 0;
    bool haveLeafDepth = false;
    std::uint64_t leafEntries = 0;
    while (!todo.empty()) {
        const Item it = todo.back();
        todo.pop_back();
        if (!seen.insert(it.off).second) corrupt("node reachable twice");
        if (it.depth > kMaxDepth) corrupt("tree too deep");
        // A copy, because loading the children below may displace the cached node.
        CdxNode n = node(it.off);
        if (!ascending(n)) corrupt("entries out of order");
        if ((it.depth == 0) != n.root()) corrupt("root flag wrong");
        if (n.empty() && it.depth > 0) corrupt("empty node");
        if (n.leaf()) {
            if (haveLeafDepth && leafDepth != it.depth) corrupt("leaves at different depths");
            leafDepth = it.depth;
            haveLeafDepth = true;
            leafEntries += n.size();
            continue;
        }
        for (std::size_t i = 0; i < n.size(); ++i) {
            const CdxNode& c = node(n.children[i]);
            if (c.empty() || c.recnos.back() != n.recnos[i] ||
                std::memcmp(c.key(c.size() - 1), n.key(i), static_cast<std::size_t>(keyLen_)) != 0)
                corrupt("separator is not the child's largest entry");
            todo.push_back({n.children[i], it.depth + 1});
        }
    }
    // The chain is walked separately from the descent, so a leaf bypassed by the sibling links
    // shows up as a lower total.
    if (count() != leafEntries) corrupt("leaf chain does not hold every leaf");
}

}  // namespace xpp
