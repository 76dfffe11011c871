// The keys an order build keeps: every key, or for a UNIQUE order only the first record of each key, the
// records seen in record order.
#pragma once

#include <string>
#include <unordered_set>

namespace xpp {

class UniqueFilter {
  public:
    explicit UniqueFilter(bool unique) : unique_(unique) {}
    bool keep(const std::string& key) { return !unique_ || seen_.insert(key).second; }

  private:
    bool unique_;
    std::unordered_set<std::string> seen_;
};

}  // namespace xpp
