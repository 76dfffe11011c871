// Where a table's lock bytes lie: the FoxPro offsets (new variant) for any table opened with the CDX order
// component, else the Clipper offsets for DBF tables and the FoxPro offsets (old or new variant) for Fox
// tables; and our own open-mode byte. See FORMAT.md and the formats file, section 6.
#pragma once

#include <cstdint>

#include "platform/dbe/dbf_header.h"

namespace xpp {

struct LockRange {
    std::uint64_t offset = 0;
    std::uint64_t length = 1;
};

class LockScheme {
  public:
    // The byte every open locks: shared opens a read lock, exclusive opens a write lock.
    static constexpr std::uint64_t kOpenModeByte = 0x7FFFFFFF;

    static LockScheme forTable(DbfDialect dialect, const DbfHeader& header, bool cdxOrders);

    LockRange header() const;  // the append / header lock
    LockRange record(std::uint32_t recno) const;
    LockRange file() const;

  private:
    enum class Kind { Clipper, FoxNew, FoxOld } kind_ = Kind::Clipper;
    std::uint32_t headerLength_ = 0;
    std::uint32_t recordLength_ = 1;
};

}  // namespace xpp
