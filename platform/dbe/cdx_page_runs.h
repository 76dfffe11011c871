// Reading many pages of a compound index file at once: sorted page offsets are read in runs of nearby
// pages, one read per run, a run reaching over short gaps (pages of other levels between), since one larger
// read costs less than several system calls.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/dbe/cdx_file.h"

namespace xpp {

// Reads the pages at `offsets` (ascending, each a whole page inside `file`) and hands each to `page` in
// that order, with its offset. What `page` raises ends the reading.
void readPagesInRuns(CdxFile& file, const std::vector<std::uint32_t>& offsets,
                     const std::function<void(std::uint32_t offset, const std::uint8_t* bytes)>& page);

}  // namespace xpp
