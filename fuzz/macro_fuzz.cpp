// Feeds arbitrary text to the expression compiler and evaluates what compiles, against one work area held in
// memory. The first byte's lowest bit picks the error handler: break with the error, or substitute 0 and go
// on.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/macro/compile.h"
#include "platform/macro/data_access.h"
#include "platform/sys/error.h"
#include "platform/value/date.h"

using namespace xpp;

namespace {

// Area 1 "T": NAME C(10), DAT D, AMOUNT N(10,2), FLAG L, NOTE M, one record.
class OneRecord final : public DataAccess {
  public:
    AreaHandle current() override { return current_ == 1 ? AreaHandle{this, 1} : AreaHandle{}; }
    AreaHandle byAlias(std::string_view a) override {
        return equalsIgnoreCase(a, "T") ? AreaHandle{this, 1} : AreaHandle{};
    }
    AreaHandle byNumber(int n) override { return n == 1 ? AreaHandle{this, 1} : AreaHandle{}; }
    bool valid(const AreaHandle& a) override { return a.area == this; }
    int select(const AreaHandle&) override { return 1; }
    void setCurrent(const AreaHandle&) override { current_ = 1; }
    int currentNumber() override { return current_; }
    void selectNumber(int n) override { current_ = n; }
    int fieldIndex(const AreaHandle&, std::string_view name) override {
        for (std::size_t i = 0; i < kFields.size(); ++i)
            if (equalsIgnoreCase(name, kFields[i])) return int(i + 1);
        return 0;
    }
    Value fieldGet(const AreaHandle&, int i) override { return row_[std::size_t(i - 1)]; }
    void fieldPut(const AreaHandle&, int i, const Value& v) override {
        Value& f = row_[std::size_t(i - 1)];
        if (f.type() != v.type())
            breakWith(Value(makeError(XPP_ERR_FIELD_TYPE, 0, "Invalid data type for database field")));
        f = v;
    }
    std::string fieldName(const AreaHandle&, int i) override { return kFields[std::size_t(i - 1)]; }
    int fCount(const AreaHandle&) override { return int(kFields.size()); }
    std::string alias(const AreaHandle&) override { return "T"; }
    std::uint32_t recNo(const AreaHandle&) override { return 1; }
    std::uint32_t lastRec(const AreaHandle&) override { return 1; }
    bool deleted(const AreaHandle&) override { return false; }
    bool eof(const AreaHandle&) override { return false; }
    bool bof(const AreaHandle&) override { return false; }
    bool found(const AreaHandle&) override { return true; }
    std::string filterText(const AreaHandle&) override { return "FLAG"; }
    std::string orderKey(const AreaHandle&, int) override { return "UPPER(NAME)"; }

    void reset() {
        current_ = 1;
        row_ = {Value("Smith     "), Value(makeDate(2024, 2, 29)), Value::number(512.5, 10, 2), Value(true),
                Value::memo("memo text")};
    }

  private:
    inline static const std::vector<std::string> kFields = {"NAME", "DAT", "AMOUNT", "FLAG", "NOTE"};
    std::vector<Value> row_;
    int current_ = 1;
};

struct Setup {
    OneRecord data;
    bool substitute = false;
    Setup() {
        setDataAccess(&data);
        setPublic("PUB", 1);
        registerFunction("APPFN",
                         [](std::span<const Value> a) -> Value { return a.empty() ? Value() : a[0]; });
        errorBlock(makeBlock([this](std::span<const Value> a) -> Value {
            if (substitute) return Value(0);
            breakWith(a[0]);
        }));
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    static Setup setup;
    setup.data.reset();
    setup.substitute = size > 0 && (bytes[0] & 1);
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    try {
        Value v = Value(compile(text)).eval({});
        if (v.isBlock()) v(Value(1), Value("x"));
    } catch (const BreakException&) {
    }
    return 0;
}
