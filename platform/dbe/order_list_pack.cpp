// OrderList: the orders' part of pack and zap. Each open bag is copied to its journal "<file>.pk~", the
// copy's orders are built over the records that remain, and the bags are closed while the table's commit
// copies the journals over them; then they are opened again.
#include "platform/dbe/build_workers.h"
#include "platform/dbe/file_copy.h"
#include "platform/dbe/order_access.h"
#include "platform/dbe/order_list.h"
#include "platform/dbe/side_by_side.h"
#include "platform/dbe/work_area.h"

namespace xpp {

namespace {

std::string journalOf(const std::string& path) {
    return path + ".pk~";
}

int slotIn(OrderBag& bag, const OrderFile* file) {
    for (int i = 0; i < bag.count(); ++i)
        if (&bag.order(i) == file) return i;
    return -1;
}

}  // namespace

std::vector<std::string> OrderList::orderFiles() {
    std::vector<std::string> files;
    for (const auto& b : bags_) files.push_back(b->path);
    return files;
}

void OrderList::writeOrderJournals(bool zap) {
    const char* operation = zap ? "DBZAP" : "DBPACK";
    std::vector<std::unique_ptr<OrderBag>> journals;
    std::vector<Entry*> entries;
    std::vector<OrderFile*> targets;
    for (const auto& b : bags_) {
        b->bag->flush();
        for (const auto& e : orders_) {
            if (e->bag != b.get()) continue;
            e->slot = slotIn(*b->bag, e->file);
            e->keyType = e->file->info().keyType;
            entries.push_back(e.get());
        }
    }
    // The journals start as copies of the bags (synced once written, below); on several cores the copies
    // are made while the keys are evaluated.
    SideJobs copies;
    const bool beside = !zap && buildWorkers(area_.lastRec()) > 1;
    for (const auto& b : bags_) {
        if (beside)
            copies.start(
                [from = b->path, operation] { copyFileOver(from, journalOf(from), operation, false); });
        else
            copyFileOver(b->path, journalOf(b->path), operation, false);
    }
    auto openJournals = [&] {
        copies.finish();
        for (const auto& b : bags_) {
            journals.push_back(engine_.open(journalOf(b->path), BagOpen{false, false}));
            for (Entry* e : entries) {
                if (e->bag != b.get()) continue;
                OrderFile& target = journals.back()->order(e->slot);
                target.setKeyType(e->keyType);
                targets.push_back(&target);
            }
        }
        return targets;
    };
    if (zap) {
        for (OrderFile* t : openJournals()) {
            VectorEntryStream none({}, {});
            OrderAccess access(*t, true);
            t->build(none);
        }
    } else {
        buildEntries(entries, openJournals, true);
    }
    for (auto& j : journals) j->flush();
    journals.clear();
    if (beside) {
        for (const auto& b : bags_)
            copies.start([path = journalOf(b->path), operation] { syncFile(path, operation); });
        copies.finish();
    } else {
        for (const auto& b : bags_) syncFile(journalOf(b->path), operation);
    }
    // The table's commit replaces the files: nothing may hold them open or write them meanwhile.
    for (const auto& e : orders_) {
        e->cursor.reset();
        e->file = nullptr;
    }
    for (const auto& b : bags_) b->bag.reset();
}

void OrderList::reopenOrders() {
    // By hand: every bag's open may raise; each is tried, and the first error goes on after the last.
    std::exception_ptr failure;
    for (std::size_t i = 0; i < bags_.size();) {
        Bag* b = bags_[i].get();
        if (b->bag) {
            ++i;
            continue;
        }
        try {
            b->bag = engine_.open(b->path, BagOpen{area_.shared(), area_.readOnly()});
            for (const auto& e : orders_) {
                if (e->bag != b) continue;
                e->file = &b->bag->order(e->slot);
                e->file->setKeyType(e->keyType);
                e->cursorVersion = 0;
            }
            ++i;
        } catch (...) {
            if (!failure) failure = std::current_exception();
            dropBag(b);
        }
    }
    if (failure) std::rethrow_exception(failure);
}

}  // namespace xpp
