#include "platform/gui/xbp_part.h"

#include <algorithm>

#include "platform/sys/thread_id.h"

namespace xpp {

XbpPartHandler::XbpPartHandler(XbpPartRef parent, XbpPartRef owner)
    : parent_(parent), owner_(owner ? owner : parent), ownerThread_(threadId()) {}

XbpPartHandler::~XbpPartHandler() = default;

bool XbpPartHandler::isDerivedFrom(std::string_view name) const {
    return equalsIgnoreCase(name, "XbpPartHandler") || equalsIgnoreCase(name, className());
}

void XbpPartHandler::create() {
    if (status_ == XBP_STAT_CREATE) return;
    if (auto p = parent_.lock()) {
        std::lock_guard lock(p->mu_);
        p->children_.push_back(selfRef());
    }
    status_ = XBP_STAT_CREATE;
    destroyed_ = false;
}

void XbpPartHandler::destroy() {
    // A released slot may hold the last reference to this object, and the destroy() of a derived class is
    // still at work when this one returns: such a last reference goes when the thread next takes an event.
    ObjectRef keep = weak_from_this().lock();
    // Marked first: events the GUI thread posts from now on are passed over when their turn comes.
    if (status_ == XBP_STAT_CREATE) destroyed_ = true;
    dropAppEvents(this);
    std::vector<XbpPartRef> kids;
    {
        std::lock_guard lock(mu_);
        kids.swap(children_);
    }
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) (*it)->destroy();
    if (auto p = parent_.lock()) p->removeChild(this);
    status_ = XBP_STAT_INIT;
    releaseCallbacks();
    if (keep && keep.use_count() == 1) keepUntilNextEvent(std::move(keep));
}

void XbpPartHandler::removeChild(const XbpPartHandler* child) {
    XbpPartRef keep;  // released after the lock
    std::lock_guard lock(mu_);
    auto it = std::find_if(children_.begin(), children_.end(),
                           [&](const XbpPartRef& c) { return c.get() == child; });
    if (it != children_.end()) {
        keep = *it;
        children_.erase(it);
    }
}

XbpPartRef XbpPartHandler::setOwner(const XbpPartRef& owner) {
    XbpPartRef old = owner_.lock();
    owner_ = owner;
    return old;
}

std::vector<XbpPartRef> XbpPartHandler::childList() const {
    std::lock_guard lock(mu_);
    return children_;
}

XbpPartRef XbpPartHandler::childFromName(const Value& name) const {
    for (const XbpPartRef& c : childList()) {
        if (c->setName().identical(name) ||
            (name.isNumber() && c->setName().isNumber() && c->setName().num() == name.num()))
            return c;
        if (auto found = c->childFromName(name)) return found;
    }
    return nullptr;
}

Value XbpPartHandler::setName() const {
    std::lock_guard lock(mu_);
    return name_;
}

Value XbpPartHandler::setName(const Value& name) {
    std::lock_guard lock(mu_);
    Value old = name_;
    name_ = name;
    return old;
}

void XbpPartHandler::handleEvent(int, const Value&, const Value&) {}

void XbpPartHandler::fire(const Callback& slot, const Value& mp1, const Value& mp2) {
    if (!slot || destroyed_) return;
    const Callback call = slot;  // the slot may reassign itself while it runs
    call(mp1, mp2, *this);
}

}  // namespace xpp
