// Tables and order files named with letters beyond ASCII: the alias a table's file name gives and the order
// name of a file that stores none read as the user reads the file's name, and select what they name.
#include <gtest/gtest.h>

#include "platform/dbe/engine_registry.h"
#include "platform/dbe/order_functions.h"
#include "tests/platform/dbe/dbe_test_support.h"

namespace xpp {
namespace {

class NamesBeyondAsciiTest : public dbetest::DbeTest {};

TEST_F(NamesBeyondAsciiTest, AFileNameGivesAnAsciiAliasAndAnOrderNameAsTheUserReadsIt) {
    const struct {
        const char* stem;   // as the file system spells it
        const char* alias;  // the alias the open makes from it
        const char* order;  // the name of an order file of that name, in the program's text
    } cases[] = {
        {"people", "PEOPLE", "PEOPLE"},
        {"\xC3\xBCn\xC3\xAF", "_N_", "\xDCN\xCF"},               // ünï: ÜNÏ
        {"\xE2\x82\xACuro", "_URO", "\x80URO"},                  // €uro
        {"\xE6\x97\xA5\xE6\x9C\xAC", "__", "<U+65E5><U+672C>"},  // 日本
    };
    dbeBuild("DBFCDX", "DBFDBE", "CDXDBE");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alias);
        for (const char* engine : {"DBFNTX", "DBFCDX"}) {
            SCOPED_TRACE(engine);
            const std::string table = dir.file(std::string(c.stem) + "_" + engine + ".dbf");
            dbCreate(table, dbetest::structure({dbetest::row("NAME", "C", 10)}), engine);
            // Opened under no alias of the caller's: the engine makes it from the file name.
            ASSERT_TRUE(
                dbUseArea(true, engine, dir.file(std::string(c.stem) + "_" + engine), "", false, false));
            EXPECT_EQ(alias(), std::string(c.alias) + "_" + engine);
            ASSERT_TRUE(dbAppend());
            fieldPut("NAME", Value("Ann"));
            // An NTX file and a CDX tag made without a name take theirs from the file's.
            const bool ntx = std::string(engine) == "DBFNTX";
            if (ntx)
                ordCreate(dir.file(std::string(c.stem) + ".ntx"), "", "NAME");
            else
                ordCreate("", "", "NAME");
            const std::string expected = ntx ? c.order : std::string(c.order) + "_" + engine;
            dbCloseArea();
            ASSERT_TRUE(dbUseArea(true, engine, table, "T", false, false));
            if (ntx) ordListAdd(dir.file(std::string(c.stem) + ".ntx"));
            ASSERT_EQ(ordCount(), 1);
            EXPECT_EQ(ordName(1), expected.substr(0, ntx ? std::string::npos : 10));
            ordSetFocus(0);
            ordSetFocus(ordName(1));
            EXPECT_EQ(ordNumber(), 1);
            EXPECT_TRUE(dbSeek(Value("Ann")));
            dbCloseArea();
        }
    }
}

}  // namespace
}  // namespace xpp
