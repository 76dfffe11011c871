// Applying a dictionary to one table of a folder: a changed table rebuilt with its own records by field
// name, memo texts and deleted marks, its orders built anew and seeking; a matching table left byte for
// byte; a missing table created; names that reach outside the folder refused.
#include "tests/app/tableeditor/dictionary/apply_fixture.h"

#include "platform/dbe/vfp_values.h"
#include "support/file_bytes.h"
#include "support/fixture_files.h"

using xpp::Value;
using zy::ApplyField;
using zy::ApplyIndex;
using zy::ApplyOutcome;
using zy::ApplyTableDef;
using zytest::ApplyTest;

namespace {

// The reference fields changed every way a dictionary changes them: NOTES moved to the front, NAME and
// AMOUNT widened, EXTRA added, CODE removed.
std::vector<ApplyField> changedFields() {
    return {{"NOTES", "M", 10, 0},  {"NAME", "C", 30, 0}, {"EXTRA", "C", 5, 0},
            {"AMOUNT", "N", 14, 2}, {"DAT", "D", 8, 0},   {"FLAG", "L", 1, 0}};
}

struct Rebuilt {
    const zytest::PeopleTable* table;
    std::vector<ApplyIndex> indexes;
    std::vector<std::string> bags;   // the index files to open afterwards, in order
    std::vector<std::string> names;  // the folder's files afterwards: an existing file keeps its spelling
};

// Named by its engine in test names and failures.
void PrintTo(const Rebuilt& r, std::ostream* os) {
    *os << r.table->engine;
}

class ApplyRebuildTest : public ApplyTest, public ::testing::WithParamInterface<Rebuilt> {};

}  // namespace

TEST_P(ApplyRebuildTest, ChangedTableKeepsEveryRecordMemoAndDeletedMarkByFieldNameAndItsOrdersSeek) {
    const Rebuilt& c = GetParam();
    const std::string file = zytest::copyPeople(dir, *c.table);
    const auto before = zytest::readRecords(file, c.table->engine);
    ASSERT_EQ(before.size(), 3000u);

    const ApplyTableDef def{c.table->table, c.table->engine, changedFields(), c.indexes};
    const auto result = apply(def, dir);
    EXPECT_EQ(result.outcome, ApplyOutcome::Rebuilt);
    EXPECT_TRUE(result.indexed);
    EXPECT_EQ(result.notes, std::vector<std::string>{});
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(zytest::tildeNames(dir).empty());
    std::vector<std::string> names;
    for (const auto& [name, bytes] : zytest::filesOf(dir)) names.push_back(name);
    EXPECT_EQ(names, c.names);

    const auto after = zytest::readRecords(file, c.table->engine);
    ASSERT_EQ(after.size(), before.size());
    int deleted = 0;
    for (std::size_t i = 0; i < after.size(); ++i) {
        SCOPED_TRACE("record " + std::to_string(i + 1));
        EXPECT_EQ(after[i].deleted, before[i].deleted);
        deleted += after[i].deleted;
        for (const char* kept : {"NOTES", "NAME", "AMOUNT", "DAT", "FLAG"})
            ASSERT_EQ(after[i].values.at(kept), before[i].values.at(kept)) << kept;
        EXPECT_EQ(after[i].values.at("EXTRA"), "");
        EXPECT_EQ(after[i].values.count("CODE"), 0u);
    }
    EXPECT_EQ(deleted, 415);

    // The structure is the stored one, and only the defined orders are there, over every record.
    ASSERT_TRUE(xpp::dbUseArea(true, c.table->engine, file, "CHECK", true, true));
    const Value stru = xpp::dbStruct();
    ASSERT_EQ(stru.arr()->size(), changedFields().size());
    for (std::size_t i = 0; i < changedFields().size(); ++i) {
        const auto& row = *(*stru.arr())[i].arr();
        EXPECT_EQ(row[0].str(), changedFields()[i].name);
        EXPECT_EQ(int(row[2].num()), changedFields()[i].len);
    }
    for (const auto& bag : c.bags) xpp::ordListAdd(dir.file(bag));
    ASSERT_EQ(xpp::ordCount(), int(c.indexes.size()));
    xpp::set(xpp::SET_DELETED, Value("OFF"));
    std::uint64_t flagged = 0;
    for (const auto& r : after) flagged += r.values.at("FLAG") == ".T.";
    for (int n = 1; n <= xpp::ordCount(); ++n) {
        SCOPED_TRACE(xpp::ordName(n) + " " + xpp::ordKey(n));
        xpp::ordSetFocus(n);
        EXPECT_EQ(xpp::ordKeyCount(), xpp::ordFor(n).empty() ? 3000u : flagged);
    }
    // Seeks find the records by their carried values.
    xpp::ordSetFocus(1);
    for (std::uint32_t recno : {1u, 17u, 2999u}) {
        const std::string name = xpp::upper(after[recno - 1].values.at("NAME"));
        EXPECT_TRUE(xpp::dbSeek(Value(name))) << name;
        EXPECT_EQ(xpp::upper(xpp::rtrim(xpp::fieldGet(xpp::fieldPos("NAME")).str())), name);
    }
    xpp::ordSetFocus(2);
    const Value amount = xpp::val(after[41].values.at("AMOUNT"));
    if (after[41].values.at("FLAG") == ".T.") {
        EXPECT_TRUE(xpp::dbSeek(amount));
        EXPECT_EQ(xpp::fieldGet(xpp::fieldPos("AMOUNT")).num(), amount.num());
    }
    xpp::dbCloseArea();
}

