#include "platform/dbe/record_run.h"

#include <algorithm>

namespace xpp {

namespace {

// Large enough that the reads cost little per record, small enough to stay in the processor's caches.
constexpr std::size_t kRunBytes = 128 * 1024;

}  // namespace

RecordRun::RecordRun(const DataComponent& table, std::uint32_t first, std::uint32_t last)
    : table_(table), last_(last), length_(std::max<std::size_t>(1, table.layout().recordLength)) {
    per_ = std::uint32_t(std::max<std::size_t>(1, kRunBytes / length_));
    if (first <= last) per_ = std::min<std::uint32_t>(per_, last - first + 1);
    buffer_.resize(std::size_t(per_) * length_);
}

const char* RecordRun::fill(std::uint32_t r) {
    if (failed_ || r < 1 || r > last_) return nullptr;
    const std::uint32_t n = std::min<std::uint32_t>(per_, last_ - r + 1);
    if (!table_.readRecordsConcurrently(r, n, buffer_.data())) {
        failed_ = true;
        held_ = 0;
        return nullptr;
    }
    from_ = r;
    held_ = n;
    return buffer_.data();
}

}  // namespace xpp
