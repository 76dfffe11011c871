// DbClientList: the clients of one work area, in the order they registered. A notification goes to a
// snapshot of the list, taken with one reference count and no copy, so that a client may register or
// deregister clients (itself included) while it is notified: that round still reaches the list as it was,
// and each client of it stays alive until the round ends. A client's DbClient side is looked up once, when it
// registers.
#pragma once

#include <memory>
#include <vector>

#include "platform/dbe/db_client.h"
#include "platform/value/value.h"

namespace xpp {

class DbClientList {
  public:
    // Appends `client` unless it is listed already. An object that is no DbClient is listed but hears
    // nothing.
    void add(const ObjectRef& client);
    void remove(const ObjectRef& client);
    void clear() { entries_.reset(); }
    bool empty() const { return !entries_; }
    // The registered objects; the reference holds until the next add, remove or clear.
    const std::vector<ObjectRef>& objects() const;
    // Calls notify(nEvent, code, mp2) of every client registered when the call began.
    void notify(int nEvent, int code, const Value& mp2) const;

  private:
    struct Entries {
        std::vector<ObjectRef> objects;
        std::vector<DbClient*> targets;  // objects[i] as a DbClient; nullptr when it is none
    };
    std::shared_ptr<const Entries> entries_;  // null while no client is registered; never changed in place
};

}  // namespace xpp
