// Applying a dictionary to a table that cannot be rebuilt safely: each failure leaves the table, its memo
// and its index files byte for byte as they were, removes what the run made, and tells the user.
#include <cstdlib>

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
    // The folder holds exactly what it held, and the user was told `text` (a part of the one message).
    void expectUntouchedAndTold(const std::string& text) {
        EXPECT_EQ(zytest::changedFiles(before, zytest::filesOf(dir)), std::vector<std::string>{});
        EXPECT_EQ(zytest::tildeNames(dir), std::vector<std::string>{});
        const auto texts = boxTexts();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_NE(texts[0].find(text), std::string::npos) << texts[0];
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
    EXPECT_EQ(apply(cdxDef(), dir).outcome, ApplyOutcome::Stopped);
    expectUntouchedAndTold(file + " deletion error 32 occured");
    EXPECT_EQ(child.release(), 0);
}

TEST_F(ApplyFailureTest, MemoHeldByASecondProgramIsNotReplaced) {
    copy(zytest::kCdxPeople);
    zytest::ChildFlock held(dir.file("cdxpeople.fpt"), false);
    ASSERT_TRUE(held.held());
    EXPECT_EQ(apply(cdxDef(), dir).outcome, ApplyOutcome::Stopped);
    expectUntouchedAndTold(dir.file("cdxpeople.") + "FPT file deletion error 32 occured");
}

TEST_F(ApplyFailureTest, TableOpenInAnotherThreadIsNotReplaced) {
    copy(zytest::kNtxPeople);
    zytest::LockHolder holder(file, zytest::LockHolder::Record, 1);
    ASSERT_TRUE(holder.locked());
    EXPECT_EQ(apply(ntxDef(), dir).outcome, ApplyOutcome::Stopped);
    expectUntouchedAndTold(file + " deletion error 32 occured");
}

TEST_F(ApplyFailureTest, TableOpenInAnotherWorkAreaOfTheThreadIsNotReplaced) {
    copy(zytest::kNtxPeople);
    ASSERT_TRUE(xpp::dbUseArea(true, "DBFNTX", file, "MINE", true, false));
    const int mine = xpp::select();
    EXPECT_EQ(apply(ntxDef(), dir).outcome, ApplyOutcome::Kept);
    expectUntouchedAndTold("Error opening file: (" + file);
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

TEST_F(ApplyFailureTest, ImportBrokenOffKeepsTheTableWhateverTheErrorWasAnswered) {
    // AMOUNT narrowed to N 5 2: most amounts do not fit.
    auto narrowed = zytest::peopleFields();
    narrowed[1] = {"AMOUNT", "N", 5, 2};
    struct Case {
        const char* what;
        bool damaged;
        Answer answer;
        int error;
    } cases[] = {
        {"narrowed field, Cancel", false, Answer::Cancel, 63},
        {"damaged memo, Cancel", true, Answer::Cancel, 73},
        {"damaged memo, Ignore", true, Answer::Ignore, 73},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        xpp::test::GuiDriver::clearMessageBoxes();
        errors.clear();
        answer = c.answer;
        zytest::TempDir here;
        const std::string table = zytest::copyPeople(here, zytest::kNtxPeople);
        if (c.damaged) damageFirstMemo(table);
        const auto files = zytest::filesOf(here);
        for (int i = 0; i < 10; ++i) xpp::test::GuiDriver::answerNextMessageBox("OK");
        EXPECT_EQ(zy::ApplyToTable(ntxDef(c.damaged ? addedField() : narrowed), here.str()).outcome,
                  ApplyOutcome::Stopped);
        EXPECT_EQ(zytest::changedFiles(files, zytest::filesOf(here)), std::vector<std::string>{});
        EXPECT_EQ(zytest::tildeNames(here), std::vector<std::string>{});
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors.front(), c.error);
        if (c.answer == Answer::Cancel) {
            // The error box itself told the user, and the run ends.
            EXPECT_EQ(boxTexts(), std::vector<std::string>{});
        } else {
            // The import went on to its end, one record short of its memo: the table stays, and says so.
            ASSERT_EQ(boxTexts().size(), 1u);
            EXPECT_EQ(boxTexts()[0], "Not every record of " + table + " could be copied into " +
                                         here.file("ntxpeople~.dbf") + ": " + table + " is not changed");
        }
    }
}

TEST_F(ApplyFailureTest, KeyErrorCancelledAfterTheFilesWereSwappedPutsTheOriginalsBack) {
    copy(zytest::kCdxPeople);
    auto def = cdxDef();
    def.indexes.push_back({"CDXPEOPLE.CDX", "BAD", "NOSUCHFIELD", "", false, false});
    EXPECT_EQ(apply(def, dir).outcome, ApplyOutcome::Stopped);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(zytest::changedFiles(before, zytest::filesOf(dir)), std::vector<std::string>{});
    EXPECT_EQ(zytest::tildeNames(dir), std::vector<std::string>{});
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
    EXPECT_EQ(apply(def, dir).outcome, ApplyOutcome::Stopped);
    expectUntouchedAndTold("Memo file rename error 183 occured");
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("T.DBT")));
}

TEST_F(ApplyFailureTest, TemporaryTableOrSetAsideFileOfAnEarlierRunIsLeftAlone) {
    for (const char* left :
         {"ntxpeople~.dbf", "ntxpeople~.DBT", "ntxpeople.dbf~", "ntxpeople.dbt~", "ntxname.ntx~"}) {
        SCOPED_TRACE(left);
        zytest::TempDir here;
        xpp::test::GuiDriver::clearMessageBoxes();
        zytest::copyPeople(here, zytest::kNtxPeople);
        here.write(left, "the only copy");
        const auto files = zytest::filesOf(here);
        for (int i = 0; i < 10; ++i) xpp::test::GuiDriver::answerNextMessageBox("OK");
        EXPECT_EQ(zy::ApplyToTable(ntxDef(), here.str()).outcome, ApplyOutcome::Skipped);
        EXPECT_EQ(zytest::changedFiles(files, zytest::filesOf(here)), std::vector<std::string>{});
        ASSERT_EQ(boxTexts().size(), 1u);
        EXPECT_NE(boxTexts()[0].find(here.file(left) + " is left from an earlier run"), std::string::npos)
            << boxTexts()[0];
    }
}
