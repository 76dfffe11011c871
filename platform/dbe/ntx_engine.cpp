/*
 * Presents one NTX file as a bag whose order, when there is one, has index 0. A newly created bag
 * stays empty until create() gives it a file. Page writes happen between beginUnit() and endUnit()
 * or abandonUnit(); without an order these calls do nothing.
 */
#include "platform/dbe/ntx_engine.h"

#include "platform/dbe/order_disk_file.h"

namespace xpp {

OrderFile& NtxBag::order(int) {
    return *file_;
}

int NtxBag::find(std::string_view tag) const {
    return file_ && equalsIgnoreCase(file_->info().tagName, tag) ? 0 : -1;
}

OrderFile& NtxBag::create(const OrderInfo& info) {
    // Lets go of the old file before its path is written anew; if that raises, the bag is left
    // empty.
    file_.reset();
    file_ = NtxFile::create(path_, info, how_);
    return *file_;
}

bool NtxBag::destroy(std::string_view tag) {
    if (find(tag) < 0) return false;
    file_.reset();
    OrderDiskFile::create(path_, "NTXDBE");
    return true;
}

std::unique_ptr<OrderBag> NtxEngine::open(const std::string& path, const BagOpen& how) {
    return std::make_unique<NtxBag>(path, how, NtxFile::open(path, how));
}

std::unique_ptr<OrderBag> NtxEngine::create(const std::string& path, const BagOpen& how) {
    OrderDiskFile::create(path, "NTXDBE");
    return std::make_unique<NtxBag>(path, how, nullptr);
}

void NtxBag::beginUnit() {
    if (!file_) return;
    file_->beginAccess(true);
    inUnit_ = true;
}

void NtxBag::writeNewPages() {
    if (inUnit_) file_->pages().writeNewPages();
}

void NtxBag::writeChanges() {
    if (inUnit_) file_->pages().writeChanges();
}

void NtxBag::endUnit() {
    if (!inUnit_) return;
    // Cleared first, so if endAccess() raises, a later abandonUnit() does nothing.
    inUnit_ = false;
    file_->endAccess();
}

void NtxBag::abandonUnit() {
    if (!inUnit_) return;
    inUnit_ = false;
    file_->pages().abandonAccess();
}

}  // namespace xpp
