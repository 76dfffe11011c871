/*
 * Serves one tag of a bag's file: values are encoded to fixed-width keys, and entries are
 * inserted, removed or bulk built through a CdxTree. The key type steers both the encoding and the
 * pad byte the tree reads with, so a type learnt later can mean opening the tree again. Changes
 * raise the version held by the bag, which also outdates the cached key count. Insert, remove and
 * build take no access themselves; beginAccess and endAccess pass to the bag, whose lock covers
 * the whole file.
 */
#include "platform/dbe/cdx_order.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/dbe/cdx_cursor.h"
#include "platform/dbe/cdx_error.h"
#include "platform/dbe/cdx_key.h"
#include "platform/dbe/cdx_order_bag.h"
#include "platform/dbe/large_buffer.h"
#include "platform/sys/error.h"

namespace xpp {

namespace {

bool knownType(char t) {
    return t == 'C' || t == 'N' || t == 'D' || t == 'L';
}

bool printable(const std::uint8_t* k, int len) {
    for (int i = 0; i < len; ++i)
        if (k[i] < 0x20 || k[i] > 0x7E) return false;
    return true;
}

// Zero or a whole value within the range passes as a date, so 2451545.0 does and 2451545.5 does
// not.
bool dayNumber(double v) {
    return v == 0.0 || (v >= 1721426.0 && v <= 5373484.0 && v == std::floor(v));
}

}  // namespace

CdxOrder::CdxOrder(CdxOrderBag& bag, std::string name, std::uint32_t header, char type, int decimals)
    : bag_(bag), header_(header) {
    info_.tagName = std::move(name);
    reset(header, type, decimals);
}

// The tree is opened with a space pad first, because the key length and the keys used to infer the
// type are read through it; it is opened again only when the type's pad differs. The cached count
// belongs to the old tree and is dropped.
void CdxOrder::reset(std::uint32_t header, char type, int decimals) {
    header_ = header;
    count_.reset();
    openTree(' ');
    const CdxTagHeader& h = tree_->header();
    info_.keyText = h.keyExpr;
    info_.forText = h.forExpr;
    info_.keyLength = h.keyLen;
    info_.keyDecimals = decimals;
    info_.unique = h.unique();
    info_.descending = h.descending;
    if (knownType(type)) {
        info_.keyType = type;
        padType_ = type;
    } else {
        info_.keyType = '?';
        padType_ = inferType();
    }
    if (CdxKey::padFor(padType_) != ' ') openTree(CdxKey::padFor(padType_));
}

void CdxOrder::openTree(std::uint8_t pad) {
    // Keys are decoded with the pad byte filled in, so nodes cached under another pad must not be
    // reused.
    bag_.file().dropCache();
    tree_ = std::make_unique<CdxTree>(bag_.file(), header_, pad);
}

// Character keys are text; numeric and date keys are encoded doubles whose first byte is rarely text. Only
// the type's pad byte matters for reading, and the order layer confirms the type through setKeyType.
char CdxOrder::inferType() {
    const int len = tree_->keyLen();
    if (len != 8 && len != 1) return 'C';
    const auto firstPos = tree_->first();
    if (!firstPos.valid()) return 'C';
    // The bytes are copied before last() is called, so nothing depends on the pointer from key()
    // outliving that call.
    std::string first(reinterpret_cast<const char*>(tree_->key(firstPos)), static_cast<std::size_t>(len));
    const auto lastPos = tree_->last();
    std::string last(reinterpret_cast<const char*>(tree_->key(lastPos)), static_cast<std::size_t>(len));
    const auto* f = reinterpret_cast<const std::uint8_t*>(first.data());
    const auto* l = reinterpret_cast<const std::uint8_t*>(last.data());
    if (len == 1) return (first == "F" || first == "T") && (last == "F" || last == "T") ? 'L' : 'C';
    if (printable(f, len) && printable(l, len)) return 'C';
    // A pair of 8-byte keys counts as numeric only if the last starts at 0x80 or above and the
    // first does not start between 0x41 and 0x7F; a first key starting with A (0x41) is thus taken
    // as text.
    if (l[0] < 0x80 || (f[0] > 0x40 && f[0] < 0x80)) return 'C';
    return dayNumber(CdxKey::decodeNumber(f)) && dayNumber(CdxKey::decodeNumber(l)) ? 'D' : 'N';
}

void CdxOrder::setKeyType(char type) {
    if (!knownType(type)) return;
    info_.keyType = type;
    if (CdxKey::padFor(type) != CdxKey::padFor(padType_)) openTree(CdxKey::padFor(type));
    padType_ = type;
    bag_.changed();
}

bool CdxOrder::encodeKey(const Value& v, bool prefix, std::string& out) const {
    const bool guessed = info_.keyType == '?';
    char type = info_.keyType;
    // While the type is unknown, the value's own type picks the encoding; once it is known, a
    // value of another type is refused.
    if (guessed) {
        type = keyTypeOf(v);
        if (!type) return false;
    }
    const auto kl = static_cast<std::size_t>(info_.keyLength);
    switch (type) {
        case 'C':
            if (!v.isString()) return false;
            // Longer text is cut to the key length. With a length of 5, AB is filled up with three
            // spaces, but as a prefix it stays two bytes long.
            out.assign(v.str(), 0, kl);
            if (!prefix) out.resize(kl, ' ');
            return true;
        case 'N':
        case 'D': {
            if (kl != 8) return false;
            std::array<std::uint8_t, 8> k;
            if (v.isNumber() && (type == 'N' || guessed))
                k = CdxKey::number(v.num());
            else if (v.isDate() && (type == 'D' || guessed))
                k = CdxKey::date(v.date().jd);
            else
                return false;
            out.assign(reinterpret_cast<const char*>(k.data()), 8);
            return true;
        }
        case 'L':
            if (!v.isLogical() || kl != 1) return false;
            out.assign(1, CdxKey::logical(v.log()));
            return true;
    }
    return false;
}

std::unique_ptr<OrderCursor> CdxOrder::cursor() {
    return std::make_unique<CdxCursor>(*this);
}

// The tree is handed a bare pointer without a length, so a key of the wrong width has to be caught
// before the call.
void CdxOrder::checkKey(std::string_view key) const {
    if (key.size() != static_cast<std::size_t>(info_.keyLength))
        cdxError(XPP_ERR_KEY_LEN, bag_.path(), "Invalid length of index key");
}

void CdxOrder::insert(std::string_view key, std::uint32_t recno) {
    checkKey(key);
    tree_->insert(reinterpret_cast<const std::uint8_t*>(key.data()), recno);
    bag_.changed();
}

bool CdxOrder::remove(std::string_view key, std::uint32_t recno) {
    checkKey(key);
    const bool done = tree_->remove(reinterpret_cast<const std::uint8_t*>(key.data()), recno);
    // A removal that found nothing leaves the version, and with it the cached count, as it was.
    if (done) bag_.changed();
    return done;
}

void CdxOrder::build(EntryStream& sorted) {
    if (!info_.descending && sorted.randomAccess()) {
        // Every entry is at hand: the tree can be packed on several threads.
        if (sorted.size() > 0) {
            std::string scratch;
            std::string_view k;
            std::uint32_t r = 0;
            sorted.entryAt(0, k, r, scratch);
            checkKey(k);  // the entries are all of one width
        }
        tree_->buildFrom(
            [&sorted](std::uint64_t i, const std::uint8_t*& key, std::uint32_t& recno, std::string& scratch) {
                std::string_view k;
                sorted.entryAt(i, k, recno, scratch);
                key = reinterpret_cast<const std::uint8_t*>(k.data());
            },
            sorted.size());
    } else if (!info_.descending) {
        std::string_view k;
        tree_->build([&](const std::uint8_t*& key, std::uint32_t& recno) {
            if (!sorted.next(k, recno)) return false;
            checkKey(k);
            key = reinterpret_cast<const std::uint8_t*>(k.data());
            return true;
        });
    } else {
        // The stream comes in the descending sequence; the tag stores it ascending.
        const auto width = static_cast<std::size_t>(info_.keyLength);
        LargeBuffer keys;
        std::vector<std::uint32_t> recnos;
        // The whole stream is held in memory, since the last entry to arrive is the first one to
        // store.
        keys.reserve(sorted.size() * width);
        recnos.reserve(sorted.size());
        std::string_view k;
        std::uint32_t r;
        while (sorted.next(k, r)) {
            checkKey(k);
            keys.grow(recnos.size() * width, width);
            std::memcpy(keys.data() + recnos.size() * width, k.data(), width);
            recnos.push_back(r);
        }
        const std::size_t n = recnos.size();
        tree_->buildFrom(
            [&](std::uint64_t i, const std::uint8_t*& key, std::uint32_t& recno, std::string&) {
                // Reading backwards reverses keys and record numbers together: with n = 3, i = 0
                // takes entry 2 and i = 2 takes entry 0.
                key = keys.data() + (n - 1 - i) * width;
                recno = recnos[n - 1 - i];
            },
            n);
    }
    bag_.changed();
}

std::uint64_t CdxOrder::keyCount() {
    // The tags of a bag share one version, so a change made through another tag also causes a new
    // count here.
    if (!count_ || countVersion_ != bag_.version()) {
        count_ = tree_->count();
        countVersion_ = bag_.version();
    }
    return *count_;
}

void CdxOrder::beginAccess(bool write) {
    bag_.beginAccess(write);
}
void CdxOrder::endAccess() {
    bag_.endAccess();
}
std::uint64_t CdxOrder::version() const {
    return bag_.version();
}

}  // namespace xpp
