/*
 * Opens language tables in a fresh folder under both engines and checks the files, structure and
 * orders that result. OpenXlateDB creates what is missing, leaves the table as the current area
 * and reports in openedHere whether the caller had it open before. The later tests remove an order
 * file or open the table twice to see what is rebuilt and what is left alone.
 */
#include "app/forms/language_table.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "language_fixture.h"
#include "platform/value/convert.h"

namespace zy {
namespace {

using langtest::LanguageFolder;

// Reads the current area, so a table must be selected; orders count from 1.
std::vector<std::string> Orders() {
    std::vector<std::string> names;
    for (int i = 1; i <= xpp::ordCount(); ++i) names.push_back(xpp::ordName(i));
    return names;
}

TEST(OpenXlateDB, CreatesTheTableAndBothOrdersUnderEachEngine) {
    for (const auto& c : langtest::kNewFrenchFiles) {
        SCOPED_TRACE(c.engine);
        LanguageFolder folder(c.engine);
        const XlateArea a = OpenXlateDB("FRENCH");
        EXPECT_EQ(a.alias, "FRENCH");
        EXPECT_TRUE(a.openedHere);
        EXPECT_EQ(xpp::alias(), "FRENCH");
        EXPECT_TRUE(xpp::dbInfo(5).log());  // shared
        const xpp::Value s = xpp::dbStruct();
        ASSERT_EQ(s.arr()->size(), 2u);
        EXPECT_EQ(xpp::var2char((*s.arr())[0]), R"({"BASE", "C", 75, 0})");
        EXPECT_EQ(xpp::var2char((*s.arr())[1]), R"({"TRANSLATE", "C", 100, 0})");
        EXPECT_EQ(Orders(), (std::vector<std::string>{"BASE", "TRANS"}));
        // ordKey answers for the order in focus, so TRANS is selected first.
        xpp::ordSetFocus("TRANS");
        EXPECT_EQ(xpp::ordKey(), "TRANSLATE");
        EXPECT_EQ(folder.files(), c.files);
    }
}

TEST(OpenXlateDB, ANameWithItsExtensionOpensUnderItsBaseName) {
    LanguageFolder folder("FOXCDX");
    const XlateArea a = OpenXlateDB("french.dbf");
    // The alias keeps the case it was given, whereas files() upper-cases the names it compares.
    EXPECT_EQ(a.alias, "french");
    EXPECT_TRUE(a.openedHere);
    EXPECT_EQ(folder.files(), (std::vector<std::string>{"FRENCH.CDX", "FRENCH.DBF"}));
    EXPECT_EQ(XlateTableFile("french.dbf"), "french.dbf");
    // The extension is added only where there is none; in the other direction .Dbf is cut off
    // whatever its case.
    EXPECT_EQ(XlateTableFile("FRENCH"), "FRENCH.DBF");
    EXPECT_EQ(XlateBaseName("Lang.Dbf"), "Lang");
}

TEST(OpenXlateDB, ATableOpenAlreadyIsSelectedAndLeftAsItIs) {
    LanguageFolder folder("FOXCDX");
    OpenXlateDB("FRENCH");
    // Set by hand as a mark: it must still be there after the second call.
    xpp::ordSetFocus("TRANS");
    xpp::dbSelectArea(0);
    const XlateArea a = OpenXlateDB("FRENCH");
    EXPECT_FALSE(a.openedHere);
    EXPECT_EQ(xpp::alias(), "FRENCH");
    EXPECT_EQ(xpp::ordSetFocus(), "TRANS");  // the order list was not touched
}

TEST(OpenXlateDB, AMissingOrderFileRebuildsBothOrders) {
    for (const char* missing : {"FRENCH.NTX", "FRENCH2.NTX"}) {
        SCOPED_TRACE(missing);
        LanguageFolder folder("DBFNTX");
        OpenXlateDB("FRENCH");
        // Closed because addRows opens the table exclusively. It opens no order files, so the new
        // row is in neither of them, and the file that is not removed is out of date.
        xpp::dbCloseArea();
        folder.addRows("FRENCH", {{"Copy", "Copier"}});
        std::filesystem::remove(folder.dir.file(missing));
        const XlateArea a = OpenXlateDB("FRENCH");
        EXPECT_TRUE(a.openedHere);
        EXPECT_EQ(Orders(), (std::vector<std::string>{"BASE", "TRANS"}));
        xpp::ordSetFocus("TRANS");
        // Found only if TRANS was rebuilt from the table. When FRENCH.NTX is the missing file, the
        // old TRANS file still exists but lacks this row, so both must be rebuilt.
        EXPECT_TRUE(xpp::dbSeek(xpp::Value("Copier")));
        EXPECT_EQ(folder.files(), (std::vector<std::string>{"FRENCH.DBF", "FRENCH.NTX", "FRENCH2.NTX"}));
    }
}

TEST(OpenXlateDB, AnOpenTableWhoseOrderFileIsMissingIsReopenedAndStillLeftOpen) {
    LanguageFolder folder("FOXCDX");
    OpenXlateDB("FRENCH");
    std::filesystem::remove(folder.dir.file("FRENCH.CDX"));
    const XlateArea a = OpenXlateDB("FRENCH");
    // False although the table was reopened: the caller had it open before, so it remains the
    // caller's to close.
    EXPECT_FALSE(a.openedHere);
    EXPECT_EQ(xpp::alias(), "FRENCH");
    EXPECT_TRUE(xpp::dbInfo(5).log());
    EXPECT_EQ(Orders(), (std::vector<std::string>{"BASE", "TRANS"}));
}

TEST(SetXlateDB, NamesOrClearsTheLanguage) {
    SetXlateDB("GERMAN");
    EXPECT_EQ(LanguageDB(), "GERMAN");
    // Clears the name again, as it would otherwise last into the tests that follow.
    SetXlateDB();
    EXPECT_EQ(LanguageDB(), "");
}

}  // namespace
}  // namespace zy
