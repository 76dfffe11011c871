#include "platform/macro/nodes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "fake_data_access.h"
#include "macro_test_support.h"
#include "platform/value/date.h"

// Counts heap allocations of the calling thread while counting is on (this test program only).
namespace {
thread_local bool tCounting = false;
thread_local long tAllocations = 0;
}  // namespace

void* operator new(std::size_t n) {
    if (tCounting) ++tAllocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// These replace the global pair, so memory from operator new is malloc's: free is its match.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

using namespace xpp;
using namespace xpp::testing;

namespace {

long allocationsOf(const BlockRef& b, std::span<const Value> args, int times) {
    tAllocations = 0;
    tCounting = true;
    for (int i = 0; i < times; ++i) b->eval(args);
    tCounting = false;
    return tAllocations;
}

}  // namespace

// Bulk commands evaluate once per record: the common expressions must not allocate per evaluation.
TEST(Nodes, CommonExpressionsEvaluateWithoutHeapAllocation) {
    FakeDataScope s;
    s.data.open(1, "PEOPLE", {"NAME", "DAT", "AMOUNT", "FLAG"},
                {{Value("Smith"), Value(makeDate(2024, 2, 28)), Value::number(512.5, 10, 2), Value(true)}});
    s.data.select(1);
    const Value arg[] = {Value(41)};
    for (const char* text :
         {"AMOUNT > 500 .AND. FLAG", "UPPER(NAME)+DTOS(DAT)", "SUBSTR(NAME, 2, 3) = 'mit'",
          "STR(AMOUNT, 10, 2)", "IIF(FLAG, 'Y', 'N')", "PEOPLE->AMOUNT * 2 + 1", "DELETED() .OR. RECNO() > 0",
          "{|x| x + 1}", "LEFT(TRIM(NAME), 3) == 'Smi'", "DAT - 1 < DAT"}) {
        BlockRef b = compile(text);
        b->eval(arg);  // resolves the field names
        EXPECT_EQ(allocationsOf(b, arg, 100), 0) << text;
    }
    EXPECT_GT(allocationsOf(compile("{1, 2}"), {}, 1), 0);  // the count sees what does allocate
}

TEST(Nodes, ArgumentsBeyondTheStackBufferAreEvaluatedInOrder) {
    std::vector<std::string> seen;
    registerFunction("ZyTestJoin", [&](std::span<const Value> a) -> Value {
        std::string r;
        for (const Value& v : a) r += v.isNil() ? "-" : v.str();
        return r;
    });
    EXPECT_EQ(evalMacro("ZYTESTJOIN('a','b','c','d','e','f','g','h')").str(), "abcdefgh");
    EXPECT_EQ(evalMacro("ZYTESTJOIN('a',,'c')").str(), "a-c");
    EXPECT_EQ(evalMacro("ZYTESTJOIN()").str(), "");
    EXPECT_EQ(evalMacro("LEN({1,2,3,4,5,6,7,8,9})").num(), 9);
    EXPECT_EQ(Value(compile("{|a,b,c,d,e,f,g,h| h + a}"))(1, 2, 3, 4, 5, 6, 7, 8).num(), 9);
}
