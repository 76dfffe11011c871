// A cursor over an NTX order (see OrderCursor). It remembers the entry it stands on, so that after a change
// of the file it finds its place again by that entry.
#pragma once

#include <string>

#include "platform/dbe/ntx_tree.h"
#include "platform/dbe/order_file.h"

namespace xpp {

class NtxCursor : public OrderCursor {
  public:
    NtxCursor(NtxPageStore& store, NtxTree& tree) : store_(store), tree_(tree) {}

    bool first() override;
    bool last() override;
    bool next() override;
    bool prev() override;
    bool seek(std::string_view prefix, bool after) override;
    bool seekEntry(std::string_view key, std::uint32_t recno) override;
    bool valid() const override { return valid_; }
    std::string_view key() const override { return key_; }
    std::uint32_t recno() const override { return recno_; }
    double fraction() const override;
    bool goFraction(double f) override;
    std::uint32_t recnoAhead(int k) const override;

  private:
    bool settle(bool ok);  // records the entry the path stands on
    // Counts the steps of a walk in `direction` (1 or -1): a walk longer than the file allows means a loop.
    void step(int direction);

    NtxPageStore& store_;
    NtxTree& tree_;
    NtxTree::Path path_;
    bool valid_ = false;
    std::string key_;
    std::uint32_t recno_ = 0;
    std::uint64_t version_ = 0;
    std::uint64_t steps_ = 0;
    int direction_ = 0;
};

}  // namespace xpp
