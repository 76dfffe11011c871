/*
 * Moves through and edits a B-tree whose inner pages hold entries of their own. Positioning calls
 * build a path of frames from the root, and next and prev carry that path on. An insert descends
 * to a leaf and splits full pages upwards; a removal takes an entry out of a leaf, then borrows or
 * merges upwards. Both edits work on a path of their own, so a path kept from before one may no
 * longer name its entry. Pages to be changed come from pageForWrite, which needs a write access.
 */
#include "platform/dbe/ntx_tree.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

namespace xpp {

namespace {

// Keeps its own copy of the key, because insertAt re-initialises the page the entries came from
// before it writes them back.
struct Item {
    std::string key;
    std::uint32_t recno;
    std::uint32_t child;
};

}  // namespace

// Refuses a 65th frame, so child offsets that lead back to an ancestor end in an error and not in
// an endless descent.
void NtxTree::push(Path& path, std::uint32_t page, int index) {
    if (path.size() >= std::size_t(NtxPageStore::kMaxDepth)) store_.corrupt("the pages form a loop");
    path.push_back({page, index});
}

void NtxTree::descendLeft(Path& path, std::uint32_t page) {
    while (page != 0) {
        push(path, page, 0);
        page = store_.page(page).child(0);
    }
}

// Each frame gets index count(), one past the last entry. That is right for ancestors, which are
// inside their extra child; the last frame stands on no entry until its index is lowered.
void NtxTree::descendRight(Path& path, std::uint32_t page) {
    while (page != 0) {
        NtxPage p = store_.page(page);
        int n = p.count();
        push(path, page, n);
        page = p.child(n);
    }
}

// A frame at count() has no entry left. Popping it uncovers the ancestor (page, i), whose entry i
// follows everything in child i. An empty path means the end of the sequence.
bool NtxTree::settleForward(Path& path) {
    while (!path.empty() && path.back().index >= store_.page(path.back().page).count()) path.pop_back();
    return !path.empty();
}

// In an ancestor frame (page, i) the entry just before child i is i - 1, so one decrement serves
// leaves and ancestors alike. A frame at index 0 has nothing before it and is dropped.
bool NtxTree::stepBack(Path& path) {
    while (!path.empty()) {
        if (path.back().index > 0) {
            --path.back().index;
            return true;
        }
        path.pop_back();
    }
    return false;
}

bool NtxTree::first(Path& path) {
    path.clear();
    descendLeft(path, store_.root());
    return settleForward(path);
}

bool NtxTree::last(Path& path) {
    path.clear();
    descendRight(path, store_.root());
    return stepBack(path);
}

bool NtxTree::next(Path& path) {
    if (path.empty()) return false;
    Frame& top = path.back();
    std::uint32_t c = store_.page(top.page).child(top.index + 1);
    // Must come before descendLeft: a push may reallocate the path and leave `top` dangling. The
    // raised index also names the entry to return to once the subtree is finished.
    ++top.index;
    descendLeft(path, c);
    return settleForward(path);
}

bool NtxTree::prev(Path& path) {
    if (path.empty()) return false;
    // The child at the entry's own index holds the entries just before it. In a leaf it is 0, so
    // descendRight adds nothing and stepBack moves within the page.
    std::uint32_t c = store_.page(path.back().page).child(path.back().index);
    descendRight(path, c);
    return stepBack(path);
}

bool NtxTree::find(Path& path, std::string_view key, std::uint32_t recno) {
    const EntryOrder& o = order_;
    bool at = lowerBound(
        path, [&](std::string_view k, std::uint32_t r) { return o.compare(k, r, key, recno) >= 0; });
    if (at && NtxTree::recno(path) == recno && NtxTree::key(path) == key) return true;
    // Files written elsewhere may keep equal keys in insertion order: look through the whole run.
    Path scan;
    // This search ignores record numbers and so lands on the start of the run. An absent pair
    // costs a walk over all entries with its key.
    bool ok =
        lowerBound(scan, [&](std::string_view k, std::uint32_t) { return o.compareKeyPrefix(k, key) >= 0; });
    while (ok && NtxTree::key(scan) == key) {
        if (NtxTree::recno(scan) == recno) {
            path = std::move(scan);
            return true;
        }
        ok = next(scan);
    }
    return false;
}

std::string_view NtxTree::key(const Path& path) {
    return store_.page(path.back().page).key(path.back().index);
}

std::uint32_t NtxTree::recno(const Path& path) {
    return store_.page(path.back().page).recno(path.back().index);
}

void NtxTree::insert(std::string_view key, std::uint32_t recno) {
    Path path;
    const EntryOrder& o = order_;
    std::uint32_t page = store_.root();
    while (page != 0) {
        NtxPage p = store_.page(page);
        // Finds the first entry greater than the new one. With three entries and the new one
        // belonging after the second: mid 1 gives lo = 2, mid 2 gives hi = 2, and the descent goes
        // on in child 2.
        int lo = 0, hi = p.count();
        while (lo < hi) {
            int mid = (lo + hi) / 2;
            int c = o.compare(p.key(mid), p.recno(mid), key, recno);
            if (c == 0) return;
            if (c > 0)
                hi = mid;
            else
                lo = mid + 1;
        }
        push(path, page, lo);
        page = p.child(lo);
    }
    insertAt(path, path.size() - 1, std::string(key), recno, 0, 0);
}

// Puts an entry at the place path[level] names, with `left` and `right` as the subtrees around it;
// both are 0 in a leaf. When the page is full it splits, and the median becomes the entry to
// insert one level up.
void NtxTree::insertAt(Path& path, std::size_t level, std::string key, std::uint32_t recno,
                       std::uint32_t left, std::uint32_t right) {
    for (;;) {
        std::uint32_t off = path[level].page;
        int i = path[level].index;
        NtxPage p = store_.pageForWrite(off);
        if (!p.full()) {
            p.insert(i, key, recno, left);
            // The entry that moved to i + 1 still points to the page that was split, which now
            // holds only the smaller half; it must lead to the new page.
            if (left != 0 || right != 0) p.setChild(i + 1, right);
            return;
        }
        // Split: the page's items plus the new one, halves to this page and a new one, median up.
        int n = p.count();
        std::vector<Item> items;
        items.reserve(n + 1);
        for (int k = 0; k < n; ++k) items.push_back({std::string(p.key(k)), p.recno(k), p.child(k)});
        std::uint32_t rightmost = p.child(n);
        items.insert(items.begin() + i, Item{std::move(key), recno, left});
        // If the new entry is the last, no item follows it and the extra child takes `right`. With
        // 4 old items and i = 4, size() is 5, so i + 1 is out of range.
        if (left != 0 || right != 0) {
            if (std::size_t(i + 1) < items.size())
                items[i + 1].child = right;
            else
                rightmost = right;
        }
        int total = int(items.size());
        // With 5 items mid is 2: items 0 and 1 stay, item 2 goes up, items 3 and 4 move to the new
        // page.
        int mid = total / 2;
        std::uint32_t newOff = store_.allocPage();
        p = store_.pageForWrite(off);
        p.init();
        for (int k = 0; k < mid; ++k) p.insert(k, items[k].key, items[k].recno, items[k].child);
        // The median leaves the page, but its subtree of smaller entries stays as the left half's
        // extra child.
        p.setChild(mid, items[mid].child);
        NtxPage q = store_.pageForWrite(newOff);
        for (int k = mid + 1; k < total; ++k)
            q.insert(k - mid - 1, items[k].key, items[k].recno, items[k].child);
        q.setChild(total - mid - 1, rightmost);
        key = std::move(items[mid].key);
        recno = items[mid].recno;
        left = off;
        right = newOff;
        // The root itself was split, so a new root takes the median. Only here does the tree grow,
        // by one level above all leaves at once.
        if (level == 0) {
            std::uint32_t rootOff = store_.allocPage();
            NtxPage r = store_.pageForWrite(rootOff);
            r.insert(0, key, recno, left);
            r.setChild(1, right);
            store_.setRoot(rootOff);
            return;
        }
        --level;
    }
}

bool NtxTree::remove(std::string_view key, std::uint32_t recno) {
    Path path;
    if (!find(path, key, recno)) return false;
    removeAt(path);
    return true;
}

void NtxTree::removeAt(Path& path) {
    std::uint32_t off = path.back().page;
    int i = path.back().index;
    std::uint32_t c = store_.page(off).child(i);
    if (c == 0) {
        store_.pageForWrite(off).remove(i);
    } else {
        // An entry of an inner page: its predecessor (last entry of the left subtree) takes its place.
        descendRight(path, c);
        Frame& leaf = path.back();
        NtxPage l = store_.pageForWrite(leaf.page);
        int n = l.count();
        if (n == 0) store_.corrupt("an inner page has an empty subtree");
        // Copied because key() is a view into the page that remove() changes next.
        std::string k(l.key(n - 1));
        std::uint32_t r = l.recno(n - 1);
        l.remove(n - 1);
        leaf.index = n - 1;
        store_.pageForWrite(off).setEntry(i, k, r);
    }
    fixUnderflow(path, path.size() - 1);
}

// Refills the page at `level` from a sibling or merges the two. A merge takes an entry from the
// parent, so the check repeats one level up; the root may hold fewer than the minimum.
void NtxTree::fixUnderflow(Path& path, std::size_t level) {
    int min = store_.minItems();
    while (level > 0) {
        std::uint32_t x = path[level].page;
        if (store_.page(x).count() >= min) return;
        std::uint32_t parentOff = path[level - 1].page;
        int j = path[level - 1].index;
        NtxPage parent = store_.pageForWrite(parentOff);
        std::uint32_t leftOff = j > 0 ? parent.child(j - 1) : 0;
        std::uint32_t rightOff = j < parent.count() ? parent.child(j + 1) : 0;
        if (leftOff != 0 && store_.page(leftOff).count() > min) {
            NtxPage l = store_.pageForWrite(leftOff);
            NtxPage xp = store_.pageForWrite(x);
            int ln = l.count();
            xp.insert(0, parent.key(j - 1), parent.recno(j - 1), l.child(ln));
            parent.setEntry(j - 1, l.key(ln - 1), l.recno(ln - 1));
            // The last child of `l` went to `x` with the separator, so the child of the removed
            // entry becomes the new extra child.
            std::uint32_t keep = l.child(ln - 1);
            l.remove(ln - 1);
            l.setChild(ln - 1, keep);
            return;
        }
        if (rightOff != 0 && store_.page(rightOff).count() > min) {
            NtxPage r = store_.pageForWrite(rightOff);
            NtxPage xp = store_.pageForWrite(x);
            int xn = xp.count();
            xp.insert(xn, parent.key(j), parent.recno(j), xp.child(xn));
            xp.setChild(xn + 1, r.child(0));
            parent.setEntry(j, r.key(0), r.recno(0));
            r.remove(0);
            return;
        }
        // Merge with a sibling through the separating entry.
        int s = leftOff != 0 ? j - 1 : j;
        std::uint32_t a = leftOff != 0 ? leftOff : x;
        std::uint32_t b = leftOff != 0 ? x : rightOff;
        if (b == 0) store_.corrupt("an inner page has a single child");
        NtxPage ap = store_.pageForWrite(a);
        NtxPage bp = store_.pageForWrite(b);
        int an = ap.count(), bn = bp.count();
        // Here x has fewer than min entries and the sibling at most min. With min 4 that makes at
        // most 3 + 1 + 4 = 8.
        if (an + 1 + bn > store_.maxItems()) store_.corrupt("pages too full to merge");
        ap.insert(an, parent.key(s), parent.recno(s), ap.child(an));
        for (int k = 0; k < bn; ++k) ap.insert(an + 1 + k, bp.key(k), bp.recno(k), bp.child(k));
        ap.setChild(an + 1 + bn, bp.child(bn));
        parent.remove(s);
        // After the removal, item s is the one that pointed to b. It must point to a before b is
        // freed.
        parent.setChild(s, a);
        store_.freePage(b);
        --level;
    }
    NtxPage root = store_.page(path[0].page);
    // A root left with no entry but one child gives way to that child, and the tree loses a level.
    // An empty root without a child stays as the empty tree.
    if (root.count() == 0 && root.child(0) != 0) {
        std::uint32_t old = path[0].page;
        store_.setRoot(root.child(0));
        store_.freePage(old);
    }
}

std::uint64_t NtxTree::count() {
    std::uint64_t total = 0;
    std::unordered_set<std::uint32_t> seen;
    std::vector<std::pair<std::uint32_t, int>> stack{{store_.root(), 0}};
    while (!stack.empty()) {
        auto [off, depth] = stack.back();
        stack.pop_back();
        if (depth >= NtxPageStore::kMaxDepth) store_.corrupt("the pages form a loop");
        // Catches pages shared by two parents, which the depth limit alone would count twice.
        if (!seen.insert(off).second) store_.corrupt("a page is used twice");
        NtxPage p = store_.page(off);
        int n = p.count();
        total += n;
        for (int k = 0; k <= n; ++k)
            if (std::uint32_t c = p.child(k)) stack.push_back({c, depth + 1});
    }
    return total;
}

}  // namespace xpp
