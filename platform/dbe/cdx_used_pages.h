// The pages of a compound index file that are in use: the file header, the tag directory's nodes, and each
// tag's header and nodes. What a free page chain found in the file may be checked against.
#pragma once

#include <optional>
#include <vector>

#include "platform/dbe/cdx_file.h"

namespace xpp {

// One flag per page of `file` (offset / 512), set for every page in use. Nothing when the trees do not hold
// together (a link outside the file or off a page boundary, a node that does not decode): then no page can be
// known to be free. Reads pages with CdxFile::read only, so nodes and views handed out stay valid.
std::optional<std::vector<bool>> cdxUsedPages(CdxFile& file);

}  // namespace xpp
