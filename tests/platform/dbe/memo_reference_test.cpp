// Memo references in the record that are no block number: a read error, as for a block past the end of the
// memo file, in DBT and FPT tables alike; a blank reference is the empty memo.
#include <gtest/gtest.h>

#include "dbe_test_support.h"

using namespace xpp;
using namespace dbetest;

namespace {

class MemoReferences : public DbeTest, public ::testing::WithParamInterface<const char*> {
  protected:
    std::string table() const { return dir.file("t.dbf"); }
    std::string memo() const { return dir.file(std::string(GetParam()) == "FOXDBE" ? "t.fpt" : "t.dbt"); }
    // Three records whose memos are "memo 1" .. "memo 3"; answers the table's bytes.
    std::vector<unsigned char> make() {
        dbCreate(table(), structure({row("ID", "C", 4), row("NOTE", "M", 10)}), GetParam());
        EXPECT_TRUE(dbUseArea(true, GetParam(), table(), "T", false));
        for (int i = 1; i <= 3; ++i) {
            EXPECT_TRUE(dbAppend());
            fieldPut(2, Value("memo " + std::to_string(i)));
        }
        dbCloseArea();
        return readByteVector(table());
    }
    // Writes `ref` as the memo reference of record 2; answers the table's bytes.
    std::vector<unsigned char> setReference(std::vector<unsigned char> bytes, const std::string& ref) {
        const std::uint32_t hlen = bytes[8] | bytes[9] << 8, rlen = bytes[10] | bytes[11] << 8;
        std::copy(ref.begin(), ref.end(), bytes.begin() + hlen + rlen + 5);
        writeBytes(table(), bytes);
        return bytes;
    }
};

TEST_P(MemoReferences, AReferenceThatIsNoNumberRaisesAReadError) {
    const auto good = make();
    const auto memoBefore = readByteVector(memo());
    for (const std::string ref : {"     12ab!", "1 2       ", "    -00001", "99999999999"}) {
        setReference(good, ref.substr(0, 10));
        ASSERT_TRUE(dbUseArea(true, GetParam(), table(), "T", false));
        dbGoto(2);
        auto err = raisedError([] { fieldGet(2); });
        ASSERT_TRUE(err) << ref;
        EXPECT_EQ(err->genCode, XPP_ERR_READ) << ref;
        EXPECT_TRUE(err->canDefault) << ref;
        EXPECT_EQ(err->fileName, memo()) << ref;
        // The default answer reads the empty memo; the records around it read as before.
        Value old = errorBlock(makeBlock([](std::span<const Value>) { return Value(false); }));
        EXPECT_EQ(fieldGet(2).str(), "") << ref;
        errorBlock(old);
        dbGoto(3);
        EXPECT_EQ(fieldGet(2).str(), "memo 3") << ref;
        dbCloseArea();
    }
    EXPECT_EQ(readByteVector(memo()), memoBefore) << "reading changed the memo file";
}

TEST_P(MemoReferences, BlankAndZeroReferencesAreTheEmptyMemo) {
    const auto good = make();
    for (const std::string& ref : {std::string(10, ' '), std::string("0000000000"), std::string(10, '\0')}) {
        setReference(good, ref);
        ASSERT_TRUE(dbUseArea(true, GetParam(), table(), "T", false));
        dbGoto(2);
        EXPECT_FALSE(raisedError([] { EXPECT_EQ(fieldGet(2).str(), ""); }));
        dbGoto(1);
        EXPECT_EQ(fieldGet(2).str(), "memo 1");
        dbCloseArea();
    }
}

TEST_P(MemoReferences, PackRaisesTheReadErrorInsteadOfDroppingTheMemo) {
    setReference(make(), "     12ab!");
    const auto memoBefore = readByteVector(memo());
    ASSERT_TRUE(dbUseArea(true, GetParam(), table(), "T", false));
    dbGoto(1);
    dbDelete();
    dbCommit();
    const auto marked = readByteVector(table());
    auto err = raisedError([] { dbPack(); });
    ASSERT_TRUE(err);
    EXPECT_EQ(err->genCode, XPP_ERR_READ);
    dbCloseArea();
    // Broken off: table and memo file as they were.
    EXPECT_EQ(readByteVector(table()), marked);
    EXPECT_EQ(readByteVector(memo()), memoBefore);
    ASSERT_TRUE(dbUseArea(true, GetParam(), table(), "T", false));
    EXPECT_EQ(lastRec(), 3u);
    dbGoto(3);
    EXPECT_EQ(fieldGet(2).str(), "memo 3");
    dbCloseArea();
}

INSTANTIATE_TEST_SUITE_P(Engines, MemoReferences, ::testing::Values("DBFDBE", "FOXDBE"));

}  // namespace