INSTANTIATE_TEST_SUITE_P(People, ApplyRebuildTest,
                         ::testing::Values(
                             // An older definition holds a whole NTX path: only its file-name part counts,
                             // and the stale file of that name in the folder is built anew.
                             Rebuilt{&zytest::kNtxPeople,
                                     {{"C:\\OLD\\NTXNAME.NTX", "", "UPPER(NAME)", "", false, false},
                                      {"AMOUNTS.NTX", "", "AMOUNT", "FLAG", true, false}},
                                     {"ntxname.ntx", "AMOUNTS.NTX"},
                                     {"AMOUNTS.NTX", "ntxamt.ntx", "ntxcode.ntx", "ntxdat.ntx", "ntxname.ntx",
                                      "ntxpeople.dbf", "ntxpeople.dbt"}},
                             // The structural CDX held five tags; afterwards it holds the two defined ones.
                             Rebuilt{&zytest::kCdxPeople,
                                     {{"CDXPEOPLE.CDX", "NAME", "UPPER(NAME)", "", false, false},
                                      {"CDXPEOPLE.CDX", "AMOUNT", "AMOUNT", "FLAG", false, false}},
                                     {},
                                     {"cdxpeople.cdx", "cdxpeople.dbf", "cdxpeople.fpt"}}),
                         [](const auto& info) { return info.param.table->engine; });

TEST_F(ApplyTest, MatchingTableStaysByteForByteAndItsOrdersAreLeftWhenTheFirstIndexFileExists) {
    for (const auto* table : {&zytest::kNtxPeople, &zytest::kCdxPeople}) {
        SCOPED_TRACE(table->engine);
        zytest::TempDir here;
        zytest::copyPeople(here, *table);
        const auto files = zytest::filesOf(here);
        const std::string firstBag = table == &zytest::kNtxPeople ? "NTXNAME.NTX" : "CDXPEOPLE.CDX";
        const ApplyTableDef def{xpp::upper(table->table),
                                table->engine,
                                zytest::peopleFields(),
                                {{firstBag, "NAME", "UPPER(NAME)", "", false, false}}};
        const auto result = apply(def, here);
        EXPECT_EQ(result.outcome, ApplyOutcome::Kept);
        EXPECT_FALSE(result.indexed);
        EXPECT_EQ(result.notes, std::vector<std::string>{});
        EXPECT_EQ(zytest::changedFiles(files, zytest::filesOf(here)), std::vector<std::string>{});
    }
}

