// Applying a dictionary to a table that cannot be rebuilt safely: each failure leaves the table, its memo
// and its index files byte for byte as they were, removes what the run made, and tells the user.
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "app/common/net_use.h"
#include "support/child_locks.h"
#include "tests/app/common/table_fixture.h"
#include "tests/app/tableeditor/dictionary/apply_fixture.h"

using xpp::Value;
using zy::ApplyField;
using zy::ApplyOutcome;
using zy::ApplyTableDef;
using zytest::ApplyTest;

namespace {

// A second program that has the table named by APPLY_TABLE open (shared, through APPLY_ENGINE).
ZY_CHILD_SCENARIO(ApplyHoldTable) {
    zy::dbeSys();
    const char* table = std::getenv("APPLY_TABLE");
    const char* engine = std::getenv("APPLY_ENGINE");
    if (!table || !engine || !xpp::dbUseArea(true, engine, table, "HELD", true, false)) return 2;
    zytest::childHolds();
    return zytest::childMayLetGo() ? 0 : 3;
}

// The reference fields with one added: the table differs and is to be rebuilt.
std::vector<ApplyField> addedField() {
    auto fields = zytest::peopleFields();
    fields.push_back({"EXTRA", "C", 5, 0});
    return fields;
}

ApplyTableDef cdxDef(std::vector<ApplyField> fields = addedField()) {
    return {"cdxpeople.dbf",
            "FOXCDX",
            std::move(fields),
            {{"CDXPEOPLE.CDX", "NAME", "UPPER(NAME)", "", false, false}}};
}

ApplyTableDef ntxDef(std::vector<ApplyField> fields = addedField()) {
    return {
        "ntxpeople.dbf", "DBFNTX", std::move(fields), {{"NTXNAME.NTX", "", "UPPER(NAME)", "", false, false}}};
}

class ApplyFailureTest : public ApplyTest {
  protected:
    // Copies the table in and notes every file's bytes.
    void copy(const zytest::PeopleTable& t) {
        file = zytest::copyPeople(dir, t);
        before = zytest::filesOf(dir);
    }
    // The folder holds exactly what it held, and the user is told `text` (a part of the one note).
    void expectUntouchedAndTold(const zy::ApplyTableResult& result, const std::string& text) {
        EXPECT_EQ(zytest::changedFiles(before, zytest::filesOf(dir)), std::vector<std::string>{});
        EXPECT_EQ(zytest::tildeNames(dir), std::vector<std::string>{});
        ASSERT_EQ(result.notes.size(), 1u);
        EXPECT_NE(result.notes[0].find(text), std::string::npos) << result.notes[0];
    }
    std::string file;
    std::map<std::string, std::string> before;
};

}  // namespace

TEST_F(ApplyFailureTest, TableOpenInASecondProgramIsNotReplaced) {
    copy(zytest::kCdxPeople);
    zytest::TempDir childDir;
    zytest::ChildHolding child("ApplyHoldTable", childDir.path().string(),
                               {"APPLY_TABLE=" + file, "APPLY_ENGINE=FOXCDX"});
    ASSERT_TRUE(child.held());
    const auto result = apply(cdxDef(), dir);
    EXPECT_EQ(result.outcome, ApplyOutcome::Stopped);
    expectUntouchedAndTold(result, file + " deletion error 32 occured");
    EXPECT_EQ(child.release(), 0);
}

TEST_F(ApplyFailureTest, MemoHeldByASecondProgramIsNotReplaced) {
    copy(zytest::kCdxPeople);
    zytest::ChildFlock held(dir.file("cdxpeople.fpt"), false);
    ASSERT_TRUE(held.held());
    const auto result = apply(cdxDef(), dir);
    EXPECT_EQ(result.outcome, ApplyOutcome::Stopped);
    expectUntouchedAndTold(result, dir.file("cdxpeople.") + "FPT file deletion error 32 occured");
}

TEST_F(ApplyFailureTest, TableOpenInAnotherThreadIsNotReplaced) {
    copy(zytest::kNtxPeople);
    zytest::LockHolder holder(file, zytest::LockHolder::Record, 1);
    ASSERT_TRUE(holder.locked());
    const auto result = apply(ntxDef(), dir);
    EXPECT_EQ(result.outcome, ApplyOutcome::Stopped);
    expectUntouchedAndTold(result, file + " deletion error 32 occured");
}

