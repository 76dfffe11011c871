#include "platform/dbe/area_data_access.h"

#include "platform/dbe/work_areas.h"
#include "platform/sys/error.h"

namespace xpp {

namespace {

AreaHandle handleOf(WorkArea* a) {
    return a ? AreaHandle{a, a->serial()} : AreaHandle{};
}

class AreaDataAccess final : public DataAccess {
  public:
    AreaHandle current() override { return handleOf(WorkAreas::forThisThread().current()); }
    AreaHandle byAlias(std::string_view alias) override {
        return handleOf(WorkAreas::forThisThread().byAlias(alias));
    }
    AreaHandle byNumber(int n) override { return handleOf(WorkAreas::forThisThread().area(n)); }
    bool valid(const AreaHandle& a) override {
        return a && WorkAreas::forThisThread().bySerial(a.area, a.serial) != nullptr;
    }
    int select(const AreaHandle& a) override { return area(a).number(); }
    void setCurrent(const AreaHandle& a) override { WorkAreas::forThisThread().select(area(a).number()); }
    int fieldIndex(const AreaHandle& a, std::string_view name) override { return area(a).fieldPos(name); }
    Value fieldGet(const AreaHandle& a, int index) override { return area(a).fieldGet(index); }
    void fieldPut(const AreaHandle& a, int index, const Value& v) override { area(a).fieldPut(index, v); }
    std::string fieldName(const AreaHandle& a, int index) override {
        WorkArea& w = area(a);
        return index >= 1 && index <= w.fCount() ? w.field(index).name : std::string();
    }
    int fCount(const AreaHandle& a) override { return area(a).fCount(); }
    std::string alias(const AreaHandle& a) override { return area(a).alias(); }
    std::uint32_t recNo(const AreaHandle& a) override { return area(a).recNo(); }
    std::uint32_t lastRec(const AreaHandle& a) override { return area(a).lastRec(); }
    bool deleted(const AreaHandle& a) override { return area(a).deleted(); }
    bool eof(const AreaHandle& a) override { return area(a).eof(); }
    bool bof(const AreaHandle& a) override { return area(a).bof(); }
    bool found(const AreaHandle& a) override { return area(a).found(); }
    std::string filterText(const AreaHandle& a) override { return area(a).filterText(); }
    std::string orderKey(const AreaHandle& a, int order) override {
        OrderHooks* h = area(a).orderHooks();
        return h ? h->keyText(order) : std::string();
    }

  private:
    static WorkArea& area(const AreaHandle& a) {
        WorkArea* w = WorkAreas::forThisThread().bySerial(a.area, a.serial);
        if (!w) {
            ErrorRef e = makeError(XPP_ERR_NOTABLE, 0, "No table available/no database open", "work area");
            e->subSystem = "DBFDBE";
            raiseFatal(e);
        }
        return *w;
    }
};

}  // namespace

DataAccess& areaDataAccess() {
    static AreaDataAccess instance;
    return instance;
}

}  // namespace xpp
