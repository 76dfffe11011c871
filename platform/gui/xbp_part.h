// XbpPartHandler: the base of every GUI object. Parent/owner links, the list of children, names, cargo,
// status and event dispatch. An object belongs to the thread that constructed it: its events are queued there
// and its callbacks run there (see platform/README.md, "Callbacks").
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sys/events.h"
#include "platform/value/value.h"

namespace xpp {

class XbpPartHandler;
using XbpPartRef = std::shared_ptr<XbpPartHandler>;

// A callback slot: called with the event's two parameters and the object concerned.
using Callback = std::function<void(const Value& mp1, const Value& mp2, XbpPartHandler& self)>;

enum XbpStatus : int { XBP_STAT_INIT = 0, XBP_STAT_CREATE = 1, XBP_STAT_FAILURE = 2 };

class XbpPartHandler : public EventTarget {
  public:
    // REQUIRES: made with std::make_shared (children and events hold shared references).
    explicit XbpPartHandler(XbpPartRef parent = {}, XbpPartRef owner = {});
    XbpPartHandler(const XbpPartHandler&) = delete;
    XbpPartHandler& operator=(const XbpPartHandler&) = delete;
    ~XbpPartHandler() override;

    std::string className() const override { return "XbpPartHandler"; }
    bool isDerivedFrom(std::string_view name) const override;
    int ownerThread() const override { return ownerThread_; }

    // Makes the object usable: it joins its parent's child list (creation order). Subclasses build their
    // window and then call this. Creating twice does nothing.
    virtual void create();
    // Destroys the children (last first), leaves the parent's list, releases the window. From then on no
    // event queued for it runs and no callback runs; the callback slots are released (in the calling thread,
    // which should be the owner thread). Safe to repeat.
    virtual void destroy();
    int status() const { return status_; }
    // False between destroy() and a new create(): queued events for it are dropped, not dispatched.
    bool takesEvents() const override { return !destroyed_; }
    // Queued events do not keep a GUI object alive.
    bool keptAliveByEvents() const override { return false; }

    // setParent()/setOwner() without argument: the parent and owner (nullptr when none).
    XbpPartRef setParent() const { return parent_.lock(); }
    XbpPartRef setOwner() const { return owner_.lock(); }
    // Changes the owner; returns the previous one.
    XbpPartRef setOwner(const XbpPartRef& owner);

    std::vector<XbpPartRef> childList() const;
    // The first descendant (depth first, creation order) whose name equals `name`; nullptr when none.
    XbpPartRef childFromName(const Value& name) const;
    // setName(): the name; setName(x): sets it and returns the previous one.
    Value setName() const;
    Value setName(const Value& name);

    Value cargo;

    // Dispatches one event to the matching on... method. Runs in the owner thread.
    void handleEvent(int nEvent, const Value& mp1, const Value& mp2) override;

    // This object as a shared reference of its own type. REQUIRES: made with make_shared, T is its class.
    template <class T>
    std::shared_ptr<T> self() {
        return std::static_pointer_cast<T>(shared_from_this());
    }
    XbpPartRef selfRef() { return std::static_pointer_cast<XbpPartHandler>(shared_from_this()); }

  protected:
    // Runs a callback slot when set and the object is not destroyed.
    void fire(const Callback& slot, const Value& mp1 = {}, const Value& mp2 = {});
    // Releases every callback slot the object holds (destroy() calls it). A class with slots of its own
    // clears them and calls its base.
    virtual void releaseCallbacks() {}

  private:
    void removeChild(const XbpPartHandler* child);

    std::weak_ptr<XbpPartHandler> parent_;
    std::weak_ptr<XbpPartHandler> owner_;
    mutable std::mutex mu_;  // guards children_ and name_: other threads may read them
    std::vector<XbpPartRef> children_;
    Value name_;
    int status_ = XBP_STAT_INIT;
    std::atomic<bool> destroyed_ = false;  // read by other threads' queues
    int ownerThread_;
};

}  // namespace xpp