TEST_F(ApplyFailureTest, TableOpenInAnotherWorkAreaOfTheThreadIsNotReplaced) {
    copy(zytest::kNtxPeople);
    ASSERT_TRUE(xpp::dbUseArea(true, "DBFNTX", file, "MINE", true, false));
    const int mine = xpp::select();
    const auto result = apply(ntxDef(), dir);
    EXPECT_EQ(result.outcome, ApplyOutcome::Kept);
    expectUntouchedAndTold(result, "Error opening file: (" + file);
    EXPECT_EQ(xpp::select(), mine);
    EXPECT_EQ(xpp::alias(), "MINE");
}

// Points the memo field of the table's first record that has a memo past the end of its DBT.
void damageFirstMemo(const std::string& file) {
    std::string bytes = zytest::readBytes(file);
    const std::size_t header = std::uint8_t(bytes[8]) | std::uint8_t(bytes[9]) << 8;
    const std::size_t length = std::uint8_t(bytes[10]) | std::uint8_t(bytes[11]) << 8;
    const std::size_t notes = 1 + 20 + 12 + 8 + 1 + 5;
    for (std::size_t at = header; at + length <= bytes.size(); at += length) {
        if (bytes.compare(at + notes, 10, std::string(10, ' ')) == 0) continue;
        bytes.replace(at + notes, 10, "    999999");
        zytest::writeBytes(file, bytes);
        return;
    }
    FAIL() << "no memo in " << file;
}

// An error the handler may answer goes to it; one it could only end the program on stops the run with a
// note. Either way the table stays as it was.
TEST_F(ApplyFailureTest, ImportBrokenOffKeepsTheTableWhateverTheErrorWasAnswered) {
    // AMOUNT narrowed to N 5 2: most amounts do not fit.
    auto narrowed = zytest::peopleFields();
    narrowed[1] = {"AMOUNT", "N", 5, 2};
    struct Case {
        const char* what;
        bool damaged;
        Answer answer;
        int error;         // the code the handler was asked about; 0: none
        std::string note;  // a part of the one note
    } cases[] = {
        {"narrowed field", false, Answer::Cancel, 0, ": Length of database field was exceeded (FIELDPUT)"},
        {"damaged memo, Cancel", true, Answer::Cancel, 73, "ntxpeople.dbf: the run was broken off."},
        {"damaged memo, Ignore", true, Answer::Ignore, 73, "Not every record of "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        errors.clear();
        answer = c.answer;
        zytest::TempDir here;
        const std::string table = zytest::copyPeople(here, zytest::kNtxPeople);
        if (c.damaged) damageFirstMemo(table);
        const auto files = zytest::filesOf(here);
        const auto result = apply(ntxDef(c.damaged ? addedField() : narrowed), here);
        EXPECT_EQ(result.outcome, ApplyOutcome::Stopped);
        EXPECT_EQ(zytest::changedFiles(files, zytest::filesOf(here)), std::vector<std::string>{});
        EXPECT_EQ(zytest::tildeNames(here), std::vector<std::string>{});
        EXPECT_EQ(errors.empty() ? 0 : errors.front(), c.error);
        ASSERT_EQ(result.notes.size(), 1u);
        EXPECT_NE(result.notes[0].find(c.note), std::string::npos) << result.notes[0];
    }
}

// A key that fails on a later record: the orders are built under temporary names before anything is moved,
// so every file stays as it was; the note names the table, the order, the key and the record.
TEST_F(ApplyFailureTest, KeyThatFailsOnALaterRecordLeavesEveryFileAsItWas) {
    copy(zytest::kCdxPeople);
    for (const char* key : {"NOSUCHFIELD", "IIF(RECNO()>5,NAME,CODE)"}) {
        SCOPED_TRACE(key);
        auto def = cdxDef();
        def.indexes.push_back({"CDXPEOPLE.CDX", "BAD", key, "", false, false});
        const auto result = apply(def, dir);
        EXPECT_EQ(result.outcome, ApplyOutcome::Stopped);
        EXPECT_TRUE(errors.empty());
        const std::string record = std::string(key) == "NOSUCHFIELD" ? "1" : "6";
        EXPECT_EQ(result.notes.size(), 1u);
        EXPECT_EQ(result.notes.at(0).rfind(file + ", order BAD: Can't evaluate expression (Key " + key +
                                               ") on record " + record + ": ",
                                           0),
                  0u)
            << result.notes.at(0);
        EXPECT_EQ(zytest::changedFiles(before, zytest::filesOf(dir)), std::vector<std::string>{});
        EXPECT_EQ(zytest::tildeNames(dir), std::vector<std::string>{});
    }
    // Its orders still serve the old table.
    ASSERT_TRUE(xpp::dbUseArea(true, "FOXCDX", file, "CHECK", true, true));
    EXPECT_EQ(xpp::ordCount(), 5);
}

TEST_F(ApplyFailureTest, RefusedRenameOfTheNewMemoPutsTheOriginalsBack) {
    // A table without memo gains one; a folder stands where the new memo file must go.
    const std::string t = dir.file("T.DBF");
    zytest::makeTable(t, {{"NAME", "C", 10, 0}}, {{Value("one")}, {Value("two")}});
    std::filesystem::create_directory(dir.file("T.DBT"));
    before = zytest::filesOf(dir);
    const ApplyTableDef def{"T.DBF", "DBFNTX", {{"NAME", "C", 10, 0}, {"NOTE", "M", 10, 0}}, {}};
    const auto result = apply(def, dir);
    EXPECT_EQ(result.outcome, ApplyOutcome::Stopped);
    expectUntouchedAndTold(result, "Memo file rename error 183 occured");
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("T.DBT")));
}

