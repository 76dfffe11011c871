// Applying a dictionary to one table: the reference tables copied into a fresh folder, their records read
// back by field name, the folder's files by name, and the program's error handler answering as a user.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/common/dbe_sys.h"
#include "app/common/retry_wait.h"
#include "app/tableeditor/dictionary/apply_table.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/order_functions.h"
#include "platform/sys/error.h"
#include "platform/sys/settings.h"
#include "platform/value/convert.h"
#include "platform/value/date.h"
#include "platform/value/text.h"
#include "support/test_kit.h"

namespace zytest {

// A reference table of tests/fixtures with its memo and index files.
struct PeopleTable {
    std::string engine, table, memo;
    std::vector<std::string> indexes;
};
inline const PeopleTable kNtxPeople{
    "DBFNTX", "ntxpeople.dbf", "ntxpeople.dbt", {"ntxname.ntx", "ntxamt.ntx", "ntxdat.ntx", "ntxcode.ntx"}};
inline const PeopleTable kCdxPeople{"FOXCDX", "cdxpeople.dbf", "cdxpeople.fpt", {"cdxpeople.cdx"}};

// The reference tables' fields as stored.
inline std::vector<zy::ApplyField> peopleFields() {
    return {{"NAME", "C", 20, 0}, {"AMOUNT", "N", 12, 2}, {"DAT", "D", 8, 0},
            {"FLAG", "L", 1, 0},  {"CODE", "N", 5, 0},    {"NOTES", "M", 10, 0}};
}

// Copies the table, its memo and its index files into `dir`; answers the table's path.
inline std::string copyPeople(const TempDir& dir, const PeopleTable& t) {
    copyFixture(dir, t.memo);
    for (const auto& index : t.indexes) copyFixture(dir, index);
    return copyFixture(dir, t.table);
}

// One record as a user sees it: its deleted mark and each field's value as text, by field name (texts
// without trailing blanks, numbers without leading ones, dates as DTOS, memos whole).
struct SeenRecord {
    bool deleted = false;
    std::map<std::string, std::string> values;
    bool operator==(const SeenRecord&) const = default;
};

inline std::string seenText(const xpp::Value& v) {
    if (v.isString()) return xpp::rtrim(v.str());
    if (v.isDate()) return xpp::dtos(v.date());
    return xpp::var2char(v);
}

// Every record of `file` in record order, deleted ones included, read through `engine`.
inline std::vector<SeenRecord> readRecords(const std::string& file, const std::string& engine) {
    const xpp::Value deleted = xpp::set(xpp::SET_DELETED);
    xpp::set(xpp::SET_DELETED, xpp::Value("OFF"));
    std::vector<SeenRecord> records;
    EXPECT_TRUE(xpp::dbUseArea(true, engine, file, "READBACK", true, true)) << file;
    if (xpp::used()) {
        xpp::ordSetFocus(0);
        for (xpp::dbGoTop(); !xpp::eof(); xpp::dbSkip()) {
            SeenRecord r;
            r.deleted = xpp::deleted();
            for (int i = 1; i <= xpp::fCount(); ++i) r.values[xpp::fieldName(i)] = seenText(xpp::fieldGet(i));
            records.push_back(std::move(r));
        }
        xpp::dbCloseArea();
    }
    xpp::set(xpp::SET_DELETED, deleted);
    return records;
}

// The bytes of every file in `dir` (not in its folders), by name.
inline std::map<std::string, std::string> filesOf(const TempDir& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        if (e.is_regular_file()) files[e.path().filename().string()] = readBytes(e.path().string());
    return files;
}

// The names of the files that differ between two listings: changed, gone or new.
inline std::vector<std::string> changedFiles(const std::map<std::string, std::string>& before,
                                             const std::map<std::string, std::string>& after) {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : before) {
        const auto it = after.find(name);
        if (it == after.end() || it->second != bytes) names.push_back(name);
    }
    for (const auto& [name, bytes] : after)
        if (!before.count(name)) names.push_back(name);
    return names;
}

// The names in `dir` that hold a "~" (temporary tables and set-aside originals).
inline std::vector<std::string> tildeNames(const TempDir& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        if (e.path().filename().string().find('~') != std::string::npos)
            names.push_back(e.path().filename().string());
    return names;
}

// The fixture of every apply test: deleted records hidden (as while a dictionary is open), shared opens
// by default (as in the editor's thread), no pause
// between open attempts, and the error handler answering as the test says (Cancel by default), every
// error's code noted.
class ApplyTest : public ::testing::Test {
  protected:
    enum class Answer { Cancel, Ignore };

    void SetUp() override {
        static const bool engines = (zy::dbeSys(), true);
        (void)engines;
        xpp::test::GuiDriver::clearMessageBoxes();
        previousWait_ = zy::SetRetryWait([] {});
        xpp::set(xpp::SET_DELETED, xpp::Value("ON"));
        xpp::set(xpp::SET_EXCLUSIVE, xpp::Value("OFF"));  // as the editor's thread has it
        previousHandler_ =
            xpp::errorBlock(xpp::makeBlock([this](std::span<const xpp::Value> a) -> xpp::Value {
                if (auto e = a.empty() ? nullptr : a[0].as<xpp::Error>()) errors.push_back(e->genCode);
                if (answer == Answer::Ignore) return xpp::Value(false);
                xpp::breakWith(a.empty() ? xpp::Value() : a[0]);
            }));
    }
    void TearDown() override {
        xpp::dbCloseAll();
        xpp::errorBlock(previousHandler_);
        zy::SetRetryWait(previousWait_);
        xpp::resetSettings();
    }

    // Applies `def` to `dir`; it shows no box itself (its notes say what the user is told).
    zy::ApplyTableResult apply(const zy::ApplyTableDef& def, const TempDir& dir) {
        const std::size_t boxes = xpp::test::GuiDriver::messageBoxes().size();
        zy::ApplyTableResult result = zy::ApplyToTable(def, dir.str());
        EXPECT_EQ(xpp::test::GuiDriver::messageBoxes().size(), boxes);
        return result;
    }
    // The texts of the message boxes shown so far.
    static std::vector<std::string> boxTexts() {
        std::vector<std::string> texts;
        for (const auto& box : xpp::test::GuiDriver::messageBoxes()) texts.push_back(box.text);
        return texts;
    }

    TempDir dir;
    Answer answer = Answer::Cancel;
    std::vector<int> errors;

  private:
    zy::RetryWaiter previousWait_;
    xpp::Value previousHandler_;
};

}  // namespace zytest
