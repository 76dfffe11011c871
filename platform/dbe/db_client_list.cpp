/*
 * add and remove build a changed copy of the entries and swap the pointer to it, while notify
 * works through the copy it started with.
 */
#include "platform/dbe/db_client_list.h"

#include <algorithm>

namespace xpp {

void DbClientList::add(const ObjectRef& client) {
    if (!client) return;
    auto next = std::make_shared<Entries>();
    if (entries_) {
        if (std::ranges::find(entries_->objects, client) != entries_->objects.end()) return;
        *next = *entries_;
    }
    next->objects.push_back(client);
    // The cast gives null for an object that is no DbClient. The null is stored anyway, because
    // remove copies both vectors by the same index.
    next->targets.push_back(dynamic_cast<DbClient*>(client.get()));
    entries_ = std::move(next);
}

void DbClientList::remove(const ObjectRef& client) {
    if (!entries_) return;
    const auto& objects = entries_->objects;
    if (std::ranges::find(objects, client) == objects.end()) return;
    auto next = std::make_shared<Entries>();
    for (std::size_t i = 0; i < objects.size(); ++i) {
        if (objects[i] == client) continue;
        next->objects.push_back(objects[i]);
        next->targets.push_back(entries_->targets[i]);
    }
    // An emptied list goes back to null, since empty() tests only the pointer.
    if (next->objects.empty())
        entries_.reset();
    else
        entries_ = std::move(next);
}

const std::vector<ObjectRef>& DbClientList::objects() const {
    static const std::vector<ObjectRef> kNone;  // immutable
    return entries_ ? entries_->objects : kNone;
}

void DbClientList::notify(int nEvent, int code, const Value& mp2) const {
    // This reference keeps the vector being looped over alive when a client's notify calls add,
    // remove or clear.
    const std::shared_ptr<const Entries> round = entries_;
    if (!round) return;
    for (DbClient* target : round->targets)
        if (target) target->notify(nEvent, code, mp2);
}

}  // namespace xpp
