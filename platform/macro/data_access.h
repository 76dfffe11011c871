// What compiled expressions need of the table engines. The engines register one implementation at start-up
// (program-wide: the single registered implementation, installed before any thread evaluates expressions);
// tests may install their own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/value/value.h"

namespace xpp {

// A work area as the expression evaluator sees it: an opaque handle, valid while the area is open. `serial`
// identifies one opening of an area, so a cached field index is revalidated when the area was reopened.
struct AreaHandle {
    void* area = nullptr;
    std::uint64_t serial = 0;
    explicit operator bool() const { return area != nullptr; }
};

class DataAccess {
public:
    virtual ~DataAccess() = default;
    virtual AreaHandle current() = 0;                       // the calling thread's current area, if in use
    virtual AreaHandle byAlias(std::string_view alias) = 0;  // case-blind; empty when not in use
    virtual AreaHandle byNumber(int area) = 0;
    virtual bool valid(const AreaHandle& a) = 0;             // still open as the same opening
    virtual int select(const AreaHandle& a) = 0;             // SELECT(): the area's number
    virtual void setCurrent(const AreaHandle& a) = 0;        // dbSelectArea
    virtual int fieldIndex(const AreaHandle& a, std::string_view name) = 0;  // 1-based; 0 when none
    virtual Value fieldGet(const AreaHandle& a, int index) = 0;
    virtual void fieldPut(const AreaHandle& a, int index, const Value& v) = 0;
    virtual std::string fieldName(const AreaHandle& a, int index) = 0;
    virtual int fCount(const AreaHandle& a) = 0;
    virtual std::string alias(const AreaHandle& a) = 0;
    virtual std::uint32_t recNo(const AreaHandle& a) = 0;
    virtual std::uint32_t lastRec(const AreaHandle& a) = 0;
    virtual bool deleted(const AreaHandle& a) = 0;
    virtual bool eof(const AreaHandle& a) = 0;
    virtual bool bof(const AreaHandle& a) = 0;
    virtual bool found(const AreaHandle& a) = 0;
    virtual std::string filterText(const AreaHandle& a) = 0;
    virtual std::string orderKey(const AreaHandle& a, int order) = 0;  // 0: controlling order; "" when none

    // The calling thread's current area number, also while that area is not in use. The default answers
    // select(current()), or 0 when no area is in use; engines override it to keep the unused number.
    virtual int currentNumber();
    // Selects area number `area`, in use or not (restores the selection after ALIAS->(expr)). The default
    // selects it only when it is in use.
    virtual void selectNumber(int area);
};

void setDataAccess(DataAccess* access);
DataAccess* dataAccess();  // nullptr until the table engines registered

}  // namespace xpp
