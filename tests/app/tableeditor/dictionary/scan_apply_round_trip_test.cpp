// A dictionary read from a folder of tables by "Scan", given a new file with typed fields and an index
// definition (on a scanned table without orders: the definition dialog reads the fields of a table that
// exists), then applied to an empty folder: every table comes back with the same structure and orders
// that work.
#include <filesystem>

#include "tests/app/tableeditor/dictionary/dictionary_user_fixture.h"

using xpp::test::GuiDriver;
using xpp::test::listItems;
using namespace zytest;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// One row per field: name, type, length, decimals.
Rows StructureRows() {
    Rows rows;
    const xpp::Value s = xpp::dbStruct();
    for (const xpp::Value& f : *s.arr()) {
        const xpp::Array& r = *f.arr();
        rows.push_back(
            {r[0].str(), r[1].str(), std::to_string(int(r[2].num())), std::to_string(int(r[3].num()))});
    }
    return rows;
}

// One row per order: name, key, FOR, descending, unique.
Rows OrderRows() {
    Rows rows;
    for (int n = 1; n <= xpp::ordCount(); ++n)
        rows.push_back({xpp::ordName(n), xpp::ordKey(n), xpp::ordFor(n), xpp::ordIsDescend(n) ? "T" : "F",
                        xpp::ordIsUnique(n) ? "T" : "F"});
    return rows;
}

struct Table {
    Rows fields, orders;
};

// Opens `file` exclusively through `engine` with its own index file (an NTX of its base name is added by
// hand) and reads its structure and orders; the area is left open for more.
Table OpenAndRead(const std::string& file, const std::string& engine) {
    EXPECT_TRUE(xpp::dbUseArea(true, engine, file, "ROUNDTRIP", false)) << file;
    const std::string ntx = file.substr(0, file.size() - 4) + ".NTX";
    if (engine.find("NTX") != std::string::npos && std::filesystem::exists(ntx)) xpp::ordListAdd(ntx);
    return {StructureRows(), OrderRows()};
}

Table Read(const std::string& file, const std::string& engine) {
    Table t = OpenAndRead(file, engine);
    xpp::dbCloseArea();
    return t;
}

struct EngineCase {
    const char* engine;
    const char* plainIndexFile;  // the index file the definition made for PLAIN.DBF names
    const char* plainOrder;      // its order's name
};

class ScanApplyRoundTripTest : public DictionaryUserTest, public ::testing::WithParamInterface<EngineCase> {
  protected:
    // ALLTYPES.DBF with a field of every type the engine stores and orders with FOR, UNIQUE and DESCENDING
    // in its own index file; PLAIN.DBF without an index.
    void makeTables(const std::string& engine) {
        MakeTable(tables + "ALLTYPES.DBF",
                  {{"NAME", "C", 12, 0},
                   {"AMOUNT", "N", 9, 2},
                   {"DAY", "D", 8, 0},
                   {"PAID", "L", 1, 0},
                   {"NOTES", "M", 10, 0},
                   {"RATE", "F", 12, 4},
                   {"COUNT", "I", 4, 0},
                   {"WEIGHT", "B", 8, 3},
                   {"PRICE", "Y", 8, 4},
                   {"STAMP", "T", 8, 0},
                   {"NOTE2", "V", 10, 0},
                   {"CHANGED", "@", 8, 0},
                   {"SEQ", "+", 4, 0}},
                  engine);
        if (engine.find("CDX") != std::string::npos) {
            MakeOrders(tables + "ALLTYPES.DBF", tables + "ALLTYPES.CDX",
                       {{"BYNAME", "UPPER(NAME)", "", false, false},
                        {"BYAMT", "AMOUNT", "AMOUNT > 0", true, true},
                        {"BYDAY", "DTOS(DAY)+NAME", "PAID", false, false}},
                       engine);
        } else {
            MakeOrders(tables + "ALLTYPES.DBF", tables + "ALLTYPES.NTX",
                       {{"ALLTYPES", "UPPER(NAME)", "AMOUNT > 0", true, true}}, engine);
        }
        MakeTable(tables + "PLAIN.DBF", {{"CODE", "C", 6, 0}, {"QTY", "N", 5, 0}}, engine);
    }
};

