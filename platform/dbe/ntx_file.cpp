/*
 * Ties a page store, the tree over it and a description of the order into one order file. Opening
 * takes the description from the stored header, while creating fills a new header from the
 * caller's description. Single entries go through the tree, a bulk build goes straight to the page
 * store, and the store's version tells when the remembered entry count is out of date.
 */
#include "platform/dbe/ntx_file.h"

#include "platform/dbe/ntx_builder.h"
#include "platform/dbe/ntx_cursor.h"
#include "platform/dbe/ntx_key.h"
#include "platform/dbe/order_error.h"
#include "platform/dbe/table_path.h"
#include "platform/sys/error.h"

namespace xpp {

namespace {

const std::string kSubSystem = "NTXDBE";

}  // namespace

NtxFile::NtxFile(std::unique_ptr<NtxPageStore> store)
    : store_(std::move(store)), tree_(*store_, EntryOrder{store_->header().descending, false}) {
    const NtxHeader& h = store_->header();
    info_.tagName = h.tagName.empty() ? orderNameOfFile(store_->path()) : h.tagName;
    info_.keyText = h.keyText;
    info_.forText = h.forText;
    info_.keyLength = h.keySize;
    info_.keyDecimals = h.keyDecimals;
    info_.unique = h.unique;
    info_.descending = h.descending;
    // The header gives only the decimals to go by: some decimals mean a numeric key, none leaves
    // the type open as '?' until setKeyType() is called.
    info_.keyType = h.keyDecimals > 0 ? 'N' : '?';
}

std::unique_ptr<NtxFile> NtxFile::open(const std::string& path, const BagOpen& how) {
    OrderDiskFile file = OrderDiskFile::open(path, how.readOnly, kSubSystem);
    // The constructor is private, so make_unique cannot reach it.
    return std::unique_ptr<NtxFile>(new NtxFile(std::make_unique<NtxPageStore>(std::move(file), how.shared)));
}

std::unique_ptr<NtxFile> NtxFile::create(const std::string& path, const OrderInfo& info, const BagOpen& how) {
    // Checked before the file is created, so a bad length leaves a file already at this path as it
    // was.
    if (info.keyLength < 1 || info.keyLength > 256)
        raiseOrderError(XPP_ERR_KEY_LEN, "Invalid length of index key", path, "create");
    NtxHeader h;
    h.keySize = std::uint16_t(info.keyLength);
    h.itemSize = std::uint16_t(info.keyLength + 8);
    // Other types store 0, because the constructor takes decimals above 0 for a numeric key.
    h.keyDecimals = std::uint16_t(info.keyType == 'N' ? info.keyDecimals : 0);
    h.maxItems = std::uint16_t(NtxKey::maxItems(info.keyLength));
    h.halfPage = std::uint16_t(h.maxItems / 2);
    h.keyText = info.keyText.substr(0, 255);
    h.forText = info.forText.substr(0, 255);
    h.unique = info.unique;
    h.descending = info.descending;
    h.tagName = upperAscii(info.tagName.substr(0, 11));
    OrderDiskFile file = OrderDiskFile::create(path, kSubSystem);
    auto f =
        std::unique_ptr<NtxFile>(new NtxFile(std::make_unique<NtxPageStore>(std::move(file), h, how.shared)));
    f->info_.keyType = info.keyType;
    if (info.tagName.empty()) f->info_.tagName = orderNameOfFile(path);
    return f;
}

void NtxFile::setKeyType(char type) {
    info_.keyType = type;
}

bool NtxFile::encodeKey(const Value& v, bool prefix, std::string& out) const {
    char type = info_.keyType;
    // With the type still open, the value's own type decides for this call only; info_ stays
    // unchanged. A value without a key type answers false.
    if (type == '?') {
        type = keyTypeOf(v);
        if (!type) return false;
    }
    return NtxKey::encode(v, type, info_.keyLength, info_.keyDecimals, prefix, out);
}

std::unique_ptr<OrderCursor> NtxFile::cursor() {
    return std::make_unique<NtxCursor>(*store_, tree_);
}

void NtxFile::checkKey(std::string_view key) const {
    // Keys must come at full length, padding included: a 10-byte order refuses 9 bytes as well as
    // 11.
    if (key.size() != std::size_t(info_.keyLength))
        raiseOrderError(XPP_ERR_KEY_LEN, "Invalid length of index key", path(), "update");
}

void NtxFile::insert(std::string_view key, std::uint32_t recno) {
    checkKey(key);
    tree_.insert(key, recno);
}

bool NtxFile::remove(std::string_view key, std::uint32_t recno) {
    checkKey(key);
    return tree_.remove(key, recno);
}

void NtxFile::build(EntryStream& sorted) {
    NtxBuilder(*store_).build(sorted);
}

std::uint64_t NtxFile::keyCount() {
    // Counting goes through the tree, so the result is kept until the version moves. A
    // countVersion_ of 0 means nothing has been counted yet.
    if (countVersion_ != store_->version() || countVersion_ == 0) {
        count_ = tree_.count();
        countVersion_ = store_->version();
    }
    return count_;
}

}  // namespace xpp