TEST_F(ApplyTest, MatchingTableWithoutItsFirstIndexFileGetsItsOrdersAndKeepsItsFiles) {
    const std::string file = zytest::copyPeople(dir, zytest::kNtxPeople);
    const auto files = zytest::filesOf(dir);
    const ApplyTableDef def{
        "ntxpeople.dbf",
        "DBFNTX",
        zytest::peopleFields(),
        {{"BYCODE.NTX", "", "CODE", "", false, true}, {"NTXNAME.NTX", "", "NAME", "", false, false}}};
    const auto result = apply(def, dir);
    EXPECT_EQ(result.outcome, ApplyOutcome::Kept);
    EXPECT_TRUE(result.indexed);
    EXPECT_EQ(result.notes, std::vector<std::string>{});
    const auto now = zytest::filesOf(dir);
    // All definitions are built: NTXNAME.NTX anew; the table, its memo and the other files stay.
    EXPECT_EQ(zytest::changedFiles(files, now), (std::vector<std::string>{"ntxname.ntx", "BYCODE.NTX"}));
    ASSERT_TRUE(xpp::dbUseArea(true, "DBFNTX", file, "CHECK", true, true));
    xpp::ordListAdd(dir.file("BYCODE.NTX"));
    xpp::ordSetFocus(1);
    EXPECT_TRUE(xpp::ordIsUnique());
    EXPECT_EQ(xpp::ordKeyCount(), 50u);  // CODE runs from 0 to 49
    EXPECT_TRUE(xpp::dbSeek(Value(7)));
    EXPECT_EQ(xpp::fieldGet(xpp::fieldPos("CODE")).num(), 7);
}

TEST_F(ApplyTest, MissingTableIsCreatedEmptyWithItsOrdersAndAStaleIndexFileOfItsNameGoes) {
    // An index file of an earlier table of that name would open with the new table by itself.
    std::filesystem::copy_file(zytest::fixturePath("ntxname.ntx"), dir.file("ORDERS.NTX"));
    const ApplyTableDef def{"ORDERS.DBF",
                            "DBFNTX",
                            {{"NO", "N", 6, 0}, {"TEXT", "M", 10, 0}},
                            {{"ORDNO.NTX", "", "NO", "", false, false}}};
    const auto result = apply(def, dir);
    EXPECT_EQ(result.outcome, ApplyOutcome::Created);
    EXPECT_TRUE(result.indexed);
    EXPECT_EQ(result.notes, std::vector<std::string>{});
    EXPECT_FALSE(dir.exists("ORDERS.NTX"));
    EXPECT_TRUE(dir.exists("ORDERS.DBT"));
    ASSERT_TRUE(xpp::dbUseArea(true, "DBFNTX", dir.file("ORDERS.DBF"), "CHECK", true, true));
    EXPECT_EQ(xpp::lastRec(), 0u);
    EXPECT_EQ(xpp::fCount(), 2);
    xpp::ordListAdd(dir.file("ORDNO.NTX"));
    EXPECT_EQ(xpp::ordKey(1), "NO");
}

// Names are case-sensitive: a table the dictionary names Cdxpeople.dbf is a new table beside cdxpeople.dbf,
// whose table, memo and index files are never touched.
TEST_F(ApplyTest, ATableNamedLikeAnotherButForLetterCaseIsCreatedBesideIt) {
    zytest::copyPeople(dir, zytest::kCdxPeople);
    const auto files = zytest::filesOf(dir);
    const ApplyTableDef def{"Cdxpeople.dbf",
                            "FOXCDX",
                            {{"NO", "N", 6, 0}, {"TEXT", "M", 10, 0}},
                            {{"Cdxpeople.cdx", "BYNO", "NO", "", false, false}}};
    const auto result = apply(def, dir);
    EXPECT_EQ(result.outcome, ApplyOutcome::Created);
    EXPECT_EQ(result.notes, std::vector<std::string>{});
    const auto after = zytest::filesOf(dir);
    for (const auto& [name, bytes] : files) {
        ASSERT_TRUE(after.count(name)) << name;
        EXPECT_EQ(after.at(name), bytes) << name;
    }
    EXPECT_EQ(after.size(), files.size() + 3) << "Cdxpeople.dbf, .fpt and .cdx";
    ASSERT_TRUE(xpp::dbUseArea(true, "FOXCDX", dir.file("Cdxpeople.dbf"), "CHECK", true, true));
    EXPECT_EQ(xpp::lastRec(), 0u);
    EXPECT_EQ(xpp::fieldName(1), "NO");
    EXPECT_EQ(xpp::ordKey(1), "NO");
    xpp::dbCloseArea();
}

