/*
 * Pins the engine and compound lists, names and order included, and the alerts shown when an
 * engine does not load. The second test drives LoadEngines with a changed copy of the list and
 * reads the message boxes GuiDriver recorded.
 */
#include "app/common/dbe_sys.h"

#include <gtest/gtest.h>

#include "support/gui_driver.h"

using xpp::test::GuiDriver;
using zy::CompoundList;
using zy::EngineList;
using zy::LoadEngines;

TEST(DbeSys, ListsNameTheEnginesAndCompoundsInOrder) {
    std::vector<std::string> names;
    // The star marks a hidden engine, so one comparison covers name, order and visibility.
    for (const auto& e : EngineList()) names.push_back(e.name + (e.hidden ? "*" : ""));
    EXPECT_EQ(names,
              (std::vector<std::string>{"DBFDBE*", "NTXDBE*", "CDXDBE*", "DELDBE", "SDFDBE", "FOXDBE*"}));
    std::vector<std::string> compounds;
    for (const auto& c : CompoundList()) {
        // data and order count engines from 1, hence the - 1: DBFNTX has 1 and 2, which are DBFDBE
        // and NTXDBE.
        compounds.push_back(c.name + "=" + EngineList()[c.data - 1].name + "+" +
                            EngineList()[c.order - 1].name);
    }
    EXPECT_EQ(compounds, (std::vector<std::string>{"DBFNTX=DBFDBE+NTXDBE", "DBFCDX=DBFDBE+CDXDBE",
                                                   "FOXCDX=FOXDBE+CDXDBE", "FOXNTX=FOXDBE+NTXDBE",
                                                   "SDFNTX=SDFDBE+NTXDBE", "SDFCDX=SDFDBE+CDXDBE",
                                                   "DELNTX=DELDBE+NTXDBE", "DELCDX=DELDBE+CDXDBE"}));
}

TEST(DbeSys, FailedLoadsAndBuildsAreAlertedInListOrderAndStartUpGoesOn) {
    auto engines = EngineList();
    // Index 1 is the engine that four compounds name as their order part.
    engines[1].name = "NTXDBE_MISSING";  // an engine that does not load
    GuiDriver::clearMessageBoxes();
    // One answer for each expected box: one engine and four compounds make five.
    for (int i = 0; i < 5; ++i) GuiDriver::answerNextMessageBox("OK");
    LoadEngines(engines, CompoundList());
    std::vector<std::string> texts;
    for (const auto& box : GuiDriver::messageBoxes()) {
        texts.push_back(box.text);
        EXPECT_EQ(box.buttons, std::vector<std::string>{"OK"});
    }
    // The compounds with CDXDBE are absent, as the failure must not spread to them. The engine's
    // alert comes before those of its compounds.
    EXPECT_EQ(texts, (std::vector<std::string>{"NTXDBE_MISSING database engine not loaded",
                                               "DBFNTX database engine could not be created",
                                               "FOXNTX database engine could not be created",
                                               "SDFNTX database engine could not be created",
                                               "DELNTX database engine could not be created"}));
}
