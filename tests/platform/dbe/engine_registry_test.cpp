// The engine registry: loading, building, listing, the thread's default engine, DBEINFO.
#include <gtest/gtest.h>

#include <thread>

#include "dbe_test_support.h"

using namespace xpp;
using namespace dbetest;

namespace {

// `hidden` is written only when the name is found, so callers must check the result before they
// trust the flag.
bool listed(const std::string& name, bool* hidden = nullptr) {
    const Value list = dbeList();
    for (const Value& row : *list.arr()) {
        if (row.arr()->at(0).str() == name) {
            if (hidden) *hidden = row.arr()->at(1).log();
            return true;
        }
    }
    return false;
}

class EngineRegistry : public DbeTest {
  protected:
    // The default engine outlasts a test, and the next one on this thread expects to start from
    // DBFNTX.
    void TearDown() override {
        dbeSetDefault("DBFNTX");
        DbeTest::TearDown();
    }
};

}  // namespace

TEST_F(EngineRegistry, LoadsKnownEnginesAndBuildsCompounds) {
    EXPECT_TRUE(dbeLoad("SDFDBE", false));
    // Names are accepted in lower case too. Only single engines can be loaded: DBFNTX, a compound,
    // is refused below.
    EXPECT_TRUE(dbeLoad("deldbe"));
    EXPECT_TRUE(dbeLoad("FOXDBE", true));
    EXPECT_FALSE(dbeLoad("NOSUCHDBE"));
    EXPECT_FALSE(dbeLoad("DBFNTX"));
    bool hidden = false;
    ASSERT_TRUE(listed("SDFDBE", &hidden));
    EXPECT_FALSE(hidden);
    ASSERT_TRUE(listed("FOXDBE", &hidden));
    EXPECT_TRUE(hidden);

    EXPECT_TRUE(dbeBuild("FOXCDX", "FOXDBE", "CDXDBE"));
    EXPECT_TRUE(dbeBuild("SDFNTX", "SDFDBE", "NTXDBE"));
    EXPECT_FALSE(dbeBuild("BADONE", "NTXDBE", "CDXDBE"));  // no data component
    EXPECT_FALSE(dbeBuild("BADTWO", "FOXDBE", "FOXDBE"));  // no order component
    EXPECT_FALSE(dbeBuild("DBFDBE", "FOXDBE", "CDXDBE"));  // a single engine's name
    ASSERT_TRUE(listed("FOXCDX", &hidden));
    EXPECT_FALSE(hidden);
    // A refused build must leave no entry in the list.
    EXPECT_FALSE(listed("BADONE"));
}

TEST_F(EngineRegistry, DefaultEngineBelongsToTheThread) {
    ASSERT_TRUE(dbeBuild("FOXCDX", "FOXDBE", "CDXDBE"));
    // Setting a default answers the one it replaces; called without a name, it only reads.
    EXPECT_EQ(dbeSetDefault("FOXCDX"), "DBFNTX");
    EXPECT_EQ(dbeSetDefault(), "FOXCDX");
    std::string other;
    // A new thread starts with DBFNTX, whatever this thread has chosen.
    std::thread([&] { other = dbeSetDefault(); }).join();
    EXPECT_EQ(other, "DBFNTX");
    auto err = raisedError([] { dbeSetDefault("NOTLOADED"); });
    ASSERT_TRUE(err);
    EXPECT_EQ(err->genCode, XPP_ERR_DBE_NAME);
    // The failed call must leave the earlier choice in force.
    EXPECT_EQ(dbeSetDefault(), "FOXCDX");

    // Tables are created and opened through the default engine.
    dbCreate(dir.file("t"), structure({row("NOTE", "M", 10)}));
    // The .fpt memo file shows that the FOXDBE component made the table.
    EXPECT_TRUE(fileExists(dir.file("t.fpt")));
    ASSERT_TRUE(dbUseArea(true, "", dir.file("t"), "", false));
    EXPECT_EQ(dbInfo(7).str(), "FOXCDX");
}

// `dbeInfo` names a component, not an engine, so each answer depends on the default set just
// before it.
TEST_F(EngineRegistry, InfoAnswersForTheDefaultEnginesComponents) {
    ASSERT_TRUE(dbeBuild("FOXCDX", "FOXDBE", "CDXDBE"));
    ASSERT_TRUE(dbeLoad("SDFDBE"));
    ASSERT_TRUE(dbeBuild("SDFCDX", "SDFDBE", "CDXDBE"));
    dbeSetDefault("FOXCDX");
    EXPECT_EQ(dbeInfo(COMPONENT_DATA, DBE_NAME).str(), "FOXDBE");
    EXPECT_EQ(dbeInfo(COMPONENT_ORDER, DBE_NAME).str(), "CDXDBE");
    EXPECT_NE(dbeInfo(COMPONENT_DATA, DBE_DATATYPES).str().find('M'), std::string::npos);
    dbeSetDefault("SDFCDX");
    EXPECT_EQ(dbeInfo(COMPONENT_DATA, DBE_NAME).str(), "SDFDBE");
    EXPECT_EQ(dbeInfo(COMPONENT_DATA, DBE_DATATYPES).str().find('M'), std::string::npos);
    Value previous = dbeInfo(COMPONENT_DATA, SDFDBE_AUTOCREATION, Value(true));
    // Setting a value answers the previous one, so this call returns the true stored above and
    // leaves false.
    EXPECT_TRUE(dbeInfo(COMPONENT_DATA, SDFDBE_AUTOCREATION, Value(false)).log());
    // Read under the single engine's name, the value is the same: the setting belongs to SDFDBE,
    // not to the compound SDFCDX.
    EXPECT_FALSE(dbeSetting("SDFDBE", SDFDBE_AUTOCREATION).log());
    // Puts the first value back for code that uses the engine later.
    dbeInfo(COMPONENT_DATA, SDFDBE_AUTOCREATION, previous);
    EXPECT_TRUE(dbeInfo(COMPONENT_DATA, 99999).isNil());
}
