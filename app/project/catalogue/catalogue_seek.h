// Finding a catalogue row through an index: the row found is used only when it is the row sought. An index
// file written over by another table's while the program runs (the same tags, keys of the same width) finds
// rows of other projects for a key; taken as found, a build would build another project in its folder.
#pragma once

#include <string>

namespace zy {

// Seeks `key` in the controlling order of the current area (a catalogue table, open under its alias) and
// answers whether a record was found. A record found whose own key (the order's key expression evaluated on
// it) does not begin with `key` tells that the index file is not this table's: that is raised as a damaged
// index file (XPP_ERR_CORRUPT naming the table's index file, allowing neither retry, nor default, nor
// substitution), so that the caller's recovery tells it as the damage it is and nothing is written.
bool SeekRow(const std::string& key);

}  // namespace zy