TEST_F(ApplyTest, ChangedTableWithoutStoredFieldsStaysAndTheUserIsTold) {
    zytest::copyPeople(dir, zytest::kCdxPeople);
    const auto files = zytest::filesOf(dir);
    const auto result = apply(ApplyTableDef{"cdxpeople.dbf", "FOXCDX", {}, {}}, dir);
    EXPECT_EQ(result.outcome, ApplyOutcome::Kept);
    EXPECT_EQ(result.notes, std::vector<std::string>{"No structure for file " + dir.file("cdxpeople.dbf")});
    EXPECT_EQ(zytest::changedFiles(files, zytest::filesOf(dir)), std::vector<std::string>{});
}

TEST_F(ApplyTest, FileNamesThatReachOutsideTheFolderAreSkippedWithAMessage) {
    zytest::TempDir outer;
    const std::string target = outer.file("target");
    std::filesystem::create_directory(target);
    zytest::copyFixture(outer, "ntxpeople.dbf");
    zytest::copyFixture(outer, "ntxpeople.dbt");
    const auto files = zytest::filesOf(outer);
    for (const char* name : {"../ntxpeople.dbf", "..\\ntxpeople.dbf", "sub/ntxpeople.dbf", "..", ""}) {
        SCOPED_TRACE(name);
        const ApplyTableDef def{name, "DBFNTX", {{"NAME", "C", 5, 0}}, {}};
        const auto result = zy::ApplyToTable(def, target);
        EXPECT_EQ(result.outcome, ApplyOutcome::Skipped);
        ASSERT_EQ(result.notes.size(), 1u);
        EXPECT_NE(result.notes[0].find("is not a file of"), std::string::npos) << result.notes[0];
        EXPECT_EQ(zytest::changedFiles(files, zytest::filesOf(outer)), std::vector<std::string>{});
        EXPECT_TRUE(std::filesystem::is_empty(target));
    }
}

