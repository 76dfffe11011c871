// Where a table's lock bytes lie, as other xBase programs lock them for the layout the table has when it is
// opened: a table opened with the CDX order component locks at the FoxPro offsets, the new variant while its
// structural CDX is open with it (or for a VFP table), else the old one; other DBF tables at the Clipper
// offsets, Fox tables at the FoxPro offsets of their header's layout. Also our own open-mode byte and the
// memo file's lock. The offsets: FORMAT.md, "Lock offsets"; which a table takes: "Locks".
#pragma once

#include <cstdint>

#include "platform/dbe/dbf_header.h"

namespace xpp {

struct LockRange {
    std::uint64_t offset = 0;
    std::uint64_t length = 1;
};

// The ranges one lock takes: one, or two while an open also locks where a layout the table gained meanwhile
// puts it. All are taken (in this order) or none.
struct LockRanges {
    LockRange range[2];
    int count = 1;
    const LockRange* begin() const { return range; }
    const LockRange* end() const { return range + count; }
};

class LockScheme {
  public:
    // The byte every open locks: shared opens a read lock, exclusive opens a write lock.
    static constexpr std::uint64_t kOpenModeByte = 0x7FFFFFFF;
    // The memo file's byte held while its header is read and its blocks are given out.
    static constexpr LockRange kMemoHeader{0, 1};

    // `structuralCdx`: the table opens with its structural CDX (only looked at with `cdxOrders`).
    static LockScheme forTable(DbfDialect dialect, const DbfHeader& header, bool cdxOrders,
                               bool structuralCdx);

    // A structural CDX was created for the open table: from now on its locks are taken at the offsets of
    // the new FoxPro variant too, where opens after this one lock. Answers whether the offsets changed.
    bool gainStructuralCdx();

    LockRanges header() const;  // the append / header lock
    LockRanges record(std::uint32_t recno) const;
    LockRanges file() const;

  private:
    enum class Kind { Clipper, FoxNew, FoxOld };
    static LockRange header(Kind k);
    LockRange record(Kind k, std::uint32_t recno) const;
    static LockRange file(Kind k);
    template <class F>
    LockRanges both(F range) const;

    Kind kind_ = Kind::Clipper;
    bool alsoFoxNew_ = false;
    bool cdxOrders_ = false;
    std::uint32_t headerLength_ = 0;
    std::uint32_t recordLength_ = 1;
};

}  // namespace xpp
