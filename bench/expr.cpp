// Evaluation speed of compiled expressions over records held in memory: 1,000,000 evaluations each of
// UPPER(NAME)+DTOS(DAT) and AMOUNT > 500 .AND. FLAG, beside the same work written directly in C++ against
// the same DataAccess (the baseline of this run). Prints evaluations per second.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/macro/compile.h"
#include "platform/macro/data_access.h"
#include "platform/value/date.h"
#include "platform/value/text.h"

using namespace xpp;

namespace {

// Record numbers cycle through 1 to kRecords, so the million evaluations make 1,000 full passes
// over the same rows.
constexpr int kRecords = 1000;
constexpr int kEvaluations = 1000000;

// One work area of kRecords records: NAME C(10), DAT D, AMOUNT N(10,2), FLAG L.
class MemoryTable final : public DataAccess {
  public:
    // Fills the rows by fixed arithmetic, so each run works on the same data. For i = 14 the row
    // holds "Taylor" padded to 10 characters, AMOUNT 518 and FLAG true, so the second expression
    // holds there; for i = 0 AMOUNT is 0 and FLAG false.
    MemoryTable() {
        const char* names[] = {"Smith", "jones", "Miller", "brown", "Taylor"};
        for (int i = 0; i < kRecords; ++i) {
            std::string n = names[i % 5];
            // Pads with blanks to the field's full width, as a C(10) field is stored.
            n.resize(10, ' ');
            // The day stays within 1 to 28, so it exists in whichever month it is paired with.
            rows_.push_back({Value(n), Value(makeDate(2000 + i % 25, 1 + i % 12, 1 + i % 28)),
                             Value::number(double((i * 37) % 1000), 10, 2), Value(i % 3 != 0)});
        }
    }
    // Takes a 1-based record number and does not check it: fieldGet and fieldPut index rows_ with
    // recno_ - 1, so callers must stay within 1 to kRecords.
    void go(std::uint32_t recno) { recno_ = recno; }

    AreaHandle current() override { return {this, 1}; }
    // Any alias but T, in either case, yields an empty handle, which valid() rejects because its
    // area is not this table.
    AreaHandle byAlias(std::string_view a) override {
        return equalsIgnoreCase(a, "T") ? current() : AreaHandle{};
    }
    AreaHandle byNumber(int n) override { return n == 1 ? current() : AreaHandle{}; }
    bool valid(const AreaHandle& a) override { return a.area == this; }
    int select(const AreaHandle&) override { return 1; }
    void setCurrent(const AreaHandle&) override {}
    // Returns a 1-based position, 0 for an unknown name. The order of the names must match the
    // order of the values pushed in the constructor.
    int fieldIndex(const AreaHandle&, std::string_view name) override {
        static const char* fields[] = {"NAME", "DAT", "AMOUNT", "FLAG"};
        for (int i = 0; i < 4; ++i)
            if (equalsIgnoreCase(name, fields[i])) return i + 1;
        return 0;
    }
    // Returns a copy of the stored value, a cost that the compiled and the direct runs both bear.
    Value fieldGet(const AreaHandle&, int index) override {
        return rows_[recno_ - 1][std::size_t(index - 1)];
    }
    void fieldPut(const AreaHandle&, int index, const Value& v) override {
        rows_[recno_ - 1][std::size_t(index - 1)] = v;
    }
    std::string fieldName(const AreaHandle&, int index) override {
        static const char* fields[] = {"NAME", "DAT", "AMOUNT", "FLAG"};
        return fields[index - 1];
    }
    int fCount(const AreaHandle&) override { return 4; }
    std::string alias(const AreaHandle&) override { return "T"; }
    std::uint32_t recNo(const AreaHandle&) override { return recno_; }
    std::uint32_t lastRec(const AreaHandle&) override { return kRecords; }
    bool deleted(const AreaHandle&) override { return false; }
    bool eof(const AreaHandle&) override { return false; }
    bool bof(const AreaHandle&) override { return false; }
    bool found(const AreaHandle&) override { return false; }
    std::string filterText(const AreaHandle&) override { return {}; }
    std::string orderKey(const AreaHandle&, int) override { return {}; }

  private:
    std::vector<std::vector<Value>> rows_;
    std::uint32_t recno_ = 1;
};

// Runs `eval` kEvaluations times over the records; returns evaluations per second. `sink` keeps the
// results observable so that no work is dropped.
template <class F>
double run(MemoryTable& table, F eval, std::size_t& sink) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kEvaluations; ++i) {
        table.go(std::uint32_t(i % kRecords + 1));
        const Value v = eval();
        // A string adds its length and a logical adds 1 when true, so the first expression adds 18
        // per evaluation: 10 for the name and 8 for the date.
        sink += v.isString() ? v.str().size() : std::size_t(v.isLogical() && v.log());
    }
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return kEvaluations / s;
}

}  // namespace

int main() {
    MemoryTable table;
    // Set before the expressions are compiled and evaluated, and cleared at the end because table
    // is a local of main.
    setDataAccess(&table);
    std::size_t sink = 0;
    const AreaHandle area = table.current();

    struct Case {
        const char* text;
        Value (*direct)(MemoryTable&, const AreaHandle&);
    } cases[] = {
        {"UPPER(NAME)+DTOS(DAT)",
         [](MemoryTable& t, const AreaHandle& a) {
             // The field numbers are fixed here, so this side does no name lookup; they must
             // follow the order in fieldIndex.
             Value r(upper(t.fieldGet(a, 1).str()));
             r.str() += dtos(t.fieldGet(a, 2).date());
             return r;
         }},
        {"AMOUNT > 500 .AND. FLAG",
         [](MemoryTable& t, const AreaHandle& a) {
             return Value(t.fieldGet(a, 3).num() > 500 && t.fieldGet(a, 4).log());
         }},
    };
    std::printf("%-28s %16s %16s %8s\n", "expression", "compiled eval/s", "direct C++ /s", "ratio");
    for (const auto& c : cases) {
        // Compiled once, outside the timed loop, so the rate covers evaluation alone.
        BlockRef block = compile(c.text);
        const double compiled = run(
            table, [&] { return block->eval({}); }, sink);
        const double direct = run(
            table, [&] { return c.direct(table, area); }, sink);
        // The ratio is direct over compiled: 10 million against 4 million per second prints 2.50.
        std::printf("%-28s %16.0f %16.0f %8.2f\n", c.text, compiled, direct, direct / compiled);
    }
    std::printf("(checksum %zu)\n", sink);
    setDataAccess(nullptr);
    return 0;
}
