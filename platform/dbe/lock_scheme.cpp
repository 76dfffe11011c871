/*
 * Computes the byte ranges that stand for a table's header, record and file locks; it takes no
 * lock itself. The layout is chosen once, when the scheme is built for a table, and each public
 * method runs its per-layout calculation through both(), which adds the new FoxPro range after the
 * table has gained a structural CDX.
 */
#include "platform/dbe/lock_scheme.h"

namespace xpp {

LockScheme LockScheme::forTable(DbfDialect dialect, const DbfHeader& header, bool cdxOrders,
                                bool structuralCdx) {
    LockScheme s;
    s.cdxOrders_ = cdxOrders;
    if (cdxOrders)
        s.kind_ = structuralCdx || header.vfp() ? Kind::FoxNew : Kind::FoxOld;
    else if (dialect == DbfDialect::Fox)
        s.kind_ = (header.tableFlags & 0x01) || header.vfp() ? Kind::FoxNew : Kind::FoxOld;
    s.headerLength_ = header.headerLength;
    s.recordLength_ = header.layout.recordLength;
    return s;
}

// Only a CDX table on the old FoxPro layout changes, and only once: a second call answers false.
// kind_ stays as it was, so the old range is still taken, ahead of the new one.
bool LockScheme::gainStructuralCdx() {
    if (!cdxOrders_ || kind_ != Kind::FoxOld || alsoFoxNew_) return false;
    alsoFoxNew_ = true;
    return true;
}

template <class F>
LockRanges LockScheme::both(F range) const {
    LockRanges r;
    r.range[0] = range(kind_);
    if (alsoFoxNew_) {
        r.range[1] = range(Kind::FoxNew);
        r.count = 2;
    }
    return r;
}

LockRanges LockScheme::header() const {
    return both([](Kind k) { return header(k); });
}

LockRanges LockScheme::record(std::uint32_t recno) const {
    return both([&](Kind k) { return record(k, recno); });
}

LockRanges LockScheme::file() const {
    return both([](Kind k) { return file(k); });
}

LockRange LockScheme::header(Kind k) {
    switch (k) {
        case Kind::Clipper:
            return {1000000000ull, 1};
        case Kind::FoxNew:
            return {0x7FFFFFFEull, 1};
        case Kind::FoxOld:
            return {0x40000000ull, 1};
    }
    return {};
}

// Record numbers start at 1. FoxNew counts down, with record 1 at 0x7FFFFFFD. FoxOld follows the
// record's place in the file: with a header of 296 bytes and records of 50, record 3 locks
// 0x40000000 + 396.
LockRange LockScheme::record(Kind k, std::uint32_t recno) const {
    switch (k) {
        case Kind::Clipper:
            return {1000000000ull + recno, 1};
        case Kind::FoxNew:
            return {0x7FFFFFFEull - recno, 1};
        case Kind::FoxOld:
            return {0x40000000ull + headerLength_ + std::uint64_t(recno - 1) * recordLength_, 1};
    }
    return {};
}

// Each range leaves out its layout's header byte, so a file lock and a header lock can be held
// apart. FoxNew ends at 0x7FFFFFFD, the byte of record 1, just below its header byte.
LockRange LockScheme::file(Kind k) {
    switch (k) {
        case Kind::Clipper:
            return {1000000001ull, 1000000000ull};
        case Kind::FoxNew:
            return {0x77FFFFFFull, 0x07FFFFFFull};
        case Kind::FoxOld:
            return {0x40000001ull, 0x3FFFFFFDull};
    }
    return {};
}

}  // namespace xpp
