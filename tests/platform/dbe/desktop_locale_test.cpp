// Tables, memo-less numbers and their NTX and CDX keys made under a German or French desktop's locale, which
// writes numbers with a comma, are the very files the C locale makes, and read back alike.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/dbe/order_functions.h"
#include "platform/macro/compile.h"
#include "support/area_walk.h"
#include "support/desktop_locale.h"
#include "tests/platform/dbe/dbe_test_support.h"

namespace xpp {
namespace {

// AMT N(7,2) and BIG N(20,2), whose values past 10^15 take the other road into an NTX key.
const double kAmounts[] = {3.75, -12.5, 0.05, 1234.56, -0.5, 12.0};
const double kBigs[] = {1234567890123456.5, -9876543210987654.0, 0.25, 5e15, -1.75, 1e16};

// Makes AMOUNTS.dbf in `folder` with an NTX and a CDX on each number, through `engine`'s expression and key
// code, and tells what reads back: the values, the orders' walks and a seek of each value.
std::string makeAndRead(const std::string& folder) {
    std::string seen;
    dbCreate(folder + "/AMOUNTS.dbf",
             dbetest::structure({dbetest::row("AMT", "N", 7, 2), dbetest::row("BIG", "N", 20, 2)}), "DBFCDX");
    EXPECT_TRUE(dbUseArea(true, "DBFCDX", folder + "/AMOUNTS.dbf", "AMOUNTS", false, false));
    for (std::size_t i = 0; i < std::size(kAmounts); ++i) {
        EXPECT_TRUE(dbAppend());
        fieldPut("AMT", Value(kAmounts[i]));
        // A value typed as text comes in through VAL, as the entry fields take it.
        fieldPut("BIG", compile("VAL(\"" + cFixed(kBigs[i], 2) + "\")")->eval({}));
    }
    dbCommit();
    ordCreate(folder + "/AMOUNTS.cdx", "AMT", "AMT");
    ordCreate(folder + "/AMOUNTS.cdx", "BIG", "BIG");
    ordCreate(folder + "/BYSTR.cdx", "S", "STR(AMT, 10, 3) + STR(BIG * 2, 25, 1)");
    dbCloseArea();
    EXPECT_TRUE(dbUseArea(true, "DBFNTX", folder + "/AMOUNTS.dbf", "AMOUNTS", false, false));
    ordCreate(folder + "/AMT.ntx", "", "AMT");
    ordCreate(folder + "/BIG.ntx", "", "BIG");
    for (int order = 1; order <= 2; ++order) {
        ordSetFocus(order);
        seen += "walk " + std::to_string(order) + ":";
        for (std::uint32_t r : zytest::walkTopDown()) seen += " " + std::to_string(r);
        seen += "\n";
        for (std::size_t i = 0; i < std::size(kAmounts); ++i) {
            const double v = order == 1 ? kAmounts[i] : kBigs[i];
            const bool found = dbSeek(Value(v));
            seen += cFixed(v, 2) + (found ? " found at " + std::to_string(recNo()) : " not found") +
                    ", read " + str(fieldGet(order)) + " " + cFixed(fieldGet(order).num(), 2) + "\n";
        }
    }
    dbCloseArea();
    return seen;
}

TEST(DesktopLocaleTest, NumbersKeysAndExpressionsUnderAGermanOrFrenchDesktopAreTheFilesTheCLocaleMakes) {
    xpp::dbCloseAll();
    xpp::resetSettings();
    ASSERT_TRUE(xpp::dbeBuild("DBFCDX", "DBFDBE", "CDXDBE"));
    zytest::TempDir c, desktop;
    const std::string want = makeAndRead(c.path().string());
    EXPECT_NE(want.find("walk 1: 2 5 3 1 6 4\n"), std::string::npos) << want;
    EXPECT_NE(want.find("3.75 found at 1, read    3.75 3.75\n"), std::string::npos) << want;
    EXPECT_NE(want.find("1234567890123456.50 found at 1, read  1234567890123456.50"), std::string::npos)
        << want;
    EXPECT_EQ(zytest::dbfRecordBytes(c.file("AMOUNTS.dbf"), 1).substr(1, 7), "   3.75");
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8"}) {
        SCOPED_TRACE(name);
        std::filesystem::remove_all(desktop.path());
        std::filesystem::create_directories(desktop.path());
        {
            zytest::DesktopLocale locale(name);
            ASSERT_TRUE(locale.writesComma()) << name << " is missing: scripts/install-deps.sh makes it";
            EXPECT_EQ(makeAndRead(desktop.path().string()), want);
        }
        for (const char* file : {"AMOUNTS.dbf", "AMOUNTS.cdx", "BYSTR.cdx", "AMT.ntx", "BIG.ntx"}) {
            const std::string made = zytest::readBytes(desktop.file(file)),
                              wanted = zytest::readBytes(c.file(file));
            const auto differs = std::mismatch(made.begin(), made.end(), wanted.begin(), wanted.end());
            EXPECT_TRUE(made == wanted) << file << " differs from byte " << (differs.first - made.begin());
        }
    }
    xpp::dbCloseAll();
}

}  // namespace
}  // namespace xpp
