/*
 * Checks how the editor takes over its settings file: define names are turned into numbers,
 * [DEFAULTS] values go into the editor state and the platform settings, and numbered SETTINGn
 * lines go to the engine. SetUp installs a new EditorState for the calling thread, load() writes
 * Kestrix.ini into the test's own folder and runs LoadIniSettings, and the tests then read the
 * state, xpp::set and xpp::dbeInfo. The default engine and the platform settings live outside that
 * state, so SetUp and TearDown reset them around each test.
 */
#include "app/tableeditor/frame/editor_settings.h"

#include <gtest/gtest.h>

#include "app/common/dbe_sys.h"
#include "app/tableeditor/core/editor_state.h"
#include "platform/dbe/engine_registry.h"
#include "platform/sys/settings.h"
#include "tests/app/common/test_dirs.h"

namespace {

// The calling thread as an editor with the settings file `ini` in a fresh program folder.
class EditorSettings : public ::testing::Test {
  protected:
    void SetUp() override {
        // A function-local static is initialised once, so dbeSys runs for the first test of this
        // fixture and not again for the later ones. The comma expression merely gives the
        // initialiser a value.
        static const bool engines = (zy::dbeSys(), true);
        (void)engines;
        xpp::resetSettings();
        // Called without an argument, dbeSetDefault answers the current engine. TearDown needs it
        // because a DBE= line in a test's file changes the default.
        previousEngine_ = xpp::dbeSetDefault();
        zy::setEditorState(state);
    }
    void TearDown() override {
        zy::setEditorState(nullptr);
        xpp::dbeSetDefault(previousEngine_);
        xpp::resetSettings();
    }
    void load(const std::string& ini) {
        zytest::writeBytes(dir.file("Kestrix.ini"), ini);
        zy::LoadIniSettings();
    }

