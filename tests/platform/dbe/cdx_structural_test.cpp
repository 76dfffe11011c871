#include "platform/dbe/cdx_structural.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/platform/dbe/cdx_test_support.h"

namespace xpp {
namespace {

TEST(CdxStructural, FindsTheTablesCdxInAnyLetterCase) {
    cdxtest::TempDir dir;
    std::ofstream(dir.file("people.dbf")) << "x";
    EXPECT_FALSE(CdxStructural::find(dir.file("people.dbf")).has_value());
    // A new one: the table's stem as spelled, the extension in the letter case of the table's, as other
    // programs look for it beside the table.
    EXPECT_EQ(CdxStructural::pathFor(dir.file("people.dbf")), dir.file("people.cdx"));
    EXPECT_EQ(CdxStructural::pathFor(dir.file("Stock.dbf")), dir.file("Stock.cdx"));
    EXPECT_EQ(CdxStructural::pathFor(dir.file("STOCK.DBF")), dir.file("STOCK.CDX"));
    std::ofstream(dir.file("People.cdx")) << "x";
    ASSERT_TRUE(CdxStructural::find(dir.file("people.dbf")).has_value());
    EXPECT_EQ(*CdxStructural::find(dir.file("people.dbf")), dir.file("People.cdx"));
    EXPECT_EQ(CdxStructural::pathFor(dir.file("people.dbf")), dir.file("People.cdx"));
    // One spelled as the table's stem comes first: ".cdx", else ".CDX" as another program named it.
    std::ofstream(dir.file("people.CDX")) << "x";
    EXPECT_EQ(*CdxStructural::find(dir.file("people.dbf")), dir.file("people.CDX"));
    std::ofstream(dir.file("people.cdx")) << "x";
    EXPECT_EQ(*CdxStructural::find(dir.file("people.dbf")), dir.file("people.cdx"));
}

TEST(CdxStructural, TellsStructuralBagsFromOthers) {
    struct Case {
        const char* bag;
        const char* table;
        bool structural;
    } cases[] = {
        {"/data/PEOPLE.CDX", "/data/people.dbf", true},       {"/data/people.cdx", "/data/people.dbf", true},
        {"\\data\\people.cdx", "/data/people.dbf", true},     {"/data/other.cdx", "/data/people.dbf", false},
        {"/elsewhere/people.cdx", "/data/people.dbf", false}, {"/data/people.ntx", "/data/people.dbf", false},
    };
    for (const auto& c : cases) EXPECT_EQ(CdxStructural::isStructural(c.bag, c.table), c.structural) << c.bag;
}

}  // namespace
}  // namespace xpp
