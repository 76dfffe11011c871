// The export engine writes, for every target engine and scope, the same bytes as the record-by-record copy
// (values read, a blank record appended, the values written by position, the deleted mark set), however
// it moves the records.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/common/dbe_sys.h"
#include "app/tableeditor/tools/xo_export.h"
#include "platform/dbe/db_eval.h"
#include "platform/dbe/dbe.h"
#include "platform/macro/compile.h"
#include "platform/sys/settings.h"
#include "platform/value/counting_block.h"
#include "platform/value/date.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"

namespace {

using xpp::Value;

// The scopes of the test start as far in as record 19990, which leaves 11 records (19990 to 20000)
// for the one that copies the rest. Fewer records here would empty that scope.
constexpr int kRecords = 20000;  // several of the blocks in which whole records are moved

// A choice of source records, turned into the same FOR, WHILE, next and rest arguments for both
// copies, so that a difference in the files can come only from how the records are moved.
struct Scope {
    const char* name;
    std::uint32_t start;  // the record the source stands on
    bool counting;        // the dialogs' FOR (counting around ".T.") and WHILE ".T."
    const char* forText;  // else this FOR ("" : none)
    // An empty Value sets no limit. A next of 9000 from record 100 ends at record 9099.
    Value next, rest;
    bool hideDeleted;
};

struct Target {
    const char* engine;
    const char* file;
    // The order given here is also the field order of the target.
    std::vector<std::string> fields;  // empty: every field
};

// Holds the source table and the reference copy. The test runs recordByRecord and then XoExport
// from the same record under the same settings, and compares the two folders they wrote.
class XoExportBytesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The comma expression gives the static an initial value, so the engines are set up once
        // per process however often SetUp runs.
        static const bool engines = (zy::dbeSys(), true);
        (void)engines;
        xpp::dbeSetDefault("DBFNTX");
        const std::string source = dir.file("SOURCE.DBF");
        xpp::dbCreate(source,
                      Value::array({row("NAME", "C", 10), row("QTY", "N", 5), row("BORN", "D", 8),
                                    row("OK", "L", 1), row("NOTES", "M", 10)}),
                      "DBFNTX");
        ASSERT_TRUE(xpp::dbUseArea(true, "DBFNTX", source, "SOURCE", false, false));
        // The columns vary with different periods (3, 5, 7, 11, 1000), so neighbouring records
        // differ and a record moved to the wrong place shows in the bytes. The largest product,
        // 20000 * 7919 = 158380000, still fits an int.
        for (int i = 1; i <= kRecords; ++i) {
            xpp::dbAppend();
            xpp::fieldPut(1, Value("N" + std::to_string(i * 7919 % 100000)));
            xpp::fieldPut(2, Value(double(i % 1000)));
            // The day stays within 1 to 28, which exists in every month. Record 11 and its
            // multiples keep a blank date, so blank values are copied as well.
            if (i % 11 != 0) xpp::fieldPut(3, Value(xpp::makeDate(1990 + i % 30, 1 + i % 12, 1 + i % 28)));
            xpp::fieldPut(4, Value(i % 3 == 0));
            if (i % 5 == 0) xpp::fieldPut(5, Value("memo of " + std::to_string(i)));
            if (i % 7 == 0) xpp::dbDelete();
        }
        xpp::dbCommit();
        source_ = xpp::select();
    }
    // The deleted setting and the default engine outlive the fixture, so both are put back here,
    // after the tables are closed and before the folder object goes.
    void TearDown() override {
        xpp::dbCloseAll();
        xpp::set(xpp::SET_DELETED, Value(false));
        xpp::dbeSetDefault("DBFNTX");
    }

    static Value row(const char* name, const char* type, int len) {
        return Value::array({Value(name), Value(type), Value(len), Value(0)});
    }

    // The FOR block of the scope, counting its evaluations in `count`.
    Value forBlock(const Scope& s, long& count, bool opaque) const {
        // An empty text gives an empty Value, meaning no FOR at all; "QTY > 500" becomes the block
        // {|| QTY > 500 }. Neither touches the count, so it stays 0 for these scopes.
        if (!s.counting) return *s.forText ? xpp::evalMacro(std::string("{|| ") + s.forText + " }") : Value();
        const Value bTemp = xpp::evalMacro("{|| .T. }");
        // The count is captured by reference, here and in the block below, so the caller's
        // variable must outlive the returned block.
        if (!opaque) return xpp::countingBlock(bTemp.block(), [&count] { ++count; });
        return xpp::makeBlock([&count, bTemp](std::span<const Value>) -> Value {
            ++count;
            return bTemp.eval();
        });
    }
    static Value whileBlock(const Scope& s) { return s.counting ? xpp::evalMacro("{|| .T. }") : Value(); }

    // The copy record by record, through blocks the engine cannot see into.
    void recordByRecord(const Target& t, const Scope& s, const std::string& file, long& count) {
        // Making the target's engine the default lets the dbeInfo, dbCreate and dbUseArea calls
        // below address it without naming it.
        const std::string before = xpp::dbeSetDefault(t.engine);
        std::vector<int> pos;
        xpp::Array rows;
        const Value structure = xpp::dbStruct();
        const std::string types = xpp::dbeInfo(xpp::COMPONENT_DATA, xpp::DBE_DATATYPES).str();
        std::string letters;
        // Takes a field by its position in the source, but drops it when the target engine does
        // not list its type letter. For QTY and NAME into DELDBE, pos becomes {2, 1} and letters
        // "NC".
        auto add = [&](int p) {
            const Value& r = structure.arr()->at(std::size_t(p) - 1);
            if (types.find(r.arr()->at(1).str()) == std::string::npos) return;
            pos.push_back(p);
            rows.push_back(r);
            letters += r.arr()->at(1).str();
        };
        if (t.fields.empty())
            for (int p = 1; p <= xpp::fCount(); ++p) add(p);
        for (const std::string& name : t.fields) add(xpp::fieldPos(name));
        // The letters are handed over before the file is created, while DELDBE is still the
        // default engine that dbeInfo reaches.
        if (std::string(t.engine) == "DELDBE")
            xpp::dbeInfo(xpp::COMPONENT_DATA, xpp::DELDBE_FIELD_TYPES, Value(letters));
        const bool marks = xpp::dbeInfo(xpp::COMPONENT_DATA, xpp::DBE_NAME).str() != "SDFDBE";
        xpp::dbCreate(file, Value::array(rows));
        ASSERT_TRUE(xpp::dbUseArea(true, {}, file, "REFERENCE", false, false));
        const int target = xpp::select();
        xpp::dbSelectArea(source_);
        // All reads come before the change of work area, because fieldGet and deleted answer for
        // the selected one. Writing goes by target position: with pos {2, 1}, source field 2 lands
        // in field 1.
        const Value copy = xpp::makeBlock([&](std::span<const Value>) -> Value {
            std::vector<Value> values;
            for (int p : pos) values.push_back(xpp::fieldGet(p));
            const bool gone = xpp::deleted();
            xpp::dbSelectArea(target);
            xpp::dbAppend();
            for (std::size_t i = 0; i < values.size(); ++i) xpp::fieldPut(int(i) + 1, values[i]);
            if (gone && marks) xpp::dbDelete();
            // dbEval goes on to skip and to evaluate FOR and WHILE in the selected area, so the
            // source must be current again.
            xpp::dbSelectArea(source_);
            return Value(true);
        });
        xpp::dbEval(copy, forBlock(s, count, true), whileBlock(s), s.next, {}, s.rest);
        xpp::dbSelectArea(target);
        // The target is closed before its bytes are compared.
        xpp::dbCloseArea();
        xpp::dbSelectArea(source_);
        xpp::dbeSetDefault(before);
    }

    // Every file of `a` has the same bytes as the file of that name in `b`, and the other way round.
    static void expectSameFolders(const std::filesystem::path& a, const std::filesystem::path& b) {
        // A directory iterator promises no order, hence the sorting. Comparing the names first
        // also catches a companion file, such as that of the memos, that just one side made.
        std::vector<std::string> inA, inB;
        for (const auto& e : std::filesystem::directory_iterator(a)) inA.push_back(e.path().filename());
        for (const auto& e : std::filesystem::directory_iterator(b)) inB.push_back(e.path().filename());
        std::sort(inA.begin(), inA.end());
        std::sort(inB.begin(), inB.end());
        EXPECT_EQ(inA, inB);
        for (const std::string& name : inA) {
            const std::string x = zytest::readBytes((a / name).string()),
                              y = zytest::readBytes((b / name).string());
            // Two empty files would otherwise pass as equal.
            EXPECT_GT(x.size(), 0u) << name;
            // Comparing inside EXPECT_TRUE keeps the file contents out of a failure message, which
            // then shows just the sizes.
            EXPECT_TRUE(x == y) << name << ": " << x.size() << " against " << y.size() << " bytes";
        }
    }

    zytest::TempDir dir;
    int source_ = 0;
};

