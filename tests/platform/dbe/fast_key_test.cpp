#include "platform/dbe/fast_key.h"

#include <gtest/gtest.h>

#include "platform/dbe/work_areas.h"
#include "platform/macro/compile.h"
#include "tests/platform/dbe/dbe_test_support.h"

namespace xpp {
namespace {

using dbetest::row;
using dbetest::structure;

class FastKeyTest : public dbetest::DbeTest {
  protected:
    void SetUp() override {
        DbeTest::SetUp();
        dbCreate(dir.file("keys.dbf"),
                 structure({row("NAME", "C", 12), row("DAT", "D", 8), row("CODE", "C", 3),
                            row("AMT", "N", 8, 2), row("NOTE", "M", 10)}),
                 "DBFNTX");
        ASSERT_TRUE(dbUseArea(true, "DBFNTX", dir.file("keys.dbf"), "", false, false));
        struct Rec {
            const char* name;
            const char* dat;  // raw field bytes
            const char* code;
            double amt;
        };
        const Rec recs[] = {
            {"smith", "20240229", "ab", 12.5},
            {"", "        ", "", 0},
            {"ABCDEFGHIJKL", "19000101", "xyz", -3.25},
            {"  lead \xe4\xf6", "00010101", "a b", -0.01},
            {"Mixed Case", "20231340", "q", 99999.99},
            {"x", "2023 1 1", "Z", 1},
            {"y", "00000000", "z", 2},
        };
        WorkArea& a = *WorkAreas::forThisThread().current();
        for (const Rec& r : recs) {
            ASSERT_TRUE(dbAppend());
            fieldPut(1, Value(r.name));
            a.fieldPutBytes(2, r.dat);
            fieldPut(3, Value(r.code));
            fieldPut(4, Value::number(r.amt, 8, 2));
        }
    }
};

TEST_F(FastKeyTest, WritesTheSameTextAsTheEvaluatorForEveryRecord) {
    const char* keys[] = {
        "NAME",          "UPPER(NAME)", "DTOS(DAT)", "DTOS(DAT)+NAME", "upper( name )+Dtos(dat)+CODE",
        "CODE+NAME+CODE"};
    WorkArea& a = *WorkAreas::forThisThread().current();
    for (const char* text : keys) {
        SCOPED_TRACE(text);
        const BlockRef block = compile(text);
        const auto fast = FastKey::make(*block, a);
        ASSERT_NE(fast, nullptr);
        Value out;
        int written = 0;
        for (std::uint32_t r = 1; r <= lastRec() + 1; ++r) {  // the last one: the end-of-file record
            SCOPED_TRACE(r);
            dbGoto(r);
            const Value expected = block->eval({});
            if (!fast->eval(a, out)) continue;
            ++written;
            ASSERT_TRUE(out.isString());
            EXPECT_FALSE(out.isMemo());
            EXPECT_EQ(out.str(), expected.str());
        }
        EXPECT_GE(written, 5);  // the records with valid or empty dates at least
    }
}

TEST_F(FastKeyTest, LeavesOtherShapesAndTypesToTheEvaluator) {
    const char* keys[] = {
        "AMT",         "STR(AMT,8,2)", "DTOS(NAME)",       "UPPER(DAT)",   "UPPER(NOTE)",
        "NOTE",        "NAME+AMT",     "NAME-CODE",        "LOWER(NAME)",  "UPPER(NAME+CODE)",
        "FIELD->NAME", "NOSUCH",       "DTOS(DAT)+NOSUCH", "{|NAME| NAME}"};
    WorkArea& a = *WorkAreas::forThisThread().current();
    for (const char* text : keys) {
        SCOPED_TRACE(text);
        EXPECT_EQ(FastKey::make(*compile(text), a), nullptr);
    }
    EXPECT_EQ(
        FastKey::make(*makeBlock([](std::span<const Value>) { return Value("NAME"); }, "NAME").block(), a),
        nullptr);
}

}  // namespace
}  // namespace xpp