// A rebuilt table keeps the code page its header declares and the ".cpg" file beside it, and its text the
// bytes other programs wrote (tests/fixtures/codepage).
TEST_F(ApplyTest, ARebuiltTableKeepsTheCodePageItDeclares) {
    const struct {
        const char* table;
        std::vector<ApplyField> fields;  // NAME widened
        unsigned byte29;
        const char* cpg;  // "" : none
        const char* name;
    } cases[] = {
        {"dos437", {{"NAME", "C", 20, 0}, {"NOTE", "M", 10, 0}}, 0x01, "", "M\x81ller"},
        {"utf8shp", {{"NAME", "C", 20, 0}, {"CITY", "C", 10, 0}}, 0x00, "UTF-8", "M\xc3\xbcller"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        for (const char* ext : {".dbf", ".dbt", ".cpg"}) {
            const std::string from = zytest::fixturePath("codepage/" + std::string(c.table) + ".dbf");
            const auto side = std::filesystem::path(from).replace_extension(ext);
            if (std::filesystem::exists(side))
                std::filesystem::copy_file(side, dir.file(std::string(c.table) + ext));
        }
        const std::string file = dir.file(std::string(c.table) + ".dbf");
        const ApplyTableDef def{std::string(c.table) + ".dbf", "DBFNTX", c.fields, {}};
        EXPECT_EQ(apply(def, dir).outcome, ApplyOutcome::Rebuilt);
        EXPECT_TRUE(errors.empty());
        EXPECT_TRUE(zytest::tildeNames(dir).empty());
        EXPECT_EQ(zytest::readByteVector(file).at(29), c.byte29);
        const std::string cpg = dir.file(std::string(c.table) + ".cpg");
        EXPECT_EQ(std::filesystem::exists(cpg) ? zytest::readBytes(cpg) : std::string(), c.cpg);
        ASSERT_TRUE(xpp::dbUseArea(true, "DBFNTX", file, "CHECK", true, true));
        EXPECT_EQ(xpp::rtrim(xpp::fieldGet(xpp::fieldPos("NAME")).str()), c.name);
        xpp::dbCloseArea();
    }
}

// Visual FoxPro tables rebuilt with a field widened stay Visual FoxPro tables with what such a table keeps
// beside its fields' bytes. tests/fixtures/vfpauto.dbf: ID I autoincrement (next 13, step 5), records
// numbered 1, 3, 8; vfptypes.dbf: AMT B and NICK C 8 may hold NULL, record 1's AMT and record 2's NICK are.
TEST_F(ApplyTest, ARebuiltVisualFoxProTableKeepsItsAutoincrementCounterAndItsNulls) {
    const std::string autoFile = zytest::copyFixture(dir, "vfpauto.dbf");
    const ApplyTableDef autoDef{"vfpauto.dbf", "FOXCDX", {{"ID", "I", 4, 0}, {"NAME", "C", 20, 0}}, {}};
    EXPECT_EQ(apply(autoDef, dir).outcome, ApplyOutcome::Rebuilt);
    EXPECT_TRUE(errors.empty());
    // Version byte; ID's flags, next value (LE32) and step in its descriptor.
    const auto counter = [&] {
        const auto b = zytest::readByteVector(autoFile);
        return std::vector<int>{b.at(0), b.at(32 + 18), b.at(32 + 19) | b.at(32 + 20) << 8, b.at(32 + 23)};
    };
    EXPECT_EQ(counter(), (std::vector<int>{0x31, 0x0C, 13, 5}));
    ASSERT_TRUE(xpp::dbUseArea(true, "FOXCDX", autoFile, "CHECK", false, false));
    std::vector<double> ids;
    for (std::uint32_t r = 1; r <= xpp::lastRec(); ++r) {
        xpp::dbGoto(r);
        ids.push_back(xpp::fieldGet(1).num());
    }
    EXPECT_EQ(ids, (std::vector<double>{1, 3, 8}));
    xpp::dbAppend();
    EXPECT_EQ(xpp::fieldGet(1).num(), 13);
    xpp::dbCloseArea();
    EXPECT_EQ(counter(), (std::vector<int>{0x31, 0x0C, 18, 5}));

    const std::string typesFile = zytest::copyFixture(dir, "vfptypes.dbf");
    zytest::copyFixture(dir, "vfptypes.fpt");
    ASSERT_TRUE(xpp::dbUseArea(true, "FOXCDX", typesFile, "CHECK", true, true));
    std::vector<ApplyField> fields;
    const Value stru = xpp::dbStruct();
    for (const Value& row : *stru.arr()) {
        const auto& r = *row.arr();
        fields.push_back({r[0].str(), r[1].str(), int(r[2].num()), int(r[3].num())});
    }
    xpp::dbCloseArea();
    ASSERT_EQ(fields.size(), 8u);
    fields[1].len = 10;  // NICK widened
    EXPECT_EQ(apply({"vfptypes.dbf", "FOXCDX", fields, {}}, dir).outcome, ApplyOutcome::Rebuilt);
    EXPECT_TRUE(errors.empty());
    ASSERT_TRUE(xpp::dbUseArea(true, "FOXCDX", typesFile, "CHECK", true, true));
    std::vector<std::pair<bool, bool>> nulls;  // per record: AMT NULL, NICK NULL
    for (std::uint32_t r = 1; r <= xpp::lastRec(); ++r) {
        xpp::dbGoto(r);
        nulls.push_back({xpp::fieldIsNull(1), xpp::fieldIsNull(2)});
    }
    xpp::dbCloseArea();
    EXPECT_EQ(nulls, (std::vector<std::pair<bool, bool>>{{true, false}, {false, true}, {false, false}}));
    EXPECT_TRUE(zytest::tildeNames(dir).empty());
}