    // The order of these members matters: home is built from dir's path, and as members are
    // destroyed in reverse order, the scope ends before its folder does.
    zytest::TempDir dir;
    zytest::HomeScope home{dir.path().string()};
    zy::EditorStateRef state = std::make_shared<zy::EditorState>();
    std::string previousEngine_;
};

TEST(GetDefine, NamesAreExactAndSharedNumbersStayApart) {
    // Different names may share a number: COMPONENT_DATA and COLLAT_GERMAN both give 1. Lower
    // case, a blank at either end and the empty name all give 0, so nothing is trimmed or folded
    // before the lookup.
    const std::vector<std::pair<std::string, int>> cases = {{"COMPONENT_DATA", 1},
                                                            {"NTXDBE_LOCKRETRY", 1002},
                                                            {"COLLAT_GERMAN", 1},
                                                            {"COLLAT_ASCII", -1},
                                                            {"COLLAT_BRITISH", 2},
                                                            {"COLLAT_AMERICAN", 2},
                                                            {"FOXDBE_LOCKOFFSET", 1003},
                                                            {"FOXDBE_CREATE_2X", 1011},
                                                            {"ISOLATIONLEVEL_READ_UNCOMMITED", 1},
                                                            {"DBE_LOCKMODE", 6},
                                                            {"CDXDBE_MODE", 1007},
                                                            {"component_data", 0},
                                                            {" NTXDBE_LOCKRETRY", 0},
                                                            {"COMPONENT_DATA ", 0},
                                                            {"", 0},
                                                            {"ISOLATIONLEVEL_READ_COMMITTED", 0}};
    for (const auto& [name, number] : cases) EXPECT_EQ(zy::GetDefine(name), number) << name;
}

TEST_F(EditorSettings, NoFileKeepsTheInitialValuesAndShowsDeletedRecords) {
    // Read before the load, so that the comparison below shows that a load without a file leaves
    // the default engine alone.
    const std::string engine = xpp::dbeSetDefault();
    zy::LoadIniSettings();
    EXPECT_EQ(state->cExtension, "DBF");
    EXPECT_EQ(state->cExtDesc, "DBF Files");
    EXPECT_EQ(state->cUpperCase, "CCODE,PCODE");
    // lShowDeleted is the reverse of SET_DELETED: true here goes with a false SET_DELETED and with
    // "SET DELETED OFF" in the info line.
    EXPECT_TRUE(state->lShowDeleted);
    EXPECT_FALSE(state->lMultiUser);
    EXPECT_FALSE(state->flags->lHiliteGets);
    EXPECT_EQ(xpp::dbeSetDefault(), engine);
    EXPECT_FALSE(xpp::set(xpp::SET_DELETED).log());
    EXPECT_EQ(zy::InfoLineText(state->lMultiUser, state->lShowDeleted), "NON MULTI-USER, SET DELETED OFF");
}

TEST_F(EditorSettings, DefaultsSectionSetsStateEngineAndSettings) {
    load(
        "[DEFAULTS]\r\nTABLE_EXT=DBX\r\nEXT_DESC=My Files\r\nDATA_DIR=/data/x\r\nDBE=FOXCDX\r\n"
        "SET_DELETED=On\r\nMULTI_USER=True\r\nUPPER_CASE=NAME\r\nCOLLATION=COLLAT_GERMAN\r\n"
        "CHARSET=ANSI\r\nDATE_FORMAT=dd.mm.yyyy\r\nHILITE_GETS=ON\r\n");
    EXPECT_EQ(state->cExtension, "DBX");
    EXPECT_EQ(state->cExtDesc, "My Files");
    EXPECT_EQ(state->cDirectory, "/data/x");
    EXPECT_EQ(state->cDBE, "FOXCDX");
    EXPECT_EQ(xpp::dbeSetDefault(), "FOXCDX");
    EXPECT_FALSE(state->lShowDeleted);
    EXPECT_TRUE(xpp::set(xpp::SET_DELETED).log());
    EXPECT_TRUE(state->lMultiUser);
    EXPECT_EQ(state->cUpperCase, "NAME");
    // The file gives the collation by name, and the setting receives its number: COLLAT_GERMAN is
    // 1, as in the GetDefine table above.
    EXPECT_EQ(xpp::set(xpp::SET_COLLATION).num(), 1);
    EXPECT_EQ(xpp::set(xpp::SET_DATEFORMAT).str(), "dd.mm.yyyy");
    EXPECT_TRUE(state->flags->lHiliteGets);
    EXPECT_EQ(zy::InfoLineText(state->lMultiUser, state->lShowDeleted), "MULTI-USER, SET DELETED ON");
}

TEST_F(EditorSettings, FlagValuesCountOnlyWithTheirExactBeginning) {
    struct Case {
        std::string deleted, multi, hilite;
        bool showDeleted, multiUser, hiliteGets;
    };
    // The beginnings that count are "On", "True" and "ON", one for each key and in just that case.
    // So "Only" counts for SET_DELETED while "ON" does not. One state serves all three rows: the
    // second sets every flag, and the third passes only if a value that does not count also turns
    // its flag back.
    const std::vector<Case> cases = {{"ON", "TRUE", "on", true, false, false},
                                     {"Only", "Truely", "ONE", false, true, true},
                                     {"off", "False", "OFF", true, false, false}};
    for (const auto& c : cases) {
        load("[DEFAULTS]\r\nSET_DELETED=" + c.deleted + "\r\nMULTI_USER=" + c.multi +
             "\r\nHILITE_GETS=" + c.hilite + "\r\n");
        EXPECT_EQ(state->lShowDeleted, c.showDeleted) << c.deleted;
        EXPECT_EQ(state->lMultiUser, c.multiUser) << c.multi;
        EXPECT_EQ(state->flags->lHiliteGets.load(), c.hiliteGets) << c.hilite;
    }
}

TEST_F(EditorSettings, EngineSectionReachesDbeInfoUpToTheFirstMissingKey) {
    // Settings of a component hold for the whole program: each is put back afterwards.
    xpp::dbeSetDefault("DBFNTX");
    const int kData = 1, kOrder = 2;
    // Pairs of component and define number that the file below may change. The last one, define 0,
    // is where SETTING5 ends up.
    const std::vector<std::pair<int, int>> touched = {{kData, 1002},  {kOrder, 1003}, {kOrder, 1005},
                                                      {kOrder, 1006}, {kData, 1004},  {kData, 0}};
    std::vector<xpp::Value> before;
    for (auto [c, d] : touched) before.push_back(xpp::dbeInfo(c, d));
    // The third part of a line may take several forms: 5 arrives as a number, .T. as a logical,
    // COLLAT_GERMAN as its define number 1, and abc, which is none of these, as 0.
    load(
        "[DEFAULTS]\r\nDBE=DBFNTX\r\n[DBFNTX]\r\n"
        "SETTING1=COMPONENT_DATA,NTXDBE_LOCKRETRY,5\r\n"
        "SETTING2=COMPONENT_ORDER,NTXDBE_LOCKDELAY,.T.\r\n"
        "SETTING3=COMPONENT_ORDER,NTXDBE_LOCKRETRY_MIN,COLLAT_GERMAN\r\n"
        "SETTING4=COMPONENT_ORDER,NTXDBE_LOCKDELAY_MIN,abc\r\n"
        "SETTING5=COMPONENT_DATA, NTXDBE_SIGN,9\r\n"
        "SETTING7=COMPONENT_DATA,NTXDBE_SIGN,8\r\n");
    EXPECT_EQ(xpp::dbeInfo(kData, 1002).num(), 5);
    EXPECT_TRUE(xpp::dbeInfo(kOrder, 1003).log());
    EXPECT_EQ(xpp::dbeInfo(kOrder, 1005).num(), 1);
    EXPECT_EQ(xpp::dbeInfo(kOrder, 1006).num(), 0);
    // A blank after the comma makes the define unknown (0), and SETTING6 is missing: 7 is never read.
    EXPECT_EQ(xpp::dbeInfo(kData, 0).num(), 9);
    EXPECT_EQ(xpp::dbeInfo(kData, 1004).isNil(), before[4].isNil());
    if (before[4].isNumber()) {
        EXPECT_EQ(xpp::dbeInfo(kData, 1004).num(), before[4].num());
    }
    // The checks above are EXPECTs, which let the test run on after a failure, so a failed check
    // does not keep the old values from being put back.
    for (std::size_t i = 0; i < touched.size(); ++i)
        xpp::dbeInfo(touched[i].first, touched[i].second, before[i]);
}

}  // namespace
