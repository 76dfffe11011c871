// The duplicate project-name test.
#include "app/project/catalogue/dup_rec.h"

#include "app/project/catalogue/catalogue_open.h"
#include "app/project/catalogue/zap_rec.h"
#include "catalogue_fixture.h"
#include "platform/dbe/db_client.h"

namespace zy::cattest {
namespace {

class Listener : public xpp::Object, public xpp::DbClient {
  public:
    std::string className() const override { return "Listener"; }
    void notify(int, int code, const xpp::Value&) override { codes.push_back(code); }
    std::vector<int> codes;
};

class DupRecTest : public CatalogueTest {
  protected:
    // PROJECT with ALPHA (1), Beta (2), a tombstoned GAMMA (3), a 20-character name (4) and an appended new
    // record (5) whose name is still blank.
    void SetUp() override {
        CatalogueTest::SetUp();
        ASSERT_TRUE(OpenPROJECT());
        for (const char* name : {"ALPHA", "Beta", "GAMMA", "ABCDEFGHIJKLMNOPQRST"}) {
            ASSERT_TRUE(xpp::dbAppend());
            xpp::fieldPut(1, xpp::Value(name));
        }
        xpp::dbCommit();
        xpp::dbGoto(3);
        ZapCurrRec();
        ASSERT_TRUE(xpp::dbAppend());
        xpp::dbCommit();
    }
};

TEST_F(DupRecTest, AnotherVisibleRecordWithTheNameExactlyAsPassedIsADuplicate) {
    struct Case {
        std::uint32_t current;
        std::string name;
        bool duplicate;
    };
    const std::vector<Case> cases = {
        {5, "ALPHA", true},                        // a new record with another project's name
        {5, "ALPHA          ", true},              // trailing blanks do not count
        {5, "ALPHA                     x", true},  // only the first 20 characters count
        {5, " ALPHA", false},                      // a leading blank does
        {5, "alpha", false},                       // and so does the letter case
        {5, "GAMMA", false},                       // a tombstoned project does not count
        {5, "DELTA", false},                       // nor a name nobody has
        {5, "ABCDEFGHIJKLMNOPQRSTUVW", true},      // cut to 20
        {2, "Beta", false},                        // the record found is the current one
        {1, "Beta", true},
    };
    ASSERT_TRUE(OpenVERSION());
    const int verArea = xpp::select();
    xpp::dbSelectArea("PROJECT");
    xpp::ordSetFocus("ID");
    xpp::dbSelectArea(verArea);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        xpp::dbSelectArea("PROJECT");
        xpp::dbGoto(c.current);
        xpp::dbSelectArea(verArea);
        EXPECT_EQ(CHKDupRec("PROJECT", c.name), c.duplicate);
        EXPECT_EQ(xpp::select(), verArea);
        xpp::dbSelectArea("PROJECT");
        EXPECT_EQ(xpp::recNo(), c.current);
        EXPECT_EQ(xpp::ordSetFocus(), "ID");
        xpp::dbSelectArea(verArea);
    }
}

TEST_F(DupRecTest, TheWindowsBoundToTheAreaHearNothingOfTheSeek) {
    auto listener = std::make_shared<Listener>();
    xpp::dbGoto(2);
    xpp::dbRegisterClient(xpp::Value(xpp::ObjectRef(listener)));
    EXPECT_TRUE(CHKDupRec("PROJECT", "ALPHA"));
    EXPECT_TRUE(listener->codes.empty());
    // Afterwards the area tells its clients again.
    xpp::dbGoto(1);
    EXPECT_FALSE(listener->codes.empty());
    xpp::dbDeregisterClient(xpp::Value(xpp::ObjectRef(listener)));
}

}  // namespace
}  // namespace zy::cattest
