// Tombstoning the current record.
#include "app/project/catalogue/zap_rec.h"

#include "app/project/catalogue/catalogue_open.h"
#include "catalogue_fixture.h"

namespace zy::cattest {
namespace {

// Checks the zap functions on three tables, where a zap overwrites the key field with a mark and
// deletes the record. Each row of Cases pairs a table with its open function, key field, zap
// function and expected mark, and both tests run through all rows. They append K1, K2 and K3 and
// zap the second record, once freely and once while another process holds its lock.
struct ZapCase {
    const char* table;
    bool (*open)();
    const char* keyField;
    void (*zap)();
    const char* mark;
};

const std::vector<ZapCase>& Cases() {
    // VER's key field is wider than the mark, so its ten X's read back with five blanks behind
    // them.
    static const std::vector<ZapCase> cases = {
        {"CODE", &OpenCODE, "ID", &ZapCurrRec, "XXXXXXXXXX"},
        {"PROJECT", &OpenPROJECT, "ID", &ZapCurrRec, "XXXXXXXXXX"},
        {"VER", &OpenVERSION, "VERNAME", &ZapCurrVerRec, "XXXXXXXXXX     "},
    };
    return cases;
}

// Appends three records whose key fields are "K1", "K2", "K3" and commits them.
void AddThree(const char* keyField) {
    for (const char* key : {"K1", "K2", "K3"}) {
        ASSERT_TRUE(xpp::dbAppend());
        xpp::fieldPut(xpp::fieldPos(keyField), xpp::Value(key));
    }
    xpp::dbCommit();
    xpp::dbUnlock();
}

class ZapRecTest : public CatalogueTest {};

TEST_F(ZapRecTest, TheRecordCarriesTheMarkIsDeletedAndHiddenFromTopSkipAndSeek) {
    for (const auto& c : Cases()) {
        SCOPED_TRACE(c.table);
        ASSERT_TRUE(c.open());
        AddThree(c.keyField);
        xpp::dbGoto(2);
        c.zap();
        EXPECT_EQ(Boxes(), "");
        // The zap must give back the lock it took, leaving none in the area.
        EXPECT_EQ(xpp::dbRLockList().arr()->size(), 0u);
        EXPECT_EQ(Walk("", c.keyField), (std::vector<std::string>{"K1", "K3"}));
        // Only a table with an index can be searched. The seek finds nothing although the key
        // matches, because deleted records are filtered out.
        if (xpp::ordCount() > 0) {
            xpp::ordSetFocus("ID");
            EXPECT_FALSE(xpp::dbSeek(xpp::Value(std::string("XXXXXXXXXX"))));
            EXPECT_EQ(Walk("ID", c.keyField), (std::vector<std::string>{"K1", "K3"}));
        }
        // On disk, as another area of the file reads it.
        Use(c.table);
        // Going to a record by number reaches a deleted one too, unlike the walks above.
        xpp::dbGoto(2);
        EXPECT_TRUE(xpp::deleted());
        EXPECT_EQ(xpp::fieldGet(xpp::fieldPos(c.keyField)).str(), c.mark);
        xpp::dbCloseArea();
    }
}

TEST_F(ZapRecTest, ARecordLockedByAnotherProcessIsLeftAsItWasWithTheLockMessage) {
    for (const auto& c : Cases()) {
        SCOPED_TRACE(c.table);
        // Boxes are compared as a whole, so the message of the previous table must be gone first.
        xpp::test::GuiDriver::clearMessageBoxes();
        ASSERT_TRUE(c.open());
        AddThree(c.keyField);
        zytest::ChildHolding holder("catalogue_hold", dir.path().string(),
                                    HoldEnv(std::string(c.table) + ".dbf", "record", 2));
        ASSERT_TRUE(holder.held());
        xpp::dbSelectArea(c.table);
        xpp::dbGoto(2);
        xpp::test::GuiDriver::answerNextMessageBox("OK");
        c.zap();
        EXPECT_EQ(Boxes(), "[Lock ERROR- Could not zap record!]");
        EXPECT_EQ(holder.release(), 0);
        xpp::dbGoto(2);
        EXPECT_FALSE(xpp::deleted());
        EXPECT_EQ(xpp::rtrim(xpp::fieldGet(xpp::fieldPos(c.keyField)).str()), "K2");
        EXPECT_EQ(Walk("", c.keyField), (std::vector<std::string>{"K1", "K2", "K3"}));
    }
}

}  // namespace
}  // namespace zy::cattest
