// Work areas held in memory, seen by the expression evaluator through DataAccess. Each test installs one
// with FakeDataScope and removes it on leaving.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/macro/data_access.h"
#include "platform/value/value.h"

namespace xpp::testing {

struct FakeArea {
    int number = 0;
    std::string alias;
    // Together with the address this identifies one opening of the area, so a handle from before a
    // reopen can be told apart.
    std::uint64_t serial = 0;
    std::vector<std::string> fields;
    std::vector<std::vector<Value>> records;  // records[recno - 1][field - 1]
    std::vector<bool> deletedFlags;
    // Counts from 1. A value beyond the number of records puts the area at end of file.
    std::uint32_t recno = 1;
    std::string filter;
    std::vector<std::string> orderKeys;  // orderKeys[order - 1]
    // Number of the order in control, counted from 1; 0 means none.
    int controlling = 0;
};

class FakeDataAccess : public DataAccess {
  public:
    // Opens (or reopens) area `number` under `alias` with fields and records; a new serial each time.
    FakeArea& open(int number, std::string alias, std::vector<std::string> fields,
                   std::vector<std::vector<Value>> records) {
        auto a = std::make_unique<FakeArea>();
        a->number = number;
        a->alias = std::move(alias);
        // Serials count across the areas of this object, so an old handle stays invalid even if
        // the new area lands at the same address.
        a->serial = ++serials_;
        a->fields = std::move(fields);
        // Takes the record count, so it must run before records is moved from on the next line.
        a->deletedFlags.assign(records.size(), false);
        a->records = std::move(records);
        FakeArea& ref = *a;
        // Destroys an area already open under this number, and with it the target of references
        // that earlier open or area calls returned. The new ref stays good, since moving the
        // unique_ptr does not move the area.
        areas_[number] = std::move(a);
        return ref;
    }
    // Leaves current_ alone, so the selected number may have no area behind it.
    void close(int number) { areas_.erase(number); }
    void select(int number) { current_ = number; }
    int selected() const { return current_; }
    // Gives null for a number with no open area.
    FakeArea* area(int number) {
        auto it = areas_.find(number);
        return it == areas_.end() ? nullptr : it->second.get();
    }

    int fieldLookups = 0;  // fieldIndex calls: name resolutions

    AreaHandle current() override { return handle(area(current_)); }
    // Ignores case and searches in order of area number; an empty handle means no such alias.
    AreaHandle byAlias(std::string_view alias) override {
        for (auto& [n, a] : areas_)
            if (equalsIgnoreCase(a->alias, alias)) return handle(a.get());
        return {};
    }
    AreaHandle byNumber(int n) override { return handle(area(n)); }
    // Compares the address without following it, so a handle to an area already destroyed can be
    // tested.
    bool valid(const AreaHandle& h) override {
        for (auto& [n, a] : areas_)
            if (a.get() == h.area && a->serial == h.serial) return true;
        return false;
    }
    int select(const AreaHandle& h) override { return get(h).number; }
    void setCurrent(const AreaHandle& h) override { current_ = get(h).number; }
    int currentNumber() override { return current_; }
    void selectNumber(int n) override { current_ = n; }
    // Positions count from 1, and 0 means the area has no such field. Failed lookups are counted
    // as well.
    int fieldIndex(const AreaHandle& h, std::string_view name) override {
        ++fieldLookups;
        const auto& f = get(h).fields;
        for (std::size_t i = 0; i < f.size(); ++i)
            if (equalsIgnoreCase(f[i], name)) return int(i + 1);
        return 0;
    }
    // A record number out of range gives NIL, but the index is not checked and must lie between 1
    // and the field count.
    Value fieldGet(const AreaHandle& h, int index) override {
        FakeArea& a = get(h);
        if (a.recno < 1 || a.recno > a.records.size()) return Value();
        return a.records[a.recno - 1][std::size_t(index - 1)];
    }
    void fieldPut(const AreaHandle& h, int index, const Value& v) override {
        FakeArea& a = get(h);
        // Unlike fieldGet, a write outside the records throws, since at() checks both positions.
        a.records.at(a.recno - 1).at(std::size_t(index - 1)) = v;
    }
    std::string fieldName(const AreaHandle& h, int index) override {
        return upperAscii(get(h).fields.at(std::size_t(index - 1)));
    }
    int fCount(const AreaHandle& h) override { return int(get(h).fields.size()); }
    std::string alias(const AreaHandle& h) override { return get(h).alias; }
    std::uint32_t recNo(const AreaHandle& h) override { return get(h).recno; }
    std::uint32_t lastRec(const AreaHandle& h) override { return std::uint32_t(get(h).records.size()); }
    bool deleted(const AreaHandle& h) override {
        FakeArea& a = get(h);
        return a.recno >= 1 && a.recno <= a.records.size() && a.deletedFlags[a.recno - 1];
    }
    // Holds for an empty table too: recno 1 is greater than 0 records.
    bool eof(const AreaHandle& h) override { return get(h).recno > get(h).records.size(); }
    bool bof(const AreaHandle&) override { return false; }
    bool found(const AreaHandle&) override { return false; }
    std::string filterText(const AreaHandle& h) override { return get(h).filter; }
    std::string orderKey(const AreaHandle& h, int order) override {
        FakeArea& a = get(h);
        // Order 0 asks for the controlling order. If that is 0 as well, the range check below
        // fails and the key is empty.
        const int n = order == 0 ? a.controlling : order;
        return n >= 1 && std::size_t(n) <= a.orderKeys.size() ? a.orderKeys[std::size_t(n - 1)]
                                                              : std::string();
    }

  private:
    static AreaHandle handle(FakeArea* a) { return a ? AreaHandle{a, a->serial} : AreaHandle{}; }
    // The members that take a handle to work on reach their area through here. A stale handle
    // throws instead of reading another area, so a test notices a cached handle used too long.
    FakeArea& get(const AreaHandle& h) {
        for (auto& [n, a] : areas_)
            if (a.get() == h.area && a->serial == h.serial) return *a;
        throw std::logic_error("stale area handle used");
    }

    std::map<int, std::unique_ptr<FakeArea>> areas_;
    int current_ = 1;
    std::uint64_t serials_ = 0;
};

// Installs a FakeDataAccess for one test.
struct FakeDataScope {
    FakeDataAccess data;
    // Initialized before the constructor body replaces the installed object, so it holds the
    // previous one for the destructor to put back.
    DataAccess* old = dataAccess();
    FakeDataScope() { setDataAccess(&data); }
    ~FakeDataScope() { setDataAccess(old); }
};

}  // namespace xpp::testing
