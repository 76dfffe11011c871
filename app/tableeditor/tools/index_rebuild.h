// Rebuilding every order of the focused table ("Reindex") and destroying a CDX tag ("Destroy"). A table
// open shared is reopened exclusively for either, in the work area its window addresses, and shared again
// afterwards; when the exclusive open is refused nothing on disk changes.
#pragma once

#include <string>
#include <vector>

namespace zy::tools {

class IndexManager;

// One order as the rebuild recreates it.
struct IndexDefinition {
    std::string bag;  // its index file by the full path it was opened from
    std::string tag;
    std::string key;
    bool unique = false;
    bool descend = false;
    std::string forText;
};

// The definitions of the current area's open orders, in order-number order (the controlling order kept).
std::vector<IndexDefinition> RecordOrders();

void ReIndex(IndexManager& m);
void DestroyTag(IndexManager& m);

}  // namespace zy::tools