TEST_F(XoExportBytesTest, EveryTargetAndScopeGetsTheBytesOfTheRecordByRecordCopy) {
    // The field lists cover a reordered selection (PART) and one that leaves out just the memo but
    // keeps the source order (SAME).
    const Target targets[] = {{"DBFNTX", "OUT.DBF", {}},
                              {"DBFNTX", "PART.DBF", {"OK", "NAME", "BORN"}},
                              {"DBFNTX", "SAME.DBF", {"NAME", "QTY", "BORN", "OK"}},
                              {"FOXCDX", "FOX.DBF", {}},
                              {"SDFDBE", "OUT.SDF", {}},
                              {"DELDBE", "OUT.CSV", {}},
                              {"DELDBE", "PART.CSV", {"QTY", "NAME"}}};
    const Scope scopes[] = {
        {"all, no blocks", 1, false, "", {}, {}, false},
        {"the dialogs' blocks from record 5000", 5000, true, "", {}, {}, false},
        {"the dialogs' blocks, next 9000 from record 100", 100, true, "", Value(9000), {}, false},
        {"the dialogs' blocks, rest from record 19990", 19990, true, "", {}, Value(true), false},
        {"the dialogs' blocks, deleted records hidden", 1, true, "", {}, {}, true},
        {"a FOR that reads a field", 1, false, "QTY > 500", {}, {}, false},
    };
    int n = 0;
    for (const Scope& s : scopes) {
        for (const Target& t : targets) {
            SCOPED_TRACE(std::string(t.engine) + " " + t.file + ", " + s.name);
            // A fresh numbered folder for each of the 42 combinations, since file names repeat and
            // the comparison takes in whole folders.
            const auto base = dir.path() / std::to_string(++n);
            std::filesystem::create_directories(base / "ref");
            std::filesystem::create_directories(base / "out");
            xpp::set(xpp::SET_DELETED, Value(s.hideDeleted));
            long counted = 0, expected = 0;
            // Scopes with a WHILE or rest begin at the current record, and the reference copy
            // moves the pointer, so it is set anew before each copy.
            xpp::dbGoto(s.start);
            recordByRecord(t, s, (base / "ref" / t.file).string(), expected);
            xpp::dbGoto(s.start);
            const auto bad =
                zy::XoExport((base / "out" / t.file).string(), t.fields, forBlock(s, counted, false),
                             whileBlock(s), s.next, {}, s.rest, t.engine);
            EXPECT_TRUE(bad.empty());
            // However the records are moved, the counter must end where evaluating FOR record by
            // record takes it.
            EXPECT_EQ(counted, expected);
            EXPECT_EQ(xpp::select(), source_);
            EXPECT_EQ(xpp::recNo(), s.start);
            expectSameFolders(base / "ref", base / "out");
        }
    }
}

}  // namespace
