// One tag of a CDX file as an order of the order layer (OrderFile).
#pragma once

#include <memory>
#include <optional>

#include "platform/dbe/cdx_tree.h"
#include "platform/dbe/order_file.h"

namespace xpp {

class CdxOrderBag;

class CdxOrder : public OrderFile {
  public:
    // The tag whose header is at `header` in `bag`'s file, named `name`. The key type is not stored in the
    // file: it is inferred from the keys (and reported as '?' until setKeyType) unless `type` gives it.
    CdxOrder(CdxOrderBag& bag, std::string name, std::uint32_t header, char type = '?', int decimals = 0);

    const OrderInfo& info() const override { return info_; }
    EntryOrder entryOrder() const override { return {info_.descending, info_.descending}; }
    // Adopts the key type the order layer found by evaluating the key expression.
    void setKeyType(char type) override;
    bool encodeKey(const Value& v, bool prefix, std::string& out) const override;
    std::unique_ptr<OrderCursor> cursor() override;
    void insert(std::string_view key, std::uint32_t recno) override;
    bool remove(std::string_view key, std::uint32_t recno) override;
    void build(EntryStream& sorted) override;
    std::uint64_t keyCount() override;
    void beginAccess(bool write) override;
    void endAccess() override;
    std::uint64_t version() const override;

    // Reads the tag at `header` again (after it was replaced in place); `type` as for the constructor.
    void reset(std::uint32_t header, char type, int decimals);

    CdxTree& tree() { return *tree_; }
    std::uint32_t headerOffset() const { return header_; }

  private:
    void openTree(std::uint8_t pad);
    char inferType();
    void checkKey(std::string_view key) const;

    CdxOrderBag& bag_;
    std::uint32_t header_;
    std::unique_ptr<CdxTree> tree_;
    OrderInfo info_;
    char padType_ = 'C';  // the type whose pad byte the tree decodes with
    std::optional<std::uint64_t> count_;
    std::uint64_t countVersion_ = 0;
};

}  // namespace xpp
