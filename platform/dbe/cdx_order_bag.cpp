/*
 * Runs a whole CDX file as a bag of orders, keeping orders_ in step with the file's tag list so
 * that one index serves both. Accesses nest through depth_: the outermost one locks a shared file
 * and looks for changes by others, and its end commits and unlocks. A unit is an access held open
 * from beginUnit until endUnit or abandonUnit. The version is raised on each change noticed or
 * made here, and the orders compare it to judge their cached counts.
 */
#include "platform/dbe/cdx_order_bag.h"

#include <exception>
#include <filesystem>

#include "platform/dbe/cdx_error.h"
#include "platform/dbe/cdx_key.h"
#include "platform/dbe/table_path.h"
#include "platform/sys/error.h"

namespace xpp {

namespace {

// An access to the whole bag for the guard's life (OrderAccess for a bag): beginAccess on construction,
// endAccess on destruction, which may raise when the file cannot be written unless an error is already
// unwinding (that error is the one reported).
class BagAccess {
  public:
    BagAccess(CdxOrderBag& bag, bool write) : bag_(bag), unwinding_(std::uncaught_exceptions()) {
        bag_.beginAccess(write);
    }
    ~BagAccess() noexcept(false) {
        if (kept_) return;
        // Comparing with the count taken at construction, instead of asking whether any error is
        // in flight, lets a guard created during unwinding still report its own failure.
        if (std::uncaught_exceptions() == unwinding_) {
            bag_.endAccess();
            return;
        }
        try {
            bag_.endAccess();
        } catch (...) {
            // The error unwinding is the one reported: a second one would end the program.
        }
    }
    BagAccess(const BagAccess&) = delete;
    BagAccess& operator=(const BagAccess&) = delete;

    // The access stays open: another call ends it.
    void keep() { kept_ = true; }

  private:
    CdxOrderBag& bag_;
    int unwinding_;
    bool kept_ = false;
};

}  // namespace

CdxOrderBag::CdxOrderBag(std::unique_ptr<CdxBag> bag, const BagOpen& how) : bag_(std::move(bag)), how_(how) {
    file().setExclusive(!how_.shared);
}

std::unique_ptr<CdxOrderBag> CdxOrderBag::open(const std::string& path, const BagOpen& how) {
    // The constructor is private, so std::make_unique cannot be used.
    std::unique_ptr<CdxOrderBag> b(new CdxOrderBag(CdxBag::open(path, how.readOnly, how.shared), how));
    {
        BagAccess access(*b, false);
        b->bag_->reload();
        for (const auto& t : b->bag_->tags())
            b->orders_.push_back(std::make_unique<CdxOrder>(*b, t.name, t.header));
    }
    return b;
}

std::unique_ptr<CdxOrderBag> CdxOrderBag::create(const std::string& path, const BagOpen& how) {
    return std::unique_ptr<CdxOrderBag>(new CdxOrderBag(CdxBag::create(path), how));
}

OrderFile& CdxOrderBag::create(const OrderInfo& info) {
    CdxTagHeader h;
    switch (info.keyType) {
        case 'N':
        case 'D':
            h.keyLen = 8;
            break;
        case 'L':
            h.keyLen = 1;
            break;
        default:
            h.keyLen = info.keyLength;
    }
    if (h.keyLen < 1 || h.keyLen > CdxKey::kMaxLen)
        cdxError(XPP_ERR_KEY_LEN, path(), "Invalid length of index key");
    h.keyExpr = info.keyText;
    h.forExpr = info.forText;
    if (!h.fits()) cdxError(XPP_ERR_KEY_LEN, path(), "Index expression too long");
    if (info.unique) h.options |= CdxTagHeader::kUnique;
    if (!info.forText.empty()) h.options |= CdxTagHeader::kHasFor;
    h.descending = info.descending;
    std::string name = info.tagName;
    if (CdxBag::normalName(name).empty()) name = orderNameOfFile(path());
    const char type = info.keyType == '?' ? 'C' : info.keyType;
    int idx;
    {
        BagAccess access(*this, true);
        // The lookup has to come before addTag, after which the name would be found whether or not
        // it was there before.
        const int existing = bag_->find(name);
        idx = bag_->addTag(name, h);
        const auto& tag = bag_->tags()[static_cast<std::size_t>(idx)];
        if (existing >= 0)  // the order layer may hold this object: it takes the new tag's state
            orders_[static_cast<std::size_t>(existing)]->reset(tag.header, type, info.keyDecimals);
        else
            orders_.insert(orders_.begin() + idx,
                           std::make_unique<CdxOrder>(*this, tag.name, tag.header, type, info.keyDecimals));
        changed();
    }
    return *orders_[static_cast<std::size_t>(idx)];
}

bool CdxOrderBag::destroy(std::string_view tag) {
    const int i = bag_->find(tag);
    if (i < 0) return false;
    BagAccess access(*this, true);
    bag_->removeTag(tag);
    // This ends the CdxOrder object, so references obtained from order() or create() for this tag
    // are no longer valid.
    orders_.erase(orders_.begin() + i);
    changed();
    return true;
}

void CdxOrderBag::flush() {
    file().commit();
}

// The guard releases the access if startUnit raises; after keep() the access outlives this call.
// Its depth of at least one keeps balanced accesses inside the unit from reaching the commit in
// endAccess.
void CdxOrderBag::beginUnit() {
    BagAccess access(*this, true);
    file().startUnit();
    access.keep();  // endUnit or abandonUnit ends it
    inUnit_ = true;
}

void CdxOrderBag::writeNewPages() {
    if (inUnit_) file().writeNewHeld();
}

void CdxOrderBag::writeChanges() {
    if (inUnit_) file().writeHeld();
}

void CdxOrderBag::endUnit() {
    if (!inUnit_) return;
    inUnit_ = false;
    file().finishUnit();
    endAccess();
}

void CdxOrderBag::abandonUnit() {
    if (!inUnit_) return;
    inUnit_ = false;
    file().abandonUnit();
    changed();
    if (depth_ == 0) return;
    // The depth is cleared whatever the nesting, without a commit. Guards still open further out
    // then find zero in endAccess and do nothing.
    depth_ = 0;
    if (how_.shared) file().unlock();
}

void CdxOrderBag::beginAccess(bool write) {
    if (write && file().readOnly()) cdxError(XPP_ERR_READONLY, path(), "File is opened read only");
    // Only the step from 0 to 1 goes on to lock. The read-only check stands before it, so a
    // refused write is not counted as an open access.
    if (depth_++ > 0) return;
    if (!how_.shared) return;
    file().lock();
    if (file().refresh()) changed();
}

void CdxOrderBag::endAccess() {
    if (depth_ == 0 || --depth_ > 0) return;
    // The commit comes before the unlock, so that others sharing the file get the lock only after
    // the changes are written.
    file().commit();
    if (how_.shared) file().unlock();
}

std::unique_ptr<OrderBag> CdxEngine::open(const std::string& path, const BagOpen& how) {
    return CdxOrderBag::open(path, how);
}

std::unique_ptr<OrderBag> CdxEngine::create(const std::string& path, const BagOpen& how) {
    return CdxOrderBag::create(path, how);
}

}  // namespace xpp