TEST_F(ApplyFailureTest, TemporaryTableOrSetAsideFileOfAnEarlierRunIsLeftAlone) {
    for (const char* left : {"ntxpeople~.dbf", "ntxpeople~.DBT", "ntxpeople.dbf~", "ntxpeople.dbt~",
                             "ntxname.ntx~", "ntxname~.ntx"}) {
        SCOPED_TRACE(left);
        zytest::TempDir here;
        zytest::copyPeople(here, zytest::kNtxPeople);
        here.write(left, "the only copy");
        const auto files = zytest::filesOf(here);
        const auto result = apply(ntxDef(), here);
        EXPECT_EQ(result.outcome, ApplyOutcome::Skipped);
        EXPECT_EQ(zytest::changedFiles(files, zytest::filesOf(here)), std::vector<std::string>{});
        ASSERT_EQ(result.notes.size(), 1u);
        EXPECT_NE(result.notes[0].find(here.file(left) + " is left from an earlier run"), std::string::npos)
            << result.notes[0];
    }
}

// A table named beyond ASCII: the notes name its file as the user reads it (in the dictionary's code page),
// never as the raw bytes of its name on disk.
TEST_F(ApplyFailureTest, NotesNameATableNamedBeyondAsciiAsTheUserReadsIt) {
    namespace fs = std::filesystem;
    const std::string table = dir.str() + "\xC3\xBCn\xC3\xAF.dbf";  // ünï.dbf
    const std::string shown = dir.str() + "\xFCn\xEF.dbf";
    const struct {
        bool present, held;
        std::vector<ApplyField> fields;
        std::string told;
    } cases[] = {
        {false, false, {}, "No structure for file " + shown},
        {true, true, addedField(), shown + " deletion error 32 occured"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.told);
        if (c.present) {
            fs::copy_file(zytest::fixturePath("ntxpeople.dbf"), table);
            fs::copy_file(zytest::fixturePath("ntxpeople.dbt"), dir.str() + "\xC3\xBCn\xC3\xAF.dbt");
        }
        before = zytest::filesOf(dir);
        std::optional<zytest::ChildFlock> other;
        if (c.held) {
            other.emplace(table, false);
            ASSERT_TRUE(other->held());
        }
        const auto result = apply({"\xFCn\xEF.dbf", "DBFNTX", c.fields, {}}, dir);
        expectUntouchedAndTold(result, c.told);
    }
}
