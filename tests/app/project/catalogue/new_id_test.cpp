// The project-ID counter in SETTINGS.
#include "app/project/catalogue/new_id.h"

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include "app/project/catalogue/catalogue_files.h"
#include "app/project/catalogue/catalogue_open.h"
#include "catalogue_fixture.h"
#include "platform/sys/thread_id.h"
#include "support/file_bytes.h"
#include "support/manual_clock.h"

namespace zy::cattest {
namespace {

// SETTINGS with record 1 holding `lastId` (no record when `lastId` is absent), closed again.
void MakeSettings(const std::optional<std::string>& lastId) {
    // An ASSERT here returns from this helper alone and the calling test runs on, so a failed step
    // shows up again in the test's own checks.
    ASSERT_TRUE(OpenSETTINGS());
    if (lastId) {
        ASSERT_TRUE(xpp::dbAppend());
        xpp::fieldPut(xpp::fieldPos("LASTID"), xpp::Value(*lastId));
    }
    // Closing also gives up the lock dbAppend took on the new record. A test must therefore open
    // SETTINGS again before it draws an ID.
    xpp::dbCloseAll();
}

// Leaves SETTINGS selected and on record 1, so a caller that needs another area has to select it
// again afterwards.
std::string LastId() {
    xpp::dbSelectArea("SETTINGS");
    xpp::dbGoto(1);
    return xpp::fieldGet(xpp::fieldPos("LASTID")).str();
}

// Once the file "go" is there, draws 200 IDs and writes them one a line to the file named by ZY_IDS_FILE.
ZY_CHILD_SCENARIO(catalogue_draw_ids) {
    // The exit codes tell the steps apart for the parent's wait: 2 for a table that did not open,
    // 3 for a "go" that never came.
    MainThreadSettings();
    if (!OpenSETTINGS()) return 2;
    if (!zytest::waitForFile("go")) return 3;
    std::ofstream out(std::getenv("ZY_IDS_FILE"), std::ios::binary);
    for (int n = 0; n < 200; ++n) out << NewID() << "\n";
    xpp::dbCloseAll();
    return 0;
}

class NewIdTest : public CatalogueTest {};

TEST_F(NewIdTest, TheNextIdIsTheCounterPlusOneRightAlignedAndStored) {
    struct Case {
        std::optional<std::string> lastId;
        std::string expected;
    };
    // Blank and unreadable counters count as zero and give 1. "42" is stored left-aligned, yet its
    // successor comes back padded to the full ten characters. Without a record, NewID has to add
    // one itself.
    const std::vector<Case> cases = {{"", "         1"},    {"         9", "        10"},
                                     {"abc", "         1"}, {"       123", "       124"},
                                     {"42", "        43"},  {std::nullopt, "         1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lastId.value_or("(no record)"));
        // The round before left its areas open on another folder. They are closed before the
        // folder changes, so no counter carries over from case to case.
        xpp::dbCloseAll();
        zytest::TempDir own;
        SetCatalogueFolder(own.str());
        MakeSettings(c.lastId);
        ASSERT_TRUE(OpenSETTINGS());
        // VERSION is opened last and so is the current area, which lets the check after the draw
        // show that NewID puts the selection back.
        ASSERT_TRUE(OpenVERSION());
        const int verArea = xpp::select();
        EXPECT_EQ(NewID(), c.expected);
        EXPECT_EQ(xpp::select(), verArea);
        xpp::dbSelectArea("SETTINGS");
        EXPECT_EQ(xpp::recNo(), 1u);
        EXPECT_EQ(xpp::dbRLockList().arr()->size(), 0u);
        EXPECT_EQ(LastId(), c.expected);
        // One record in every case: an existing one is updated in place, a missing one is appended
        // once.
        EXPECT_EQ(xpp::lastRec(), 1u);
    }
}

TEST_F(NewIdTest, TwoProcessesDrawingAtOnceReceiveDifferentConsecutiveIds) {
    // The blank record is there before either child starts, so the numbering begins at 1.
    MakeSettings("");
    auto first = zytest::startChild("catalogue_draw_ids", dir.path().string(), {"ZY_IDS_FILE=ids1.txt"});
    auto second = zytest::startChild("catalogue_draw_ids", dir.path().string(), {"ZY_IDS_FILE=ids2.txt"});
    dir.write("go");
    ASSERT_EQ(first.wait(120), 0);
    ASSERT_EQ(second.wait(120), 0);

    std::set<std::string> all;
    for (const char* file : {"ids1.txt", "ids2.txt"}) {
        std::ifstream in(dir.file(file), std::ios::binary);
        std::vector<long> drawn;
        for (std::string line; std::getline(in, line);) {
            ASSERT_EQ(line.size(), 10u) << line;
            all.insert(line);
            drawn.push_back(std::stol(line));
        }
        EXPECT_EQ(drawn.size(), 200u) << file;
        EXPECT_TRUE(std::is_sorted(drawn.begin(), drawn.end())) << file;
    }
    // A set drops duplicates, so 2 x 200 lines equal the numbers 1 to 400 only if no ID was drawn
    // twice and none was skipped. How the two files share the numbers is left open.
    std::set<std::string> expected;
    for (int n = 1; n <= 400; ++n) expected.insert(xpp::padl(std::to_string(n), 10));
    EXPECT_EQ(all, expected);
    ASSERT_TRUE(OpenSETTINGS());
    EXPECT_EQ(LastId(), "       400");
}

TEST_F(NewIdTest, ARecordLockedThroughoutGivesTheTimeOfDayAfter101AttemptsAndKeepsTheCounter) {
    MakeSettings("         7");
    zytest::ChildHolding holder("catalogue_hold", dir.path().string(), HoldEnv("SETTINGS.dbf", "record", 1));
    ASSERT_TRUE(holder.held());
    ASSERT_TRUE(OpenSETTINGS());
    zytest::ManualClockScope clock;

    const std::string id = NewID();
    // The fallback has eight characters with colons, so it cannot be mistaken for a counter value
    // of ten.
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9][0-9]:[0-9][0-9]:[0-9][0-9]"))) << id;
    EXPECT_EQ(clock->passes(xpp::threadId()), 101);
    EXPECT_EQ(holder.release(), 0);
    EXPECT_EQ(LastId(), "         7");
}

TEST_F(NewIdTest, ACounterBehindTheProjectsIdsGoesOnFromTheHighestProjectId) {
    MakeSettings("         2");
    ASSERT_TRUE(OpenSETTINGS());
    ASSERT_TRUE(OpenPROJECT());
    // The highest numeric ID is 5 and the counter 2, so the next draw gives 6. The IDs in X are no
    // number and must not disturb the search.
    for (const char* id : {"         1", "         5", "XXXXXXXXXX"}) {
        ASSERT_TRUE(xpp::dbAppend());
        xpp::fieldPut(xpp::fieldPos("ID"), xpp::Value(id));
        xpp::dbCommit();
        xpp::dbRUnlock();
    }
    // Parks PROJECT on a record in the middle, so that a search through its IDs which forgot to go
    // back would be noticed at the end.
    xpp::dbGoto(2);
    EXPECT_EQ(NewID(), "         6");
    EXPECT_EQ(NewID(), "         7");
    EXPECT_EQ(LastId(), "         7");
    xpp::dbSelectArea("PROJECT");
    EXPECT_EQ(xpp::recNo(), 2u);
}

TEST_F(NewIdTest, ASettingsRecordCutShortIsNeitherTakenAsACounterNorWrittenOver) {
    MakeSettings("         9");
    ASSERT_TRUE(OpenSETTINGS());
    const std::string file = CatalogueDataFile("SETTINGS");
    std::string bytes = zytest::readBytes(file);
    // A DBF header holds its own length in bytes 8 and 9 and the record length in bytes 10 and 11,
    // low byte first: 0x41 0x01 would be 65 + 256 = 321. The cast to an unsigned byte keeps values
    // from 128 up from turning negative.
    const std::size_t header =
        std::size_t(std::uint8_t(bytes[8])) | (std::size_t(std::uint8_t(bytes[9])) << 8);
    const std::size_t record =
        std::size_t(std::uint8_t(bytes[10])) | (std::size_t(std::uint8_t(bytes[11])) << 8);
    // The header still counts one record, but half of its bytes are gone. The cut comes after the
    // open, so NewID meets it in a table already in use.
    std::filesystem::resize_file(file, header + record / 2);
    bytes = zytest::readBytes(file);
    zytest::ManualClockScope clock;
    const std::string id = NewID();
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9][0-9]:[0-9][0-9]:[0-9][0-9]"))) << id;
    EXPECT_EQ(clock->passes(xpp::threadId()), 0) << "no lock is waited for on a record that is not there";
    EXPECT_EQ(zytest::readBytes(file), bytes);
}

}  // namespace
}  // namespace zy::cattest
