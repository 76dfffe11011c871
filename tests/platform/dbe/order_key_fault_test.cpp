// Keys and FOR conditions that cannot be made for one record: told before the record is written
// (orderFault), and an old key that cannot be made does not stop the change that mends the record.
#include <gtest/gtest.h>

#include "platform/dbe/order_functions.h"
#include "tests/platform/dbe/dbe_test_support.h"

namespace xpp {
namespace {

using dbetest::raisedError;

class OrderKeyFaultTest : public dbetest::DbeTest, public ::testing::WithParamInterface<const char*> {
  protected:
    void SetUp() override {
        DbeTest::SetUp();
        if (engine() == "DBFCDX") dbeBuild("DBFCDX", "DBFDBE", "CDXDBE");
    }
    std::string engine() const { return GetParam(); }
    std::string bag(const std::string& name) const {
        return dir.file(name + (engine() == "DBFCDX" ? ".CDX" : ".NTX"));
    }
    // T.DBF: NAME C 10, CODE N 5; five records NAME1..NAME5, CODE 1..5.
    void makeTable() {
        dbCreate(dir.file("T.DBF"),
                 dbetest::structure({dbetest::row("NAME", "C", 10), dbetest::row("CODE", "N", 5)}), engine());
        ASSERT_TRUE(dbUseArea(false, engine(), dir.file("T.DBF"), "T", false, false));
        for (int i = 1; i <= 5; ++i) {
            ASSERT_TRUE(dbAppend());
            fieldPut("NAME", Value("NAME" + std::to_string(i)));
            fieldPut("CODE", Value(i));
        }
        dbCommit();
    }
};

TEST_P(OrderKeyFaultTest, ATrialRecordNamesTheOrderWhoseKeyOrForCannotBeMadeAndChangesNothing) {
    makeTable();
    ordCreate(bag("MIX"), "MIX", "IIF(RECNO()>5,NAME,CODE)");
    ordCondSet("IIF(CODE=9,'x',.T.)");
    ordCreate(bag("ODD"), "ODD", "NAME");
    ordSetFocus(0);
    dbCommit();
    dbGoto(2);
    const auto table = zytest::readBytes(dir.file("T.DBF"));
    const auto mix = zytest::readBytes(bag("MIX")), odd = zytest::readBytes(bag("ODD"));

    RecordTrial fits;
    fits.fields.emplace_back(2, Value(7));
    EXPECT_EQ(orderFault(fits).order, 0);

    RecordTrial appended;
    appended.appended = true;
    KeyFault f = orderFault(appended);
    EXPECT_EQ(f.order, 1);
    EXPECT_FALSE(f.forCondition);
    ASSERT_TRUE(f.error);
    EXPECT_EQ(f.error->description, "Key expression gives a value of another type than the order's key");
    appended.copyCurrent = true;
    EXPECT_EQ(orderFault(appended).order, 1);

    RecordTrial forFails;
    forFails.fields.emplace_back(2, Value(9));
    f = orderFault(forFails);
    EXPECT_EQ(f.order, 2);
    EXPECT_TRUE(f.forCondition);

    RecordTrial deleted;
    deleted.deleted = true;
    EXPECT_EQ(orderFault(deleted).order, 0);

    // The area stands where it stood, with the record as the table holds it and nothing to write.
    EXPECT_EQ(recNo(), 2u);
    EXPECT_EQ(fieldGet("CODE").num(), 2);
    EXPECT_EQ(lastRec(), 5u);
    dbCommit();
    EXPECT_EQ(zytest::readBytes(dir.file("T.DBF")), table);
    EXPECT_EQ(zytest::readBytes(bag("MIX")), mix);
    EXPECT_EQ(zytest::readBytes(bag("ODD")), odd);
}

TEST_P(OrderKeyFaultTest, ARecordWhoseOldKeyCannotBeMadeIsMendedAndEntersTheOrder) {
    makeTable();
    ordCreate(bag("BYNAME"), "BYNAME", "IIF(EMPTY(NAME),0,NAME)");
    dbCloseArea();
    // Another program appends record 6 with an empty NAME without keeping the order.
    ASSERT_TRUE(dbUseArea(false, engine(), dir.file("T.DBF"), "T", false, false));
    ASSERT_TRUE(dbAppend());
    fieldPut("CODE", Value(6));
    dbCloseArea();

    ASSERT_TRUE(dbUseArea(false, engine(), dir.file("T.DBF"), "T", false, false));
    ordListAdd(bag("BYNAME"));
    dbGoto(6);
    // The program's handler would show the error and end the program: it is never asked.
    int handled = 0;
    const Value previous = errorBlock(makeBlock([&handled](std::span<const Value> a) -> Value {
        ++handled;
        breakWith(a.empty() ? Value() : a[0]);
    }));
    EXPECT_FALSE(raisedError([] { fieldPut("NAME", Value("BOB")); }));
    EXPECT_FALSE(raisedError([] { dbCommit(); }));
    errorBlock(previous);
    EXPECT_EQ(handled, 0);
    ordSetFocus("BYNAME");
    EXPECT_EQ(ordKeyCount(), 6u);
    EXPECT_TRUE(dbSeek(Value("BOB")));
    EXPECT_EQ(recNo(), 6u);
}

INSTANTIATE_TEST_SUITE_P(Engines, OrderKeyFaultTest, ::testing::Values("DBFNTX", "DBFCDX"));

}  // namespace
}  // namespace xpp
