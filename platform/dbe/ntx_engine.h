// The NTX order component ("NTXDBE", ".NTX"): a bag is one file holding at most one order.
#pragma once

#include <memory>
#include <string>

#include "platform/dbe/ntx_file.h"
#include "platform/dbe/order_file.h"

namespace xpp {

class NtxBag : public OrderBag {
  public:
    // An opened file (one order) or a new, empty bag (no order until create()).
    NtxBag(std::string path, BagOpen how, std::unique_ptr<NtxFile> file)
        : path_(std::move(path)), how_(how), file_(std::move(file)) {}

    const std::string& path() const override { return path_; }
    int count() const override { return file_ ? 1 : 0; }
    OrderFile& order(int i) override;
    int find(std::string_view tag) const override;
    // Writes a new file at the bag's path (the old order, if any, is gone).
    OrderFile& create(const OrderInfo& info) override;
    // Drops the order and truncates the file to nothing.
    bool destroy(std::string_view tag) override;
    void flush() override {}
    void beginUnit() override;
    void writeNewPages() override;
    void writeChanges() override;
    void endUnit() override;
    void abandonUnit() override;

  private:
    std::string path_;
    BagOpen how_;
    std::unique_ptr<NtxFile> file_;
    bool inUnit_ = false;
};

class NtxEngine : public OrderEngine {
  public:
    std::string name() const override { return "NTXDBE"; }
    std::string extension() const override { return ".NTX"; }
    bool multipleOrders() const override { return false; }
    std::unique_ptr<OrderBag> open(const std::string& path, const BagOpen& how) override;
    std::unique_ptr<OrderBag> create(const std::string& path, const BagOpen& how) override;
};

}  // namespace xpp