TEST_P(ScanApplyRoundTripTest, EveryTableIsRecreatedWithItsStructureAndWorkingOrders) {
    const EngineCase& c = GetParam();
    makeTables(c.engine);
    makeScanDictionary(c.engine, tables);
    const Table allTypes = Read(tables + "ALLTYPES.DBF", c.engine);
    const Table plain = Read(tables + "PLAIN.DBF", c.engine);
    ASSERT_EQ(allTypes.fields.size(), 13u);
    ASSERT_EQ(allTypes.orders.size(), std::string(c.engine).find("CDX") != std::string::npos ? 3u : 1u);
    ASSERT_TRUE(plain.orders.empty());

    openFiles(2);
    ASSERT_NO_FATAL_FAILURE(scanTheFolder({"ALLTYPES.DBF", "PLAIN.DBF   "}));
    ASSERT_TRUE(mark(*fileList, 2));  // PLAIN.DBF
    ASSERT_NO_FATAL_FAILURE(addIndexDefinition("CODE", c.plainOrder, tables + c.plainIndexFile, true));
    ASSERT_NO_FATAL_FAILURE(addNewFile("newfile.dbf"));
    ASSERT_EQ(listItems(*fileList),
              (std::vector<std::string>{"ALLTYPES.DBF", "NEWFILE.DBF ", "PLAIN.DBF   "}));
    ASSERT_TRUE(mark(*fileList, 2));
    ASSERT_NO_FATAL_FAILURE(addField(1, {"ref", "c", "8", "0"}));
    ASSERT_NO_FATAL_FAILURE(addField(2, {"total", "n", "10", "2"}));
    ASSERT_TRUE(closeWith(*files, "Close"));
    ASSERT_TRUE(closeWith(*header, "Close"));

    TempDir target;
    ASSERT_NO_FATAL_FAILURE(applyTo(target.path().string()));
    ASSERT_TRUE(closeWith(*main, "Close"));
    EXPECT_EQ(errors.load(), 0);
    EXPECT_EQ(boxTexts(),
              (std::vector<std::string>{"Scan file for information?", "Scan directory for files?",
                                        "Existing information will be deleted! Are you sure?",
                                        "Insert record?", "Insert record?", "Apply dictionary structure?",
                                        "Apply changes to " + target.path().string() + ", Are you sure?"}));
    EXPECT_EQ(indexesOf("S", "PLAIN.DBF"),
              (Rows{{c.plainIndexFile, c.plainIndexFile == std::string("PLAIN.CDX") ? c.plainOrder : "",
                     "CODE", "F", "T", ""}}));

    const std::string to = target.path().string() + "/";
    // The scanned tables: the same fields in the same order, the same orders.
    {
        SCOPED_TRACE("ALLTYPES");
        Table t = OpenAndRead(to + "ALLTYPES.DBF", c.engine);
        EXPECT_EQ(t.fields, allTypes.fields);
        EXPECT_EQ(t.orders, allTypes.orders);
        EXPECT_EQ(xpp::lastRec(), 0u);
        // The orders work: records appended are found by each of them, within its FOR and UNIQUE.
        for (const auto& [name, amount] :
             std::vector<std::pair<const char*, double>>{{"beta", 5}, {"alpha", -1}, {"gamma", 5}}) {
            ASSERT_TRUE(xpp::dbAppend());
            xpp::fieldPut(xpp::fieldPos("NAME"), xpp::Value(std::string(name)));
            xpp::fieldPut(xpp::fieldPos("AMOUNT"), xpp::Value(amount));
            xpp::fieldPut(xpp::fieldPos("PAID"), xpp::Value(true));
        }
        xpp::dbCommit();
        xpp::dbUnlock();
        for (int n = 1; n <= xpp::ordCount(); ++n) {
            SCOPED_TRACE(xpp::ordName(n));
            xpp::ordSetFocus(n);
            const std::string key = xpp::ordKey(n);
            if (key == "UPPER(NAME)") {
                EXPECT_TRUE(xpp::dbSeek(xpp::Value("BETA")));
                EXPECT_EQ(xpp::ordKeyCount(n), xpp::ordFor(n).empty() ? 3u : 2u);
            } else if (key == "AMOUNT") {
                EXPECT_TRUE(xpp::dbSeek(xpp::Value(5.0)));
                EXPECT_FALSE(xpp::dbSeek(xpp::Value(-1.0)));
                EXPECT_EQ(xpp::ordKeyCount(n), 1u);  // one key for both 5s, none for -1
            } else {
                EXPECT_TRUE(xpp::dbSeek(xpp::Value(std::string(8, ' ') + "alpha")));
                EXPECT_EQ(xpp::ordKeyCount(n), 3u);
            }
        }
        xpp::dbCloseArea();
    }
    {
        SCOPED_TRACE("PLAIN");
        Table t = OpenAndRead(to + "PLAIN.DBF", c.engine);
        EXPECT_EQ(t.fields, plain.fields);
        EXPECT_EQ(t.orders, (Rows{{c.plainOrder, "CODE", "", "F", "T"}}));
        for (const char* code : {"B1", "A1", "B1"}) {
            ASSERT_TRUE(xpp::dbAppend());
            xpp::fieldPut(xpp::fieldPos("CODE"), xpp::Value(std::string(code)));
        }
        xpp::dbCommit();
        xpp::dbUnlock();
        xpp::ordSetFocus(1);
        EXPECT_TRUE(xpp::dbSeek(xpp::Value("A1")));
        EXPECT_EQ(xpp::ordKeyCount(1), 2u);
        xpp::dbCloseArea();
    }
    {
        SCOPED_TRACE("NEWFILE");
        const Table t = Read(to + "NEWFILE.DBF", c.engine);
        EXPECT_EQ(t.fields, (Rows{{"REF", "C", "8", "0"}, {"TOTAL", "N", "10", "2"}}));
        EXPECT_TRUE(t.orders.empty());
    }
    EXPECT_EQ(tildeNames(target), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Engines, ScanApplyRoundTripTest,
                         ::testing::Values(EngineCase{"DBFCDX", "PLAIN.CDX", "BYCODE"},
                                           EngineCase{"FOXCDX", "PLAIN.CDX", "BYCODE"},
                                           EngineCase{"DBFNTX", "PLAIN.NTX", "PLAIN"}),
                         [](const auto& info) { return std::string(info.param.engine); });

}  // namespace
