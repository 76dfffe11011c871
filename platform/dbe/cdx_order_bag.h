// A CDX file as an order bag: one CdxOrder per tag, in the order the tags were created; locking and change
// detection for all of them through the file's index semaphore.
#pragma once

#include <memory>
#include <vector>

#include "platform/dbe/cdx_bag.h"
#include "platform/dbe/cdx_order.h"
#include "platform/dbe/order_file.h"

namespace xpp {

class CdxOrderBag : public OrderBag {
  public:
    static std::unique_ptr<CdxOrderBag> open(const std::string& path, const BagOpen& how);
    static std::unique_ptr<CdxOrderBag> create(const std::string& path, const BagOpen& how);

    const std::string& path() const override { return bag_->file().path(); }
    int count() const override { return static_cast<int>(orders_.size()); }
    OrderFile& order(int i) override { return *orders_[static_cast<std::size_t>(i)]; }
    int find(std::string_view tag) const override { return bag_->find(tag); }
    // A tag of the same name is replaced in place: same position, same CdxOrder object, now empty.
    OrderFile& create(const OrderInfo& info) override;
    bool destroy(std::string_view tag) override;
    void flush() override;
    void beginUnit() override;
    void writeNewPages() override;
    void writeChanges() override;
    void endUnit() override;
    void abandonUnit() override;

    CdxBag& bag() { return *bag_; }
    CdxFile& file() { return bag_->file(); }
    // Nested access to the whole file (see OrderFile::beginAccess).
    void beginAccess(bool write);
    void endAccess();
    std::uint64_t version() const { return version_; }
    void changed() { ++version_; }

  private:
    CdxOrderBag(std::unique_ptr<CdxBag> bag, const BagOpen& how);
    std::unique_ptr<CdxBag> bag_;
    BagOpen how_;
    std::vector<std::unique_ptr<CdxOrder>> orders_;
    int depth_ = 0;
    std::uint64_t version_ = 1;
    bool inUnit_ = false;
};

// The order component "CDXDBE" (extension ".CDX", several orders per bag).
class CdxEngine : public OrderEngine {
  public:
    std::string name() const override { return "CDXDBE"; }
    std::string extension() const override { return ".CDX"; }
    bool multipleOrders() const override { return true; }
    std::unique_ptr<OrderBag> open(const std::string& path, const BagOpen& how) override;
    std::unique_ptr<OrderBag> create(const std::string& path, const BagOpen& how) override;
};

}  // namespace xpp
