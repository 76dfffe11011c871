// A table's records read in ascending order a run of them at a time, straight from the file into a buffer
// of its own: what an index build reads when its keys come from the fields alone. No record passes through
// a work area's buffer, so that a build spends nothing on the area's bookkeeping per record.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/dbe/data_component.h"

namespace xpp {

class RecordRun {
  public:
    // Records first..last of `table`, which its thread does not change while the run reads.
    RecordRun(const DataComponent& table, std::uint32_t first, std::uint32_t last);

    // The bytes of record `r` as readRecord shows them, valid until the next call; `r` ascends from call to
    // call. Null when the table does not read its records so (records not yet in the file, a read the
    // system refused): the caller reads that record and those after it through its area.
    const char* at(std::uint32_t r) {
        if (r >= from_ && r < from_ + held_) return buffer_.data() + std::size_t(r - from_) * length_;
        return fill(r);
    }

  private:
    const char* fill(std::uint32_t r);

    const DataComponent& table_;
    const std::uint32_t last_;
    const std::size_t length_;
    std::uint32_t per_;       // records a fill reads
    std::uint32_t from_ = 0;  // the first record in the buffer
    std::uint32_t held_ = 0;  // records in the buffer
    bool failed_ = false;     // the table read no run: the caller reads the rest
    std::vector<char> buffer_;
};

}  // namespace xpp
