// One NTX order file as an OrderFile: header, page store, tree, cursors, bulk build.
#pragma once

#include <memory>
#include <string>

#include "platform/dbe/ntx_page_store.h"
#include "platform/dbe/ntx_tree.h"
#include "platform/dbe/order_file.h"

namespace xpp {

class NtxFile : public OrderFile {
  public:
    // Opens an existing NTX file. Raises genCode 71 (cannot open) or 41 (not a usable NTX file).
    static std::unique_ptr<NtxFile> open(const std::string& path, const BagOpen& how);
    // Creates (or overwrites) an NTX file for `info` with an empty order. Raises 70, or 64 for a key longer
    // than 256 bytes or of no length.
    static std::unique_ptr<NtxFile> create(const std::string& path, const OrderInfo& info,
                                           const BagOpen& how);

    const OrderInfo& info() const override { return info_; }
    EntryOrder entryOrder() const override { return tree_.order(); }
    void setKeyType(char type) override;
    bool encodeKey(const Value& v, bool prefix, std::string& out) const override;
    std::unique_ptr<OrderCursor> cursor() override;
    void insert(std::string_view key, std::uint32_t recno) override;
    bool remove(std::string_view key, std::uint32_t recno) override;
    void build(EntryStream& sorted) override;
    std::uint64_t keyCount() override;
    void beginAccess(bool write) override { store_->beginAccess(write); }
    void endAccess() override { store_->endAccess(); }
    std::uint64_t version() const override { return store_->version(); }

    const std::string& path() const { return store_->path(); }
    const NtxHeader& header() const { return store_->header(); }
    NtxPageStore& pages() { return *store_; }

  private:
    explicit NtxFile(std::unique_ptr<NtxPageStore> store);
    void checkKey(std::string_view key) const;

    std::unique_ptr<NtxPageStore> store_;
    NtxTree tree_;
    OrderInfo info_;
    std::uint64_t countVersion_ = 0;
    std::uint64_t count_ = 0;
};

}  // namespace xpp
