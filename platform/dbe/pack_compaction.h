// The table side of pack: the records without delete flag copied into the table's journal in large blocks,
// their memo values stored anew in the journal's memo file.
#pragma once

#include <cstdint>

#include "platform/dbe/dbf_header.h"
#include "platform/dbe/memo_file.h"
#include "platform/dbe/os_file.h"

namespace xpp {

// What a pack reads. Both files are only read, with positioned reads, so another thread may read them
// meanwhile (pack evaluates the new orders' keys over the same table at the same time).
struct PackSource {
    const OsFile& table;
    const DbfHeader& header;
    std::uint32_t count = 0;   // records to look at (all of them are in the file)
    MemoFile* memo = nullptr;  // the table's memo file, or null when it has none
};

// Writes into `out`, from the end of the header on, the records of `source` without delete flag, in record
// order, each memo value copied into `newMemo` (in record and field order, as a record-by-record copy would
// store them) and its reference rewritten, then the end-of-file mark. Answers how many records it kept. The
// header is the caller's to write. A record the file does not hold raises genCode 73; a memo reference that
// is no block number, or a damaged memo, raises 73 naming the table, the record and the field (canDefault:
// the default answer keeps the record without that value).
std::uint32_t compactRecords(const PackSource& source, OsFile& out, MemoFile* newMemo);

}  // namespace xpp
