/*
 * Groups ascending page offsets into runs, fetches each run with one read into a reused buffer,
 * and calls back for the wanted pages.
 */
#include "platform/dbe/cdx_page_runs.h"

namespace xpp {

void readPagesInRuns(CdxFile& file, const std::vector<std::uint32_t>& offsets,
                     const std::function<void(std::uint32_t offset, const std::uint8_t* bytes)>& page) {
    constexpr std::uint32_t kPage = CdxNode::kPageSize;
    constexpr std::uint32_t kRunPages = 256;
    constexpr std::uint32_t kGapPages = 4;
    std::vector<std::uint8_t> run;
    for (std::size_t i = 0; i < offsets.size();) {
        std::size_t end = i + 1;
        // Offsets 4 pages apart still join, so at most 3 unwanted pages are read per gap, and a
        // run spans at most 255 pages.
        while (end < offsets.size() && offsets[end] - offsets[end - 1] <= kGapPages * kPage &&
               offsets[end] - offsets[i] < (kRunPages - 1) * kPage)
            ++end;
        run.resize(offsets[end - 1] - offsets[i] + kPage);
        file.read(offsets[i], run.data(), run.size());
        for (std::size_t j = i; j < end; ++j) page(offsets[j], run.data() + (offsets[j] - offsets[i]));
        i = end;
    }
}

}  // namespace xpp
