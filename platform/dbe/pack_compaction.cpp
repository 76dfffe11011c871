/*
 * Copies the undeleted records of a table to the output in large blocks. Each block read is split
 * into runs of kept records, which collect in a pending buffer that is written out once it is full
 * enough. Memo values move while their records lie in that buffer, so the new references reach the
 * output and the source stays as it was.
 */
#include "platform/dbe/pack_compaction.h"

#include <algorithm>
#include <vector>

#include "platform/dbe/field_codec.h"
#include "platform/dbe/memo_error.h"
#include "platform/dbe/scan_watch.h"
#include "platform/sys/error.h"

namespace xpp {

namespace {

constexpr std::size_t kBlockBytes = 1024 * 1024;    // records read at once
constexpr std::size_t kPendingBytes = 1024 * 1024;  // kept records written at once

// Stores the memo values `rec` (record `recno` of `table`) references in `newMemo` and points the references
// there.
void moveMemos(const std::vector<const FieldDesc*>& fields, MemoFile& memo, MemoFile& newMemo, char* rec,
               const std::string& table, std::uint32_t recno) {
    for (const FieldDesc* f : fields) {
        std::uint32_t block = 0;
        const MemoPlace where{table, recno, f->name};
        if (!readMemoBlock(*f, rec + f->offset, block))
            raiseBadMemo(memo.path(), "memo reference is not a block number", where);
        // Block 0 means the field has no value, so nothing is stored and the reference stays as
        // copied.
        if (!block) continue;
        MemoFile::Data d = memo.read(block, where);
        setMemoBlock(*f, rec + f->offset, newMemo.write(0, d, f->type != 'M'));
    }
}

}  // namespace

std::uint32_t compactRecords(const PackSource& source, OsFile& out, MemoFile* newMemo) {
    const std::size_t len = source.header.layout.recordLength;
    const std::uint64_t start = source.header.headerLength;
    // Stays empty unless both memo files are given; the records are then copied byte for byte.
    std::vector<const FieldDesc*> memoFields;
    if (newMemo && source.memo)
        for (const auto& f : source.header.layout.fields)
            if (isMemoField(f)) memoFields.push_back(&f);
    // Records of 200 bytes give 5242 per block; one wider than the block still gives 1, so the
    // loop advances.
    const std::uint32_t per = std::uint32_t(std::max<std::size_t>(1, kBlockBytes / len));
    std::vector<char> in(std::size_t(per) * len);
    std::vector<char> pending;
    // Before a block is added, pending holds less than kPendingBytes, so this room covers it, one
    // whole block and the end mark without reallocation.
    pending.reserve(kPendingBytes + in.size() + 1);
    std::uint64_t pos = start;
    std::uint32_t kept = 0;
    // The records read report to the thread's watch, which may stop the pack here: nothing but its journal
    // has been written yet.
    ScanCounter counter;
    for (std::uint32_t first = 1; first <= source.count;) {
        const std::uint32_t n = std::min(per, source.count - first + 1);
        const std::size_t bytes = std::size_t(n) * len;
        // Fewer bytes than asked for means the file ends before source.count records; there is no
        // errno to pass on.
        if (source.table.readAt(start + std::uint64_t(first - 1) * len, in.data(), bytes) < bytes)
            raiseFileError(XPP_ERR_READ, 0, source.table.path(), "read record");
        // Runs of records without delete flag move as one piece.
        for (std::uint32_t i = 0; i < n;) {
            if (in[std::size_t(i) * len] == '*') {
                ++i;
                continue;
            }
            // Flags of blank, blank, star, blank give the runs 0 to 2 and 3 to 4, with the end
            // excluded.
            std::uint32_t end = i + 1;
            while (end < n && in[std::size_t(end) * len] != '*') ++end;
            // Marks where this run starts in pending, from which the source record number follows:
            // with first 101 and i 4, the run's second record is 106.
            const std::size_t at = pending.size();
            pending.insert(pending.end(), in.begin() + std::ptrdiff_t(std::size_t(i) * len),
                           in.begin() + std::ptrdiff_t(std::size_t(end) * len));
            if (!memoFields.empty())
                for (std::size_t r = at; r < pending.size(); r += len)
                    moveMemos(memoFields, *source.memo, *newMemo, pending.data() + r, source.table.path(),
                              first + i + std::uint32_t((r - at) / len));
            kept += end - i;
            i = end;
        }
        if (pending.size() >= kPendingBytes) {
            out.writeAt(pos, pending.data(), pending.size());
            pos += pending.size();
            pending.clear();
        }
        first += n;
        counter.passed(n);
    }
    // The mark goes out with the last records, or alone right after the header when none was kept.
    pending.push_back(0x1A);
    out.writeAt(pos, pending.data(), pending.size());
    return kept;
}

}  // namespace xpp
