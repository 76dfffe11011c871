// A walker over one CDX tag in the order's sequence. Descending tags are stored ascending, so the cursor
// walks them backwards.
#pragma once

#include <array>
#include <string>

#include "platform/dbe/cdx_key.h"
#include "platform/dbe/cdx_tree.h"
#include "platform/dbe/order_file.h"

namespace xpp {

class CdxOrder;

class CdxCursor : public OrderCursor {
  public:
    explicit CdxCursor(CdxOrder& order);

    bool first() override;
    bool last() override;
    bool next() override;
    bool prev() override;
    bool seek(std::string_view prefix, bool after = false) override;
    bool seekEntry(std::string_view key, std::uint32_t recno) override;
    bool valid() const override { return pos_.valid(); }
    std::string_view key() const override { return {key_.data(), keyLen_}; }
    std::uint32_t recno() const override { return recno_; }
    double fraction() const override;
    bool goFraction(double f) override;
    std::uint32_t recnoAhead(int k) const override;

  private:
    CdxTree& tree() const;
    bool land(CdxTree::Pos p);
    // Lands on `p` with the entry a seek copied out; the leaf is looked up at the first step.
    bool land(CdxTree::Pos p, const CdxTree::Found& found);
    // A seek that copies its entry out when it can, then lands.
    bool seekAndLand(const std::uint8_t* key, int len, std::uint32_t recno);
    bool step(bool forward);  // in the order's sequence

    CdxOrder& order_;
    bool descending_;
    CdxTree::Pos pos_;
    std::array<char, CdxKey::kMaxLen> key_{};
    std::size_t keyLen_ = 0;
    std::uint32_t recno_ = 0;
    std::uint64_t version_ = 0;
    // Whether leaf_ may still be read: it lies in own_, or in the cache whose epoch is still epoch_.
    bool leafCurrent() const;
    // Stands on entry `i` of `leaf` (in own_ when `own`, else in the cache), copying its key and number.
    void standOn(const CdxView& leaf, bool own, std::size_t i);

    // The leaf of pos_ (null: not looked up yet): steps inside it need no lookup. A walk decodes leaves into
    // own_ (ownLeaf_) when the file is mapped, so that reading a large order once does not fill the cache;
    // else leaf_ lies in the cache and is good while the tree's view epoch stays epoch_.
    const CdxView* leaf_ = nullptr;
    bool ownLeaf_ = false;
    std::uint64_t epoch_ = 0;
    std::vector<std::uint8_t> own_;
    CdxTree::Found found_;
};

}  // namespace xpp
